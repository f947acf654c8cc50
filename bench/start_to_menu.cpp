// From the start of a run to the first key wait of the menu with the four sample packets, and
// the peak memory of a whole run, with and without a large number of bets on file.
//  - BM_StartToMenuHeadless: RunProgram on the headless console, with the installation's real
//    kvunzip beside the program directory; the time runs from the call to the first key wait.
//  - BM_StartToMenuOnTerminal: the installed program itself on an 80 x 25 pseudo-terminal,
//    from the fork to the menu title on the terminal; then Escape ends the run, and the
//    program's peak resident memory is read from /proc (VmHWM) at the closing screen and
//    from the child's resource use (ru_maxrss) after it has ended.
//  - BM_WholeRunWithBets/N: the same installed program over the same packets, except that the
//    pro football packet brings the card of the bet workload with N bets on file at the board;
//    the run opens the review, pages it to its end, leaves with Escape and shows its closing
//    screen. The peak memory is reported against the goal of 10 MB (10,000,000 bytes); the same
//    figure at 1,000 and at 100,000 bets shows that it does not grow with the bets.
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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bet_workload.h"
#include "data/offline_data.h"
#include "data/packet_writer.h"
#include "platform/headless_console.h"
#include "sample_season.h"
#include "services/screen.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell/start_up.h"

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

// The pro football packet of the bet workload: its card with every bet as the board's (the
// bets of the workload's plain files go in front of those of their X twins, so the board's
// files hold them all and the end of the run has nothing to pack).
bool WriteWorkloadPacket(int bets, const std::string& packetPath, bench_bets::Workload& load) {
  load = bench_bets::WriteWorkload(bets);
  const std::string plainBases[] = {"STRAIT.", "OVER.", "PARLAY.", "TEASER."};
  std::vector<PacketMember> members;
  std::vector<PacketMember> plain;
  for (const auto& entry : std::filesystem::directory_iterator(load.dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    PacketMember member{entry.path().filename().string(),
                        std::string(std::istreambuf_iterator<char>(in), {})};
    bool isPlain = false;
    for (const std::string& base : plainBases) isPlain = isPlain || member.name.rfind(base, 0) == 0;
    (isPlain ? plain : members).push_back(std::move(member));
  }
  for (const PacketMember& plainFile : plain) {
    for (PacketMember& member : members) {
      if (member.name == "X" + plainFile.name) member.bytes = plainFile.bytes + member.bytes;
    }
  }
  return WriteZipArchive(packetPath, members);
}

// The keys that page the review to its end: "More?" comes after every 14 straight rows but
// the last, and a key press before every parlay and teaser (straight bets are shown first),
// and one at the end.
int ReviewKeys(const bench_bets::Workload& load) {
  const int straightRows = load.straight + load.overUnder;
  return (straightRows - 1) / 14 + load.parlays + load.teasers + 1;
}

// Writes the keys to the terminal while reading what it shows (the program blocks when its
// output is not read), until the text appears after the last key; false when the time is up.
// Only the end of the output is kept.
bool SendKeysUntil(int master, const std::string& keys, const std::string& text, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  size_t sent = 0;
  std::string tail;
  char buffer[65536];
  while (sent < keys.size() || tail.find(text) == std::string::npos) {
    if (Clock::now() > deadline) break;
    pollfd fd{master, static_cast<short>(POLLIN | (sent < keys.size() ? POLLOUT : 0)), 0};
    if (poll(&fd, 1, 50) <= 0) continue;
    if ((fd.revents & (POLLIN | POLLOUT)) == 0) break;  // the program has gone
    if ((fd.revents & POLLOUT) && sent < keys.size()) {
      const size_t chunk = std::min<size_t>(keys.size() - sent, 256);
      const ssize_t put = write(master, keys.data() + sent, chunk);
      if (put > 0) sent += static_cast<size_t>(put);
    }
    if (fd.revents & POLLIN) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;
      // The text counts only once every key has gone out.
      if (sent < keys.size()) tail.clear();
      tail.append(buffer, static_cast<size_t>(count));
      if (tail.size() > 8192) tail.erase(0, tail.size() - 4096);
    }
  }
  if (tail.find(text) != std::string::npos) return true;
  std::fprintf(stderr, "waited for '%s' after %zu of %zu keys; the terminal's last output:\n%s\n",
               text.c_str(), sent, keys.size(), tail.c_str());
  return false;
}

constexpr double kMemoryGoalKilobytes = 10'000'000 / 1024.0;

void BM_WholeRunWithBets(benchmark::State& state) {
  const int bets = static_cast<int>(state.range(0));
  Installation install;
  bench_bets::Workload load;
  if (!MakeInstallation(install, true) ||
      !WriteWorkloadPacket(bets, install.root + "/download/WGR_PFB.DWN", load)) {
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
    if (!WaitForText(master, seen, "Offline Betting Menu", 20)) {
      state.SkipWithError("the menu did not appear");
    }
    // Down six times to the review, Enter; the keys of the review; Escape in the menu.
    std::string keys;
    for (int k = 0; k < 6; ++k) keys += "\x1bOB";  // the cursor-down key of the terminal in keypad mode
    keys += "\r" + std::string(static_cast<size_t>(ReviewKeys(load)), '\r');
    if (!SendKeysUntil(master, keys, "Total All Bets", 300)) {
      state.SkipWithError("the review did not reach its totals");
    }
    if (!SendKeysUntil(master, "\x1b", "No Bets Made", 60)) {
      state.SkipWithError("the run did not reach its end");
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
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
  state.counters["VmHWM_of_goal"] = static_cast<double>(hwmAtEnd) / kMemoryGoalKilobytes;
  state.counters["maxrss_of_goal"] = static_cast<double>(maxRss) / kMemoryGoalKilobytes;
  bench_bets::RemoveWorkload(load);
  bench_season::RemoveTree(install.root);
}
BENCHMARK(BM_WholeRunWithBets)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
