// Bytes the terminal backend sends for the menu and the schedule, against the cells that
// changed. The real menu loop runs on the terminal backend in a child on an 80 x 25
// pseudo-terminal; this process types the keys and counts what comes back until the terminal
// falls quiet. The same keys then run on the headless console here, whose screen at every key
// wait tells how many cells each step changed.
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "data/offline_data.h"
#include "platform/terminal_console.h"
#include "sample_season.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/main_menu.h"
#include "testing/headless_console.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Step {
  const char* what;
  std::string key;        // in the console's form, for the headless run
  std::string bytes;      // as the terminal sends it
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"menu marker move (Down)", KeyDown(), "\x1bOB"},
      {"menu marker move (Down)", KeyDown(), "\x1bOB"},
      {"menu marker move (Down)", KeyDown(), "\x1bOB"},
      {"menu marker move (Down)", KeyDown(), "\x1bOB"},
      {"schedule page 1 over the menu (Enter)", KeyEnter(), "\r"},
      {"schedule page 2 over page 1 (Enter)", KeyEnter(), "\r"},
      {"schedule end prompt (Enter)", KeyEnter(), "\r"},
      {"full menu draw over the schedule (any key)", KeyEnter(), "\r"},
      {"menu marker move (Up)", KeyUp(), "\x1bOA"},
  };
  return steps;
}

// The pro football sport of the sample season, unpacked and loaded as the menu expects it.
bool PrepareSport(const std::string& root) {
  const std::string download = root + "/download";
  ::mkdir(download.c_str(), 0755);
  if (!bench_season::WriteSamplePackets(download)) return false;
  runState = RunState{};
  runState.programDir = root;
  FillSportTable();
  ::mkdir(runState.sportWorkDir[1].c_str(), 0755);
  if (!bench_season::Unpack(download + "/WGR_PFB.DWN", runState.sportWorkDir[1])) return false;
  runState.sportAvailable[1] = 1;
  runState.currentSport = 1;
  runState.workDir = runState.sportWorkDir[1];
  LoadOfflineData(1);
  runState.menuChoice = 1;
  return true;
}

void ResetMenuState() {
  runState.menuChoice = 1;
  runState.viewCard = offlineData.currentCard;
}

// ---- the child on the pseudo-terminal ----

[[noreturn]] void RunMenuOnTerminal(int goFd) {
  setenv("TERM", "tmux-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  if (!StartTerminalConsole()) _exit(2);
  PresentScreen();
  char ch = 0;
  if (read(goFd, &ch, 1) != 1) _exit(3);
  ResetMenuState();
  MenuLoop();
  StopTerminalConsole();
  _exit(0);
}

// Everything the terminal sends until it has been quiet for the given time (or 5 s pass).
size_t ReadUntilQuiet(int master, int quietMs) {
  size_t total = 0;
  char buffer[8192];
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, quietMs) <= 0) break;
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    total += static_cast<size_t>(count);
  }
  return total;
}

// ---- the same keys on the headless console ----

struct Snapshot {
  std::vector<Cell> cells;
};

Snapshot Take() {
  Snapshot shot;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) shot.cells.push_back(CellAt(row, col));
  return shot;
}

int ChangedCells(const Snapshot& before, const Snapshot& after) {
  int changed = 0;
  for (size_t i = 0; i < before.cells.size(); ++i) {
    if (before.cells[i].ch != after.cells[i].ch || before.cells[i].attr != after.cells[i].attr)
      ++changed;
  }
  return changed;
}

std::vector<Snapshot> HeadlessScreens() {
  StartHeadlessConsole();
  std::vector<Snapshot> screens;
  screens.push_back(Take());  // the blank screen before the menu
  SetKeyWaitObserver([&screens] { screens.push_back(Take()); });
  for (const Step& step : Steps()) QueueKey(step.key);
  QueueKey(KeyEscape());
  ResetMenuState();
  MenuLoop();
  StopHeadlessConsole();
  return screens;
}

}  // namespace

int main() {
  const std::string root = bench_season::MakeTempDir("terminal");
  if (!PrepareSport(root)) {
    std::fprintf(stderr, "terminal_bytes: the sample season could not be prepared\n");
    return 1;
  }
  int goFds[2];
  if (pipe(goFds) != 0) return 1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return 1;
  if (pid == 0) {
    close(goFds[1]);
    RunMenuOnTerminal(goFds[0]);
  }
  close(goFds[0]);

  std::vector<size_t> bytes;
  bytes.push_back(ReadUntilQuiet(master, 300));  // the terminal's set-up and the blank screen
  if (write(goFds[1], "g", 1) != 1) return 1;
  bytes.push_back(ReadUntilQuiet(master, 300));  // the first menu
  for (const Step& step : Steps()) {
    if (write(master, step.bytes.data(), step.bytes.size()) !=
        static_cast<ssize_t>(step.bytes.size()))
      return 1;
    bytes.push_back(ReadUntilQuiet(master, 300));
  }
  if (write(master, "\x1b", 1) != 1) return 1;
  ReadUntilQuiet(master, 300);
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    ReadUntilQuiet(master, 20);
  }
  close(master);
  close(goFds[1]);

  const std::vector<Snapshot> screens = HeadlessScreens();
  bench_season::RemoveTree(root);
  if (screens.size() < Steps().size() + 2) {
    std::fprintf(stderr, "terminal_bytes: the headless run stopped early\n");
    return 1;
  }
  std::printf("terminal bytes (TERM=tmux-256color, UTF-8, 80 x 25 pty; sample season, pro football):\n");
  std::printf("  %-44s %6zu bytes\n", "terminal set-up and blank screen", bytes[0]);
  std::vector<const char*> names = {"first full menu draw"};
  for (const Step& step : Steps()) names.push_back(step.what);
  for (size_t i = 0; i < names.size(); ++i) {
    const int cells = ChangedCells(screens[i], screens[i + 1]);
    const size_t sent = bytes[i + 1];
    std::printf("  %-44s %6zu bytes, %4d cells changed, %5.2f bytes per changed cell\n",
                names[i], sent, cells, cells > 0 ? static_cast<double>(sent) / cells : 0.0);
  }
  const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ended) std::printf("  WARNING: the menu on the terminal did not end cleanly\n");
  return ended ? 0 : 1;
}
