// two_copies BIN_DIR [--rounds N] [--pairs N] [--earlier]
//
// Two installations of the program (two program folders, each with its own KAVEL.CFG and
// download folder) share one upload folder. In each round both place one straight bet, wait
// at the menu, and leave at the same moment, so that both pack and deliver at once. Every
// round, each bet must be in exactly one upload packet (none lost, none overwritten, none sent
// twice), and a run that exits 0 must have delivered its bet. Pairs of installations run side
// by side, each pair with its own upload folder; the rounds are shared out among them.
// With --earlier, each round begins with a run of the first installation alone, so that an
// earlier packet of the card and player is in the upload folder that both may join: its bet
// too must end in exactly one packet.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "../kill_sweep/installation.h"
#include "../kill_sweep/player.h"
#include "../kill_sweep/terminal_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCard = 14;
constexpr int kKeyWaitSeconds = 20;

bool Has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Answers the program's questions until the bet is placed and the menu shows again; false when
// the run went another way.
bool PlaceBetAndWaitAtMenu(TerminalSession& session, const StraightBet& bet) {
  bool placed = false;
  for (int waits = 0; waits < 40; ++waits) {
    if (!session.WaitForKeyWait(kKeyWaitSeconds)) return false;
    const std::string prompt = session.CursorRow();
    if (Has(prompt, "Press [Any Key] To Continue")) {
      session.Send(" ");
    } else if (Has(prompt, "Bet : [S]traight, [P]arlay or [T]easer?")) {
      session.Send("S\r");
    } else if (Has(prompt, "Straight Bet : Game #")) {
      session.Send(std::to_string(bet.game) + "\r");
    } else if (Has(prompt, "View Stats? [Y/N]")) {
      session.Send("\r");
    } else if (Has(prompt, "Straight Bet : Team #")) {
      session.Send(std::to_string(bet.team) + "\r");
    } else if (Has(prompt, "Bet : Amount $")) {
      session.Send(std::to_string(bet.amount) + "\r");
    } else if (Has(prompt, "Straight Bet : Correct? [Y/N]")) {
      session.Send("Y\r");
    } else if (Has(prompt, "Place Another Straight Bet?")) {
      placed = true;
      session.Send("N\r");
    } else if (Has(session.ScreenText(), "ESC To Quit")) {
      if (placed) return true;
      session.Send("\x1b[B\x1b[B\x1b[B\r");  // the bet line
    } else {
      return false;
    }
  }
  return false;
}

struct Installed {
  Installation install;
  int team = 0;
};

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

struct Counts {
  int rounds = 0;
  int lost = 0;
  int twice = 0;
  int falseSuccess = 0;
  int problems = 0;
};

// The two bets of a round against what the shared upload folder holds; the folder is emptied
// for the next round.
void JudgeRound(const Installed (&copies)[2], const std::vector<StraightBet>& bets,
                const std::vector<RunResult>& runs, const std::string& uploadDir, Counts& counts,
                std::string& log) {
  std::vector<std::string> kept;
  for (const RunResult& run : runs) {
    kept.insert(kept.end(), run.keptPackets.begin(), run.keptPackets.end());
  }
  // The shared folder is the first installation's upload folder.
  std::map<std::string, int> uploaded = UploadedBets(copies[0].install, kept);
  for (size_t k = 0; k < bets.size(); ++k) {
    const int times = uploaded[BetKey(bets[k])];
    if (times == 0) {
      ++counts.lost;
      log += "lost " + BetKey(bets[k]) + "\n";
      if (runs[k].exitCode == 0) ++counts.falseSuccess;
    }
    if (times > 1) {
      counts.twice += times - 1;
      log += "sent " + std::to_string(times) + " times: " + BetKey(bets[k]) + "\n";
    }
    if (!runs[k].problem.empty()) {
      ++counts.problems;
      log += "run " + std::to_string(k) + ": " + runs[k].problem + "\n";
    }
  }
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(uploadDir, error)) {
    fs::remove(entry.path(), error);
  }
}

// One pair's rounds; the counts go to the file.
int RunPair(const std::string& binDir, const std::string& root, int firstRound, int rounds,
            bool earlier, const std::string& resultPath) {
  Installed copies[2];
  for (int k = 0; k < 2; ++k) {
    Installation& install = copies[k].install;
    const std::string base = root + (k == 0 ? "/a" : "/b");
    if (!MakeInstallation(binDir, base, install) ||
        !PutDownloadPacket(install, PacketMembers(OpenProFootballCard(kCard)))) {
      return 1;
    }
    copies[k].team = k + 1;
  }
  // Both write into the first installation's upload folder.
  for (int k = 0; k < 2; ++k) {
    if (!WriteText(
            copies[k].install.ProgramDir() + "/KAVEL.CFG",
            copies[k].install.root + "/download\r\n" + copies[0].install.UploadDir() + "\r\n")) {
      return 1;
    }
  }
  const std::string uploadDir = copies[0].install.UploadDir();
  Counts counts;
  std::string log;
  for (int r = firstRound; r < firstRound + rounds; ++r) {
    std::vector<StraightBet> bets;
    std::vector<RunResult> runs;
    if (earlier) {
      // The earlier packet: a bet on another game, delivered before the pair starts.
      TerminalSession session;
      const StraightBet bet{kCard, 2, 3, 1 + r % 100};
      if (!session.Start({copies[0].install.Program()}, ProgramEnvironment(copies[0].install),
                         copies[0].install.root + "/stderr.log") ||
          !PlaceBetAndWaitAtMenu(session, bet)) {
        ++counts.problems;
        log += "round " + std::to_string(r) + ": the earlier packet could not be made\n";
        session.Kill();
        continue;
      }
      session.Send("\x1b");
      bets.push_back(bet);
      runs.push_back(PlayRun(session, RunPlan{}));
    }
    TerminalSession sessions[2];
    bool ready = true;
    for (int k = 0; k < 2; ++k) {
      bets.push_back(StraightBet{kCard, 1, copies[k].team, 1 + r % 100});
      ready = ready && sessions[k].Start({copies[k].install.Program()},
                                         ProgramEnvironment(copies[k].install),
                                         copies[k].install.root + "/stderr.log");
    }
    for (int k = 0; k < 2 && ready; ++k) {
      ready = PlaceBetAndWaitAtMenu(sessions[k], bets[bets.size() - 2 + k]);
    }
    if (!ready) {
      ++counts.problems;
      log += "round " + std::to_string(r) + ": the bets could not be placed\n";
      for (TerminalSession& session : sessions) session.Kill();
      continue;
    }
    // Both leave at once.
    sessions[0].Send("\x1b");
    sessions[1].Send("\x1b");
    for (TerminalSession& session : sessions) runs.push_back(PlayRun(session, RunPlan{}));
    int status = 0;
    while (waitpid(-1, &status, WNOHANG) > 0) {
    }
    ++counts.rounds;
    JudgeRound(copies, bets, runs, uploadDir, counts, log);
  }
  std::ofstream out(resultPath);
  out << counts.rounds << ' ' << counts.lost << ' ' << counts.twice << ' ' << counts.falseSuccess
      << ' ' << counts.problems << '\n'
      << log;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: two_copies BIN_DIR [--rounds N] [--pairs N] [--earlier]\n");
    return 2;
  }
  int rounds = 200;
  int pairs = 4;
  bool earlier = false;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--earlier") earlier = true;
    if (i + 1 < argc && option == "--rounds") rounds = std::atoi(argv[++i]);
    if (i + 1 < argc && option == "--pairs") pairs = std::atoi(argv[++i]);
  }
  const std::string binDir = fs::absolute(argv[1]).string();
  const std::string root = fs::temp_directory_path() / ("two_copies." + std::to_string(getpid()));
  std::vector<pid_t> workers;
  for (int p = 0; p < pairs; ++p) {
    const int first = rounds * p / pairs;
    const int count = rounds * (p + 1) / pairs - first;
    const std::string pairRoot = root + "/pair" + std::to_string(p);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(RunPair(binDir, pairRoot, first, count, earlier, pairRoot + ".result"));
    workers.push_back(pid);
  }
  Counts all;
  std::string log;
  bool workersWell = true;
  for (int p = 0; p < pairs; ++p) {
    int status = 0;
    while (waitpid(workers[p], &status, 0) < 0) {
    }
    workersWell = workersWell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(root + "/pair" + std::to_string(p) + ".result");
    Counts counts;
    if (!(in >> counts.rounds >> counts.lost >> counts.twice >> counts.falseSuccess >>
          counts.problems)) {
      workersWell = false;
      continue;
    }
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) log += line + "\n";
    all.rounds += counts.rounds;
    all.lost += counts.lost;
    all.twice += counts.twice;
    all.falseSuccess += counts.falseSuccess;
    all.problems += counts.problems;
  }
  std::printf("%s", log.c_str());
  std::printf(
      "two installations on one upload folder%s, leaving together: %d rounds of %d, %d bets lost "
      "(overwritten), %d sent twice, %d false success, %d runs that went astray\n",
      earlier ? " holding an earlier packet of the card" : "", all.rounds, rounds, all.lost,
      all.twice, all.falseSuccess, all.problems);
  RemoveTree(root);
  const bool well = workersWell && all.rounds == rounds && all.lost == 0 && all.twice == 0 &&
                    all.falseSuccess == 0 && all.problems == 0;
  return well ? 0 : 1;
}
