// failed_calls BIN_DIR
//
// One file call that fails with EIO, made to fail by strace (-f, so the archivers too), on the
// file a step reads: the bet file while a start recovers an interrupted run and while the end
// of a run packs, and KAVEL.CFG at the start. After each, clean runs follow until one
// finishes. A run that did not deliver a confirmed bet must neither exit 0 nor say "No Bets
// Made" (a false success), and at the end every confirmed bet is in exactly one upload packet.
// The look at whether the program folder can be written fails too, a bet on file: the start
// must name the error, not take the user's data folder and ask the first-start questions; and
// the program's look at a file it unpacked, which must not be taken for no file.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../kill_sweep/installation.h"
#include "../kill_sweep/player.h"
#include "../kill_sweep/strace_attach.h"
#include "../kill_sweep/terminal_session.h"

namespace {

namespace fs = std::filesystem;

const StraightBet kEarlierBet{14, 1, 2, 11};
const StraightBet kNewBet{14, 1, 1, 22};

enum class Moment { kRecoveringStart, kEndOfRun, kConfigAtStart, kProgramFolderAtStart };

struct Case {
  const char* title;
  Moment moment;
  const char* call;
  int occurrence;
  // The failure the run must name on its screen (empty: any way of telling it).
  const char* named;
};

// The program's own calls on the file, counted for its process alone (the archivers count
// theirs apart). A recovering start looks at the bet file (newfstatat) and opens it twice, to
// find the card with bets and to cut it to whole entries, then looks at it again to pack it;
// the end of a run looks at it to pack it after the bet's own open and its two looks at the
// open file. The clearing of the work directory and the staging folder look at no file one by
// one (the kinds come with the folder's listing, whose failure the error sweep makes).
const std::vector<Case> kCases = {
    {"recovering start, 1st open of the bet file", Moment::kRecoveringStart, "openat", 1,
     "Device I/O Error"},
    {"recovering start, 2nd open of the bet file", Moment::kRecoveringStart, "openat", 2,
     "Device I/O Error"},
    {"recovering start, 1st read of the bet file", Moment::kRecoveringStart, "read", 1, ""},
    {"recovering start, 2nd read of the bet file", Moment::kRecoveringStart, "read", 2, ""},
    {"recovering start, 1st look at the bet file", Moment::kRecoveringStart, "newfstatat", 1, ""},
    {"recovering start, 2nd look at the bet file", Moment::kRecoveringStart, "newfstatat", 2, ""},
    {"recovering start, 3rd look at the bet file", Moment::kRecoveringStart, "newfstatat", 3,
     "Device I/O Error"},
    {"end of a run, the bet's open of its file", Moment::kEndOfRun, "openat", 1, ""},
    {"end of a run, the bet's 1st look at its file", Moment::kEndOfRun, "newfstatat", 1, ""},
    {"end of a run, the bet's 2nd look at its file", Moment::kEndOfRun, "newfstatat", 2, ""},
    {"end of a run, the packing's look at the bet file", Moment::kEndOfRun, "newfstatat", 3,
     "Device I/O Error"},
    {"start, the look at whether the program folder can be written", Moment::kProgramFolderAtStart,
     "access", 1, "Device I/O Error"},
    {"start, the open of KAVEL.CFG", Moment::kConfigAtStart, "openat", 1, "Device I/O Error"},
    {"start, the read of KAVEL.CFG", Moment::kConfigAtStart, "pread64", 1, "Device I/O Error"},
    {"start, the look at KAVEL.CFG", Moment::kConfigAtStart, "newfstatat", 1, "Device I/O Error"},
};

// The trace goes to the log, so that a case whose call never failed is told.
std::vector<std::string> StraceArgs(const Case& c, const std::string& path,
                                    const std::string& log) {
  std::vector<std::string> args = {
      kStrace,
      "-qq",
      "-f",
      "-o",
      log,
      "-P",
      path,
      "-e",
      std::string("trace=") + c.call,
      "-e",
      std::string("inject=") + c.call + ":error=EIO:when=" + std::to_string(c.occurrence)};
  return args;
}

void ReapChildren() {
  int status = 0;
  while (waitpid(-1, &status, WNOHANG) > 0) {
  }
}

struct Played {
  RunResult result;
  std::string screen;
};

Played Play(const Installation& install, const std::vector<std::string>& prefix,
            const RunPlan& plan) {
  TerminalSession session;
  std::vector<std::string> argv = prefix;
  if (!argv.empty()) argv.insert(argv.begin() + 1, "-D");  // the program keeps the pty's pid
  if (!argv.empty()) argv.push_back("--");
  argv.push_back(install.Program());
  Played played;
  if (!session.Start(argv, ProgramEnvironment(install), install.root + "/stderr.log")) {
    played.result.problem = "the program could not be started";
    return played;
  }
  played.result = PlayRun(session, plan);
  played.screen = session.ScreenText();
  ReapChildren();
  return played;
}

bool Has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

std::string AllSaid(const Played& played) {
  std::string text = played.screen;
  for (const std::string& message : played.result.messages) text += "\n" + message;
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The installation as a run killed at the earlier bet's place-another question leaves it.
bool MakeInterrupted(const Installation& fresh, const std::string& root, Installation& made) {
  if (!CopyInstallation(fresh, root, made)) return false;
  RunPlan plan;
  plan.bets = {kEarlierBet};
  plan.killAtPlaceAnother = true;
  const Played played = Play(made, {}, plan);
  return played.result.killed && played.result.acknowledged.size() == 1;
}

// One case; empty when it held, else what went wrong.
std::string RunCase(const Case& c, const Installation& fresh, const Installation& interrupted,
                    const std::string& root) {
  Installation install;
  const bool betOnFile =
      c.moment == Moment::kRecoveringStart || c.moment == Moment::kProgramFolderAtStart;
  const Installation& from = betOnFile ? interrupted : fresh;
  if (!CopyInstallation(from, root, install)) return "the installation could not be copied";
  std::vector<StraightBet> confirmed;
  if (betOnFile) confirmed.push_back(kEarlierBet);

  Played faulted;
  const std::string traceLog = install.root + "/trace.log";
  const std::string betFile = install.WorkDir() + "/STRAIT.014";
  if (c.moment == Moment::kEndOfRun) {
    RunPlan plan;
    plan.bets = {kNewBet};
    bool attached = true;
    plan.atConfirmation = [&](TerminalSession& waiting) {
      attached = AttachStrace(waiting.Pid(), StraceArgs(c, betFile, traceLog),
                              install.root + "/strace.err");
    };
    faulted = Play(install, {}, plan);
    if (!attached) return "strace did not attach";
    if (!faulted.result.acknowledged.empty()) confirmed.push_back(kNewBet);
  } else {
    std::string path = betFile;
    if (c.moment == Moment::kConfigAtStart) path = install.ProgramDir() + "/KAVEL.CFG";
    if (c.moment == Moment::kProgramFolderAtStart) path = install.ProgramDir();
    faulted = Play(install, StraceArgs(c, path, traceLog), RunPlan{});
  }
  if (getenv("FAILED_CALLS_VERBOSE") != nullptr) std::printf("%s", ReadFile(traceLog).c_str());
  if (!Has(ReadFile(traceLog), "(INJECTED)"))
    return "the call never failed: the case proves nothing\n";
  const std::string said = AllSaid(faulted);
  if (getenv("FAILED_CALLS_VERBOSE") != nullptr) {
    std::printf("-- exit %d, said:\n%s\n", faulted.result.exitCode, said.c_str());
  }
  const std::map<std::string, int> afterFault = UploadedBets(install, faulted.result.keptPackets);
  bool allDelivered = true;
  for (const StraightBet& bet : confirmed) {
    const auto found = afterFault.find(BetKey(bet));
    allDelivered = allDelivered && found != afterFault.end() && found->second > 0;
  }
  std::string fault;
  if (!faulted.result.problem.empty()) fault += "faulted run: " + faulted.result.problem + "\n";
  if (!allDelivered && (faulted.result.exitCode == 0 || Has(said, "No Bets Made"))) {
    fault += "false success: exit " + std::to_string(faulted.result.exitCode) +
             ", said: " + said.substr(0, 300) + "\n";
  }
  if (*c.named != '\0' && !Has(said, c.named)) {
    fault += std::string("the failure is not named \"") + c.named + "\"\n";
  }
  if (c.moment == Moment::kConfigAtStart || c.moment == Moment::kProgramFolderAtStart) {
    if (Has(said, "KAVEL Configuration")) fault += "a failing look read as a first start\n";
    if (ReadFile(install.ProgramDir() + "/KAVEL.CFG").empty()) fault += "KAVEL.CFG was lost\n";
  }

  // Clean runs until one finishes.
  Played last;
  for (int run = 0; run < 3; ++run) {
    last = Play(install, {}, RunPlan{});
    if (last.result.problem.empty() && (last.result.exitCode == 0 || last.result.exitCode == 2))
      break;
  }
  if (!last.result.problem.empty() || last.result.exitCode != 0) {
    fault += "the clean run did not finish: exit " + std::to_string(last.result.exitCode) + " " +
             last.result.problem + "\n";
  }
  std::map<std::string, int> uploaded = UploadedBets(install, last.result.keptPackets);
  for (const StraightBet& bet : confirmed) {
    const int times = uploaded[BetKey(bet)];
    uploaded.erase(BetKey(bet));
    if (times != 1)
      fault += BetKey(bet) + " reached the upload folder " + std::to_string(times) + " times\n";
  }
  for (const auto& [key, times] : uploaded) {
    if (times > 0) fault += "never confirmed, uploaded: " + key + "\n";
  }
  return fault;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: failed_calls BIN_DIR\n");
    return 2;
  }
  const std::string root = fs::temp_directory_path() / ("failed_calls." + std::to_string(getpid()));
  Installation fresh;
  Installation interrupted;
  if (!MakeInstallation(argv[1], root + "/fresh", fresh) ||
      !PutDownloadPacket(fresh, PacketMembers(OpenProFootballCard(kEarlierBet.card))) ||
      !MakeInterrupted(fresh, root + "/interrupted", interrupted)) {
    std::fprintf(stderr, "the installations could not be made\n");
    RemoveTree(root);
    return 1;
  }
  int failed = 0;
  for (size_t k = 0; k < kCases.size(); ++k) {
    const Case& c = kCases[k];
    const std::string fault = RunCase(c, fresh, interrupted, root + "/case" + std::to_string(k));
    std::printf("%s %s: %s=EIO when=%d\n%s", fault.empty() ? "ok  " : "FAIL", c.title, c.call,
                c.occurrence, fault.c_str());
    failed += fault.empty() ? 0 : 1;
  }
  std::printf("%zu cases, %d failed\n", kCases.size(), failed);
  RemoveTree(root);
  return failed == 0 ? 0 : 1;
}
