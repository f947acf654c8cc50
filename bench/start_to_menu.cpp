// From the start of a run to the first key wait of the menu with the four sample packets, and
// the peak memory of a whole run, with and without a large number of bets on file.
//  - BM_StartToMenuHeadless: RunProgram on the headless console, with the installation's real
//    kvunzip beside the program directory; the time runs from the call to the first key wait.
//  - BM_StartToMenuOnTerminal: the installed program itself on an 80 x 25 pseudo-terminal,
//    from the fork to the menu title on the terminal, paired in each round with the four
//    unpacks of the start run alone (the same kvunzip and packets, spawned by argument list,
//    each making its new folder as the start's archivers make theirs), one after the other and then
//    all four started at once, as the start now runs them: the medians, the start's ratio to each
//    and its spread over the rounds. Escape then ends the run;
//    its peak memory is the program's VmHWM, read from /proc at its exit (the run is traced
//    to stop it there), never the resource use of the forked child, which would count this
//    process's own memory from before the exec and the archivers the program waited for.
//  - BM_WholeRunWithBets/N: the same installed program over the same packets, except that the
//    pro football packet brings the card of the bet workload with N bets on file at the board;
//    the run opens the review, pages it to its end, leaves with Escape and shows its closing
//    screen. The program's peak memory (VmHWM) is read at the menu, when the review waits for
//    its last key, and at the program's exit, and given against the goal of 10 MB. The same
//    figures at 1,000 and at 100,000 bets show that they do not grow with the bets.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bet_workload.h"
#include "data/offline_data.h"
#include "sample_season.h"
#include "services/screen.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell/start_up.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"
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

// Adds `extra` small members (names of the program's data files, a few lines each) to every
// packet of the folder, so that the start has that many more files to unpack and stage.
bool AddMembers(const std::string& download, int extra) {
  if (extra == 0) return true;
  const std::string fill = download + "/fill";
  ::mkdir(fill.c_str(), 0755);
  for (int i = 0; i < extra; ++i)
    WriteText(fill + "/X" + std::to_string(i) + ".DAT",
              "extra member " + std::to_string(i) + "\r\n" + std::string(i % 200, 'x') + "\r\n");
  const std::string command = "cd " + bench_season::Quoted(fill) +
                              " && for p in ../*.DWN; do ls | zip -q -j \"$p\" -@ || exit 1; done";
  const bool ok = std::system(command.c_str()) == 0;
  bench_season::RemoveTree(fill);
  return ok;
}

bool MakeInstallation(Installation& install, bool wholeProgram, int extraMembers = 0) {
  install.root = bench_season::MakeTempDir("start");
  install.programDir = install.root + "/program";
  const std::string download = install.root + "/download";
  const std::string upload = install.root + "/upload";
  for (const std::string& dir : {install.programDir, download, upload}) ::mkdir(dir.c_str(), 0755);
  if (!bench_season::WriteSamplePackets(download) || !AddMembers(download, extraMembers))
    return false;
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
    RunState run;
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
    RunProgram(run);
    state.SetIterationTime(std::chrono::duration<double>(menu - start).count());
  }
  SetProgramDirForTests("");
  StopHeadlessConsole();
  bench_season::RemoveTree(install.root);
  if (!reachedMenu) state.SkipWithError("the first key wait was not the menu");
}
BENCHMARK(BM_StartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The time the process itself has run on a CPU so far (its children not counted), in ms.
double OwnCpuMs(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = -1;
  schedstat >> nanoseconds;
  return nanoseconds / 1e6;
}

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

// The environment of the runs: this process's, with TERM=tmux-256color and LC_ALL=C.UTF-8.
std::vector<std::string> RunEnvironment() {
  std::vector<std::string> words;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string word = *entry;
    if (word.rfind("TERM=", 0) != 0 && word.rfind("LC_ALL=", 0) != 0) words.push_back(word);
  }
  words.push_back("TERM=tmux-256color");
  words.push_back("LC_ALL=C.UTF-8");
  return words;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program on a new 80 x 25 pseudo-terminal (TERM=tmux-256color, C.UTF-8); with
// traced, it stops for its tracer at the exec. master is the terminal's side of the parent.
// An untimed traced run is forked; a timed one is spawned, as the program starts its own
// archivers, so that the teardown of a forked copy of this process is not charged to the
// program's own CPU time.
pid_t StartOnTerminal(const std::string& program, bool traced, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (traced) {
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "tmux-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  int childSide = -1;
  char childName[64];
  if (openpty(&master, &childSide, childName, nullptr, &size) != 0) return -1;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(childSide, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, childName, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  std::vector<std::string> words = {program};
  std::vector<std::string> environment = RunEnvironment();
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, &attributes, Pointers(words).data(),
                  Pointers(environment).data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(childSide);
  return pid;
}

// The program of a whole run, traced so that its peak memory can be read at its exit, when
// its address space is still whole (a read after the closing screen would race with the end).
struct TracedRun {
  pid_t pid = -1;
  long hwmAtExit = -1;
  bool ended = false;
};

// Lets the traced program run on: the signals it receives are passed on, and at its exit its
// peak memory is read. Returns at once when it has not stopped.
void PumpTraced(TracedRun& run) {
  while (!run.ended) {
    int status = 0;
    const pid_t got = waitpid(run.pid, &status, WNOHANG);
    if (got <= 0) return;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      run.ended = true;
      return;
    }
    if (!WIFSTOPPED(status)) continue;
    int signal = WSTOPSIG(status);
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      run.hwmAtExit = StatusKilobytes(run.pid, "VmHWM");
      signal = 0;
    }
    if (signal == SIGTRAP) signal = 0;  // the stop after exec
    ptrace(PTRACE_CONT, run.pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
  }
}

// Writes the keys to the terminal while reading what it shows (the program blocks when its
// output is not read), until the text appears after the last key; false when the time is up
// or the program has ended. Only the end of the output is kept.
bool SendKeysUntil(int master, TracedRun& run, const std::string& keys, const std::string& text,
                   int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  size_t sent = 0;
  std::string tail;
  char buffer[65536];
  while (sent < keys.size() || tail.find(text) == std::string::npos) {
    PumpTraced(run);
    if (Clock::now() > deadline || run.ended) break;
    pollfd fd{master, static_cast<short>(POLLIN | (sent < keys.size() ? POLLOUT : 0)), 0};
    if (poll(&fd, 1, 20) <= 0) continue;
    if ((fd.revents & (POLLIN | POLLOUT)) == 0) continue;  // hung up: the end comes by wait4
    if ((fd.revents & POLLOUT) && sent < keys.size()) {
      const size_t chunk = std::min<size_t>(keys.size() - sent, 256);
      const ssize_t put = write(master, keys.data() + sent, chunk);
      if (put > 0) sent += static_cast<size_t>(put);
    }
    if (fd.revents & POLLIN) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) continue;
      // The text counts only once every key has gone out.
      if (sent < keys.size()) tail.clear();
      tail.append(buffer, static_cast<size_t>(count));
      if (tail.size() > 8192) tail.erase(0, tail.size() - 4096);
    }
  }
  if (sent == keys.size() && tail.find(text) != std::string::npos) return true;
  std::fprintf(stderr, "waited for '%s' after %zu of %zu keys; the terminal's last output:\n%s\n",
               text.c_str(), sent, keys.size(), tail.c_str());
  return false;
}

// Starts the program traced on a new terminal and lets it run on to its exit stop; false
// (the program killed) when it cannot be traced.
bool StartTraced(const std::string& program, TracedRun& run, int& master) {
  run.pid = StartOnTerminal(program, true, master);
  int status = 0;
  // The stop after exec: from here on the program stops once more, at its exit.
  if (waitpid(run.pid, &status, 0) == run.pid && WIFSTOPPED(status) &&
      ptrace(PTRACE_SETOPTIONS, run.pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) == 0 &&
      ptrace(PTRACE_CONT, run.pid, nullptr, nullptr) == 0)
    return true;
  kill(run.pid, SIGKILL);
  waitpid(run.pid, &status, 0);
  close(master);
  return false;
}

// Reads the terminal (the program blocks when its output is not read) and lets the traced
// program run on to its end, for at most ten seconds when waiting is true; false, the program
// killed, when it has not ended.
bool LetTracedRunEnd(int master, TracedRun& run, bool waiting) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (waiting && !run.ended && Clock::now() < deadline) {
    char buffer[4096];
    PumpTraced(run);
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 20) > 0 && (fd.revents & POLLIN) && read(master, buffer, sizeof buffer) < 0) {
      usleep(20000);
    }
  }
  if (run.ended) return true;
  kill(run.pid, SIGKILL);
  int status = 0;
  waitpid(run.pid, &status, 0);
  return false;
}

// Starts the archiver as the start does, spawned by argument list, making its folder new and
// flushing nothing, its output going to a pipe; the process, and the pipe's reading end in
// output.
pid_t StartArchiver(const std::string& archiver, const std::string& packet, const std::string& dir,
                    int& output) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  std::vector<std::string> words = {archiver, "-o", "-n", "-u", packet, dir};
  pid_t pid = -1;
  if (posix_spawn(&pid, archiver.c_str(), &actions, nullptr, Pointers(words).data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  output = out[0];
  return pid;
}

// Reads the archiver's output to its end and waits for it; false when it failed.
bool FinishArchiver(pid_t pid, int output) {
  if (pid < 0) return false;
  char buffer[4096];
  while (read(output, buffer, sizeof buffer) > 0) {
  }
  close(output);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The unpacks of the packets, one after the other or all started at once, each into a new
// folder under alone/ that the archiver makes, as the start's archivers make their staging
// folders; the milliseconds they took, or -1 when one failed.
double TimeUnpacksAlone(const std::string& root, const std::string& archiver,
                        const std::vector<std::string>& packets, bool atOnce) {
  bench_season::RemoveTree(root + "/alone");
  std::filesystem::create_directories(root + "/alone");
  bool ok = true;
  ::sync();  // what the phase before left to write is not this phase's time
  const auto start = Clock::now();
  std::vector<std::pair<pid_t, int>> running;
  for (const std::string& packet : packets) {
    int output = -1;
    const pid_t pid =
        StartArchiver(archiver, root + "/download/" + packet, root + "/alone/" + packet, output);
    running.emplace_back(pid, output);
    if (!atOnce) ok = FinishArchiver(pid, output) && ok;
  }
  if (atOnce) {
    for (const auto& [pid, output] : running) ok = FinishArchiver(pid, output) && ok;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return ok ? ms : -1;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The members of the largest sample packet, which every packet of the case has besides the
// extra ones.
constexpr int kLargestSamplePacketMembers = 49;

struct StartGoal {
  const char* figure;
  double value;
  double most;
  const char* unit;
};

// One line per goal of the start, met or missed, before the benchmark's own table.
void ReportStartGoals(int members, const std::vector<StartGoal>& goals) {
  std::string missed;
  for (const StartGoal& goal : goals) {
    const bool met = goal.value <= goal.most;
    std::printf("start goal at %d members: %s %.2f%s (at most %.1f%s): %s\n", members, goal.figure,
                goal.value, goal.unit, goal.most, goal.unit, met ? "met" : "MISSED");
    if (!met) missed += std::string(missed.empty() ? "" : "; ") + goal.figure;
  }
  std::printf("start goals missed at %d members: %s\n", members,
              missed.empty() ? "none" : missed.c_str());
  std::fflush(stdout);
}

// Each round: the program from its start to the menu, then the four unpacks of its start
// alone (the same archiver and packets, into folders of their own), so that the two are
// paired under the same load.
void BM_StartToMenuOnTerminal(benchmark::State& state) {
  Installation install;
  if (!MakeInstallation(install, true, static_cast<int>(state.range(0)))) {
    state.SkipWithError("the installation could not be made");
    return;
  }
  const std::string program = install.programDir + "/tallyroom";
  const std::string archiver = install.programDir + "/kvunzip";
  const std::vector<std::string> packets = {"WGR_PFB.DWN", "WGR_CFB.DWN", "WGR_PBB.DWN",
                                            "WGR_CBB.DWN"};
  long hwmAtExit = 0;
  std::vector<double> startMs;
  std::vector<double> helpersMs;
  std::vector<double> atOnceTimes;
  std::vector<double> atOnceRatios;
  std::vector<double> ratios;
  std::vector<double> firstKeyMs;
  std::vector<double> ownCpuMs;
  for (auto _ : state) {
    int master = -1;
    ::sync();  // what the round before left to write is not this start's time
    const auto start = Clock::now();
    const pid_t pid = StartOnTerminal(program, false, master);
    std::string seen;
    const bool menu = WaitForText(master, seen, "Offline Betting Menu", 20);
    const double programMs =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ownCpuMs.push_back(OwnCpuMs(pid));
    state.SetIterationTime(programMs / 1000);
    if (!menu) state.SkipWithError("the menu did not appear");
    // The first key after the menu: the down arrow moves the menu's bar, the time to the first
    // byte of that change. The set-aside work folders of the run before wait for removal then.
    usleep(2000);
    std::string drained;
    WaitForText(master, drained, "\x01never", 0);
    const auto keyAt = Clock::now();
    if (write(master, "\x1b[B", 3) != 3) state.SkipWithError("no key could be sent");
    std::string moved;
    WaitForText(master, moved, "\x1b", 5);
    firstKeyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - keyAt).count());
    // Escape leaves the menu; the end of the run packs nothing and shows its closing screen.
    if (write(master, "\x1b", 1) != 1) state.SkipWithError("no key could be sent");
    WaitForText(master, seen, "No Bets Made", 20);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        state.SkipWithError("the program did not end");
        break;
      }
      if (write(master, "\x1b", 1) != 1) break;
      std::string rest;
      WaitForText(master, rest, "\x01never", 0);
      usleep(20000);
    }
    close(master);

    const double aloneMs = TimeUnpacksAlone(install.root, archiver, packets, false);
    const double atOnceMs = TimeUnpacksAlone(install.root, archiver, packets, true);
    if (aloneMs < 0 || atOnceMs < 0) state.SkipWithError("an unpack alone failed");
    startMs.push_back(programMs);
    helpersMs.push_back(aloneMs);
    ratios.push_back(programMs / aloneMs);
    atOnceTimes.push_back(atOnceMs);
    atOnceRatios.push_back(programMs / atOnceMs);
  }
  // The peak memory from three more runs, traced to be stopped at their exit (the tracing
  // slows the start, so these runs are not timed).
  for (int round = 0; round < 3; ++round) {
    int master = -1;
    TracedRun run;
    if (!StartTraced(program, run, master)) {
      state.SkipWithError("the program could not be traced");
      break;
    }
    const bool ended = SendKeysUntil(master, run, "", "Offline Betting Menu", 20) &&
                       SendKeysUntil(master, run, "\x1b", "No Bets Made", 20);
    if (!LetTracedRunEnd(master, run, ended)) state.SkipWithError("the traced program did not end");
    close(master);
    hwmAtExit = std::max(hwmAtExit, run.hwmAtExit);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["start_ms"] = Median(startMs);
  state.counters["unpacks_alone_ms"] = Median(helpersMs);
  state.counters["ratio"] = Median(startMs) / std::max(Median(helpersMs), 1e-9);
  if (!ratios.empty()) {
    state.counters["ratio_p10"] = ratios[ratios.size() / 10];
    state.counters["ratio_p90"] = ratios[ratios.size() * 9 / 10];
  }
  std::sort(atOnceRatios.begin(), atOnceRatios.end());
  state.counters["unpacks_at_once_ms"] = Median(atOnceTimes);
  state.counters["ratio_at_once"] = Median(startMs) / std::max(Median(atOnceTimes), 1e-9);
  if (!atOnceRatios.empty()) {
    state.counters["at_once_p10"] = atOnceRatios[atOnceRatios.size() / 10];
    state.counters["at_once_p90"] = atOnceRatios[atOnceRatios.size() * 9 / 10];
  }
  state.counters["VmHWM_kB"] = static_cast<double>(hwmAtExit);
  std::sort(firstKeyMs.begin(), firstKeyMs.end());
  state.counters["first_key_ms"] = Median(firstKeyMs);
  if (!firstKeyMs.empty()) state.counters["first_key_p90"] = firstKeyMs[firstKeyMs.size() * 9 / 10];
  // The program's own part: the CPU time of its process up to the menu, the archivers' not
  // counted (the difference of the two medians above moves with the load by more than it).
  std::sort(ownCpuMs.begin(), ownCpuMs.end());
  state.counters["own_cpu_ms"] = Median(ownCpuMs);
  if (!ownCpuMs.empty()) state.counters["own_cpu_p90"] = ownCpuMs[ownCpuMs.size() * 9 / 10];
  bench_season::RemoveTree(install.root);
  ReportStartGoals(static_cast<int>(state.range(0)) + kLargestSamplePacketMembers,
                   {{"start / unpacks at once", state.counters["ratio_at_once"], 1.3, ""},
                    {"start / unpacks one after another", state.counters["ratio"], 1.0, ""},
                    {"first key after the menu", Median(firstKeyMs), 5.0, " ms"},
                    {"the program's own CPU to the menu", Median(ownCpuMs), 2.0, " ms"}});
}
// Each packet with its own members (the largest holds 49) and 990 or 9,890 more.
BENCHMARK(BM_StartToMenuOnTerminal)
    ->Arg(0)
    ->Arg(990)
    ->Arg(9890)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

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

// The goal of 10 MB counted as the figures here are: kB as /proc and getrusage give them (1,024
// bytes), 1 MB = 1,000 of them.
constexpr double kMemoryGoalKilobytes = 10'000;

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
  long hwmAtMenu = 0;
  long hwmAfterReview = 0;
  long hwmAtExit = 0;
  for (auto _ : state) {
    int master = -1;
    const auto start = Clock::now();
    TracedRun run;
    if (!StartTraced(program, run, master)) {
      state.SkipWithError("the program could not be traced");
      break;
    }
    bool reached = SendKeysUntil(master, run, "", "Offline Betting Menu", 20);
    hwmAtMenu = std::max(hwmAtMenu, StatusKilobytes(run.pid, "VmHWM"));
    // Down six times to the review, Enter; the keys of the review; Escape in the menu ends the
    // run, which has nothing to pack.
    std::string keys;
    for (int k = 0; k < 6; ++k) keys += "\x1bOB";  // the cursor-down key in keypad mode
    keys += "\r" + std::string(static_cast<size_t>(ReviewKeys(load)), '\r');
    reached = reached && SendKeysUntil(master, run, keys, "Total All Bets", 300);
    // The review waits for its last key here, every bet shown.
    hwmAfterReview = std::max(hwmAfterReview, StatusKilobytes(run.pid, "VmHWM"));
    reached = reached && SendKeysUntil(master, run, "\x1b", "No Bets Made", 60);
    if (!reached) state.SkipWithError("the run did not go through the review to its end");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!LetTracedRunEnd(master, run, true)) state.SkipWithError("the program did not end");
    hwmAtExit = std::max(hwmAtExit, run.hwmAtExit);
    close(master);
  }
  state.counters["VmHWM_menu_kB"] = static_cast<double>(hwmAtMenu);
  state.counters["VmHWM_review_kB"] = static_cast<double>(hwmAfterReview);
  state.counters["VmHWM_kB"] = static_cast<double>(hwmAtExit);
  state.counters["VmHWM_of_goal"] = static_cast<double>(hwmAtExit) / kMemoryGoalKilobytes;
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
