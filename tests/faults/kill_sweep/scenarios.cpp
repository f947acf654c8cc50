/*
 * Builds the installations the sweeps start from and lists the scenarios that use them.
 * MakeTemplates has MakeTemplate make one folder tree a kind under a common root, mostly by
 * copying an earlier tree and then playing a run in it or planting files. The planted bets appear
 * in no scenario's lists, so any of them that reaches an upload packet is counted as never
 * confirmed. AllScenarios ties each template to the bets its run confirmed and to those still to
 * be placed.
 */
#include "scenarios.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/bet_files.h"
#include "data/bet_records.h"
#include "terminal_session.h"
#include "testing/packet_writer.h"
#include "workers.h"

namespace {

namespace fs = std::filesystem;

// Card 14, game 1, team 2, $11. The template runs place this bet and the scenarios expect it, so
// both sides have to use the same constant.
const StraightBet kEarlierBet{14, 1, 2, 11};

// A straight bet of the card that nobody placed, as the program stores it.
std::string UnplacedBets(int amount) {
  // One record, encoded by the program's own code so that it reads as a real bets file. The amount
  // is what sets one planted bet apart from another.
  StraightBetRecord planted;
  planted.playerNumber = 42;
  planted.game = 2;
  planted.team = 3;
  planted.favoriteTeam = 4;
  planted.spread = 3.5f;
  planted.amount = amount;
  return EncodeStraightBets({planted});
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A run of the plan in a worker; true when it went as the plan says.
bool PlayInWorker(const Installation& install, const RunPlan& plan, bool expectKilled) {
  // The worker's return value is its verdict, 0 for success. A run to be killed must have had all
  // its bets acknowledged first; since PlayRun kills at the first place-another question, such a
  // plan can hold just one bet.
  const pid_t worker = StartWorker([&] {
    TerminalSession session;
    if (!session.Start({install.Program()}, ProgramEnvironment(install),
                       install.root + "/stderr.log")) {
      return 1;
    }
    const RunResult run = PlayRun(session, plan);
    const bool placed = run.acknowledged.size() == plan.bets.size();
    if (expectKilled) return placed && run.killed ? 0 : 1;
    return placed && run.problem.empty() && run.exitCode == 0 ? 0 : 1;
  });
  return WaitForWorker(worker) == 0;
}

bool MakeTemplate(Template kind, const std::string& binDir, const std::string& root,
                  Installation& made) {
  const std::string fresh = root + "/fresh";
  // Later kinds find the earlier trees by these paths, not through made, so the folder names here
  // are part of the order in MakeTemplates.
  const Installation interrupted{root + "/interrupted"};
  switch (kind) {
    case Template::kFresh:
      return MakeInstallation(binDir, fresh, made) &&
             PutDownloadPacket(made, PacketMembers(OpenProFootballCard(kEarlierBet.card)));
    case Template::kInterrupted: {
      if (!CopyInstallation(Installation{fresh}, interrupted.root, made)) return false;
      RunPlan plan;
      plan.bets = {kEarlierBet};
      plan.killAtPlaceAnother = true;
      return PlayInWorker(made, plan, true);
    }
    case Template::kInterruptedNewCard:
      return CopyInstallation(interrupted, root + "/newcard", made) &&
             PutDownloadPacket(made, PacketMembers(OpenProFootballCard(15)));
    case Template::kInterruptedPlanted: {
      if (!CopyInstallation(interrupted, root + "/planted", made)) return false;
      // Bets nobody placed, under the names of the program's own files.
      const std::string packetPath = root + "/planted.zip";
      // The archive is written to disk only to get its bytes, which then go into the packet as the
      // member WGR_PFB.UP. The amounts tell the sources apart in a verdict: 77 is the plain bets
      // file, 78 the .CARRY. one and 79 the one inside the archive.
      if (!WriteZipArchive(packetPath, {{"STRAIT.014", UnplacedBets(79)}})) return false;
      std::ifstream zip(packetPath, std::ios::binary);
      const std::string zipBytes((std::istreambuf_iterator<char>(zip)),
                                 std::istreambuf_iterator<char>());
      std::vector<PacketMember> members = PacketMembers(OpenProFootballCard(kEarlierBet.card));
      members.push_back({"STRAIT.014", UnplacedBets(77)});
      members.push_back({".CARRY.STRAIT.014", UnplacedBets(78)});
      members.push_back({"WGR_PFB.UP", zipBytes});
      members.push_back({"UNSENT.FLG", ""});
      return PutDownloadPacket(made, members);
    }
    case Template::kDelivered: {
      // Copied from the fresh tree, not the interrupted one: here the bet's run has to reach its
      // own end with exit 0.
      if (!CopyInstallation(Installation{fresh}, root + "/delivered", made)) return false;
      RunPlan plan;
      plan.bets = {kEarlierBet};
      return PlayInWorker(made, plan, false);
    }
    case Template::kInterruptedLeftovers: {
      if (!CopyInstallation(interrupted, root + "/leftovers", made)) return false;
      // As a run stopped in the middle of unpacking or of setting the old folder aside
      // leaves them: bets in them were never confirmed in this installation.
      for (const char* folder : {"/WGR_PFB.NEW", "/WGR_PFB.OLD"}) {
        const std::string dir = made.ProgramDir() + folder;
        std::error_code error;
        fs::create_directory(dir, error);
        if (error || !WriteFile(dir + "/STRAIT.014", UnplacedBets(folder[8] == 'N' ? 66 : 67)) ||
            !WriteFile(dir + "/BETS.JNL", "CARD 14\r\n")) {
          return false;
        }
      }
      return true;
    }
  }
  // Reached only by a value outside the enumeration.
  return false;
}

}  // namespace

const std::vector<Scenario>& AllScenarios() {
  // The bets listed as earlier must be those the template's run had acknowledged, as each is
  // judged as one that must arrive. Where the flag after the template is true, the faulted run
  // needs a bet, because strace attaches at its confirmation question. Letters name the runs'
  // folders and are what --only selects, so they must be unique.
  static const std::vector<Scenario> scenarios = {
      {'a',
       "a run from the straight bet's \"Correct? Y\" to its exit",
       Template::kFresh,
       true,
       {},
       {kEarlierBet},
       {14, 1, 1, 22}},
      {'b',
       "a start that recovers an interrupted run, same card",
       Template::kInterrupted,
       false,
       {kEarlierBet},
       {},
       {14, 1, 1, 33}},
      {'c',
       "a start that recovers an interrupted run, changed card",
       Template::kInterruptedNewCard,
       false,
       {kEarlierBet},
       {},
       {15, 1, 1, 33}},
      {'d',
       "a start whose packet holds members named like the program's own files",
       Template::kInterruptedPlanted,
       false,
       {kEarlierBet},
       {},
       {14, 1, 1, 33}},
      {'e',
       "a whole run that joins the earlier packet of its card, places a bet and ends",
       Template::kDelivered,
       false,
       {kEarlierBet},
       {{14, 2, 3, 44}},
       {14, 1, 1, 33}},
      {'f',
       "a start that finds staging and set-aside folders left by a stopped run",
       Template::kInterruptedLeftovers,
       false,
       {kEarlierBet},
       {},
       {14, 1, 1, 33}},
  };
  return scenarios;
}

bool MakeTemplates(const std::string& binDir, const std::string& root,
                   std::map<Template, Installation>& made) {
  // In this order: each starts from the ones before it.
  for (const Template kind :
       {Template::kFresh, Template::kInterrupted, Template::kInterruptedNewCard,
        Template::kInterruptedPlanted, Template::kDelivered, Template::kInterruptedLeftovers}) {
    // Stops at the first failure, as later kinds may copy from the tree that is missing.
    if (!MakeTemplate(kind, binDir, root, made[kind])) return false;
  }
  return true;
}
