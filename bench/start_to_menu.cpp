// From the start of a run to the first key wait of the menu with the four sample packets, and
// the peak memory of a whole run.
//  - BM_StartToMenuHeadless: RunProgram on the headless console, with the installation's real
//    kvunzip beside the program directory; the time runs from the call to the first key wait.
//  - BM_StartToMenuOnTerminal: the installed program itself on an 80 x 25 pseudo-terminal,
//    from the fork to the menu title on the terminal; then Escape ends the run, and the
//    program's peak resident memory is read from /proc (VmHWM) at the closing screen and
//    from the child's resource use (ru_maxrss) after it has ended.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "data/offline_data.h"
#include "sample_season.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/program.h"
#include "shell/start_up.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program directory with KAVEL.CFG, the archivers (or the whole installation) and a download
// directory holding the four sample packets.
struct Installation {
  std::string root;
  std::string programDir;
};

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool MakeInstallation(Installation& install, bool wholeProgram) {
  install.root = bench_season::MakeTempDir("start");
  install.programDir = install.root + "/program";
  const std::string download = install.root + "/download";
  const std::string upload = install.root + "/upload";
  for (const std::string& dir : {install.programDir, download, upload}) ::mkdir(dir.c_str(), 0755);
  if (!bench_season::WriteSamplePackets(download)) return false;
  for (const char* name : {"kvunzip", "kvzip", "tallyroom"}) {
    if (!wholeProgram && std::string(name) == "tallyroom") continue;
    // A copy, not a link: the program looks for its directory through its own file.
    const std::string command = "cp " + bench_season::Quoted(bench_season::kBinDir + "/" + name) +
                                " " + bench_season::Quoted(install.programDir);
    if (std::system(command.c_str()) != 0) return false;
  }
  WriteText(install.programDir + "/KAVEL.CFG", download + "\r\n" + upload + "\r\n");
  return true;
}

void BM_StartToMenuHeadless(benchmark::State& state) {
  Installation install;
  if (!MakeInstallation(install, false)) {
    state.SkipWithError("the installation could not be made");
    return;
  }
  SetProgramDirForTests(install.programDir);
  bool reachedMenu = true;
  for (auto _ : state) {
    runState = RunState{};
    offlineData = OfflineData{};
    StartHeadlessConsole();
    Clock::time_point start;
    Clock::time_point menu;
    bool first = true;
    SetKeyWaitObserver([&] {
      if (!first) return;
      first = false;
      menu = Clock::now();
      if (ScreenText().find("Offline Betting Menu") == std::string::npos) reachedMenu = false;
    });
    start = Clock::now();
    RunProgram();
    state.SetIterationTime(std::chrono::duration<double>(menu - start).count());
  }
  SetProgramDirForTests("");
  StopHeadlessConsole();
  bench_season::RemoveTree(install.root);
  if (!reachedMenu) state.SkipWithError("the first key wait was not the menu");
}
BENCHMARK(BM_StartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

long StatusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

// Reads the terminal's output into seen until it holds the text or the time is up.
bool WaitForText(int master, std::string& seen, const std::string& text, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  char buffer[8192];
  while (seen.find(text) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) continue;
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) return false;
    seen.append(buffer, static_cast<size_t>(count));
  }
  return true;
}

void BM_StartToMenuOnTerminal(benchmark::State& state) {
  Installation install;
  if (!MakeInstallation(install, true)) {
    state.SkipWithError("the installation could not be made");
    return;
  }
  const std::string program = install.programDir + "/tallyroom";
  long hwmAtEnd = 0;
  long maxRss = 0;
  for (auto _ : state) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const auto start = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "tmux-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string seen;
    const bool menu = WaitForText(master, seen, "Offline Betting Menu", 20);
    const auto shown = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    if (!menu) state.SkipWithError("the menu did not appear");
    // Escape leaves the menu; the end of the run packs nothing and shows its closing screen.
    if (write(master, "\x1b", 1) != 1) state.SkipWithError("no key could be sent");
    WaitForText(master, seen, "No Bets Made", 20);
    hwmAtEnd = std::max(hwmAtEnd, StatusKilobytes(pid, "VmHWM"));
    int status = 0;
    rusage usage{};
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
      if (Clock::now() > deadline) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        state.SkipWithError("the program did not end");
        break;
      }
      if (write(master, "\x1b", 1) != 1) break;
      std::string rest;
      WaitForText(master, rest, "\x01never", 0);
      usleep(50000);
    }
    if (waitpid(pid, &status, WNOHANG) == 0) wait4(pid, &status, 0, &usage);
    maxRss = std::max(maxRss, usage.ru_maxrss);
    close(master);
  }
  state.counters["VmHWM_kB"] = static_cast<double>(hwmAtEnd);
  state.counters["maxrss_kB"] = static_cast<double>(maxRss);
  bench_season::RemoveTree(install.root);
}
BENCHMARK(BM_StartToMenuOnTerminal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
