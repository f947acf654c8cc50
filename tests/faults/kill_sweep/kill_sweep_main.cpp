// kill_sweep BIN_DIR [--jobs N] [--only LETTERS] [--keep] [--slow-looks]
//   --jobs: kill points at a time (default: the processors this may use, at most 8);
//   --only: the scenarios by letter; --keep: every run's folders stay, and beside each the
//   folders as the kill left them (NAME.killed); --slow-looks: the player takes its time over
//   each look at whether the program waits for a key, as on a loaded machine (it must still
//   answer each question once).
//
// A confirmed bet reaches the board exactly once, whatever stops the program. Each scenario
// below is run once under strace to list the program's system calls; then, for every one of
// them, the scenario is run again with strace killing the program (SIGKILL) at that call, and
// normal runs follow until one finishes. The upload packets it leaves (and any packet the last
// run says it kept) must hold every confirmed bet exactly once and no bet that was never
// confirmed. Kill points run in parallel, one process each.
//
// A bet whose "Y" was typed counts as confirmed once its place-another question appeared or
// once the program stored it anywhere in its folders; before that a kill may take it along.
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "installation.h"
#include "player.h"
#include "terminal_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kStrace = "/usr/bin/strace";
constexpr int kMostJobs = 8;  // the machine is shared

enum class Template { kFresh, kInterrupted, kInterruptedNewCard, kInterruptedPlanted };

struct Scenario {
  char letter;
  const char* title;
  Template from;
  // Where the killed run's calls are counted from: the first bet's confirmation (strace
  // attaches there) or the start (the program is started by strace).
  bool fromConfirmation;
  std::vector<StraightBet> earlier;  // confirmed by the run that made the template
  std::vector<StraightBet> killedRunBets;
  StraightBet afterwards;  // placed by the normal run after the kill
};

const StraightBet kEarlierBet{14, 1, 2, 11};

const std::vector<Scenario> kScenarios = {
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
};

struct Options {
  std::string binDir;
  int jobs = 0;
  std::string only;
  bool keep = false;
};

// The occurrence-th call of that name. A call whose count depends on timing (poll, read of
// the terminal) may fall a little elsewhere than in the recording that the line comes from.
struct KillPoint {
  std::string call;
  int occurrence = 0;
  std::string line;
};

struct PointResult {
  bool reached = false;
  int lost = 0;
  int duplicated = 0;
  int unplaced = 0;
  std::string problem;
  std::string verdict;   // one line a lost, doubled or unknown bet
  std::string messages;  // what the runs said, for a point that went wrong
};

// ---- processes ----

// Waits for the processes left behind (helpers of a killed program are adopted by the
// worker); those still there after a while are killed.
void ReapOrphans() {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done > 0) continue;
    if (done < 0) return;  // none left
    if (Clock::now() > deadline) {
      for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid()) {
          kill(std::atoi(entry.path().filename().c_str()), SIGKILL);
        }
      }
    }
    usleep(1000);
  }
}

// Runs the work in a process of its own, which adopts whatever the program leaves running.
pid_t StartWorker(const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const int code = work();
  ReapOrphans();
  std::fflush(nullptr);
  _exit(code);
}

int WaitForWorker(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Traced by the tracer, or already ended by it (a kill at the first call after the attach).
bool TracedOrEnded(pid_t pid, pid_t tracer) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("State:") && line.find('Z') != std::string::npos) return true;
    if (line.starts_with("TracerPid:")) return std::atoi(line.c_str() + 10) == tracer;
  }
  return true;  // gone
}

std::vector<std::string> StraceOptions(const std::string& output, const KillPoint* point) {
  std::vector<std::string> args = {kStrace, "-qq", "-o", output};
  if (point == nullptr) {
    for (const char* more : {"-y", "-s", "40"}) args.emplace_back(more);
  } else {
    args.insert(args.end(), {"-e", "trace=" + point->call, "-e",
                             "inject=" + point->call +
                                 ":signal=KILL:when=" + std::to_string(point->occurrence)});
  }
  return args;
}

// strace attached to the waiting program, before the key that the count starts from.
bool AttachStrace(pid_t program, const std::string& output, const KillPoint* point,
                  const std::string& errorLog) {
  std::vector<std::string> args = StraceOptions(output, point);
  args.insert(args.end(), {"-p", std::to_string(program)});
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t tracer = fork();
  if (tracer < 0) return false;
  if (tracer == 0) {
    const int log = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execv(kStrace, argv.data());
    _exit(127);
  }
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!TracedOrEnded(program, tracer)) {
    if (Clock::now() > deadline) return false;
    usleep(500);
  }
  return true;
}

// ---- one kill point ----

struct Expected {
  StraightBet bet;
  bool mustArrive;
};

void Judge(const std::vector<Expected>& expected, std::map<std::string, int> uploaded,
           PointResult& result) {
  for (const Expected& want : expected) {
    const std::string key = BetKey(want.bet);
    const int times = uploaded[key];
    uploaded.erase(key);
    if (times == 0 && want.mustArrive) {
      ++result.lost;
      result.verdict += "lost " + key + "\n";
    }
    if (times > 1) {
      result.duplicated += times - 1;
      result.verdict += "sent " + std::to_string(times) + " times: " + key + "\n";
    }
  }
  for (const auto& [key, times] : uploaded) {
    if (times == 0) continue;
    result.unplaced += times;
    result.verdict +=
        "never confirmed, uploaded " + std::to_string(times) + " times: " + key + "\n";
  }
}

std::string Joined(const char* run, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += std::string(run) + ": " + line + "\n";
  return text;
}

// The killed run; point null for the recording, which lists the calls instead.
RunResult KilledRun(const Scenario& scenario, const Installation& install, const KillPoint* point,
                    const std::string& traceOutput, std::string& problem) {
  const std::string errorLog = install.root + "/stderr.log";
  TerminalSession session;
  RunPlan plan;
  plan.bets = scenario.killedRunBets;
  bool started = false;
  if (scenario.fromConfirmation) {
    started = session.Start({install.Program()}, ProgramEnvironment(install), errorLog);
    plan.atConfirmation = [&](TerminalSession& waiting) {
      if (!AttachStrace(waiting.Pid(), traceOutput, point, errorLog)) {
        problem = "strace did not attach";
      }
    };
  } else {
    std::vector<std::string> args = StraceOptions(traceOutput, point);
    args.insert(args.begin() + 1, "-D");  // the program keeps the terminal's child's id
    args.insert(args.end(), {"--", install.Program()});
    started = session.Start(args, ProgramEnvironment(install), errorLog);
  }
  if (!started) {
    problem = "the program could not be started";
    return {};
  }
  return PlayRun(session, plan);
}

// keepKilled: a copy of the folders as the kill left them goes to root + ".killed".
PointResult RunKillPoint(const Scenario& scenario, const Installation& from,
                         const std::string& root, const KillPoint* point,
                         const std::string& traceOutput, bool keepKilled) {
  PointResult result;
  Installation install;
  if (!CopyInstallation(from, root, install)) {
    result.problem = "the installation could not be copied";
    return result;
  }
  std::string problem;
  const RunResult killed = KilledRun(scenario, install, point, traceOutput, problem);
  ReapOrphans();
  Installation asKilled;
  if (keepKilled) CopyInstallation(install, root + ".killed", asKilled);
  result.reached = killed.killed;
  if (!problem.empty() || (!killed.killed && !killed.problem.empty())) {
    result.problem = "killed run: " + (problem.empty() ? killed.problem : problem);
  }

  std::vector<Expected> expected;
  for (const StraightBet& bet : scenario.earlier) expected.push_back({bet, true});
  for (size_t k = 0; k < scenario.killedRunBets.size(); ++k) {
    const StraightBet& bet = scenario.killedRunBets[k];
    bool answered = false;
    bool acknowledged = false;
    for (const size_t a : killed.answered) answered = answered || a == k;
    for (const size_t a : killed.acknowledged) acknowledged = acknowledged || a == k;
    if (answered) expected.push_back({bet, acknowledged || BetOnDisk(install, bet)});
  }

  // Normal runs until one finishes: the first places the next bet, a later one only ends.
  RunResult last;
  for (int run = 0; run < 3; ++run) {
    TerminalSession session;
    RunPlan plan;
    if (run == 0) plan.bets = {scenario.afterwards};
    if (!session.Start({install.Program()}, ProgramEnvironment(install),
                       install.root + "/stderr.log")) {
      result.problem = "a later run could not be started";
      return result;
    }
    last = PlayRun(session, plan);
    ReapOrphans();
    if (run == 0) {
      bool acknowledged = !last.acknowledged.empty();
      expected.push_back({scenario.afterwards, acknowledged});
      if (!acknowledged && result.problem.empty()) {
        result.problem = "the next run did not take its bet: " + last.problem;
      }
    }
    if (last.problem.empty() && (last.exitCode == 0 || last.exitCode == 2)) break;
    if (result.problem.empty()) {
      result.problem = "a later run did not finish (exit " + std::to_string(last.exitCode) +
                       (last.problem.empty() ? "" : ", " + last.problem) + ")";
    }
  }
  Judge(expected, UploadedBets(install, last.keptPackets), result);
  result.messages = Joined("killed run", killed.messages) + Joined("last run", last.messages);
  return result;
}

void WriteResult(const std::string& path, const PointResult& result) {
  std::ofstream out(path);
  out << result.reached << ' ' << result.lost << ' ' << result.duplicated << ' ' << result.unplaced
      << '\n'
      << result.problem << '\n'
      << result.verdict << "--\n"
      << result.messages;
}

bool ReadResult(const std::string& path, PointResult& result) {
  std::ifstream in(path);
  if (!(in >> result.reached >> result.lost >> result.duplicated >> result.unplaced)) return false;
  std::string line;
  std::getline(in, line);
  std::getline(in, result.problem);
  while (std::getline(in, line) && line != "--") result.verdict += line + "\n";
  while (std::getline(in, line)) result.messages += line + "\n";
  return true;
}

// ---- the recording ----

std::vector<KillPoint> RecordedCalls(const std::string& path) {
  std::vector<KillPoint> points;
  std::map<std::string, int> seen;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t end = 0;
    while (end < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) {
      ++end;
    }
    if (end == 0 || end >= line.size() || line[end] != '(') continue;  // signals, exits
    KillPoint point;
    point.call = line.substr(0, end);
    // The exec that starts the program is strace's own, done before it traces.
    if (points.empty() && point.call == "execve") continue;
    point.occurrence = ++seen[point.call];
    point.line = line.size() > 110 ? line.substr(0, 110) + "..." : line;
    points.push_back(point);
  }
  return points;
}

// ---- the templates ----

bool MakeTemplate(Template kind, const Options& options, const std::string& root,
                  Installation& made) {
  const std::string fresh = root + "/fresh";
  switch (kind) {
    case Template::kFresh:
      return MakeInstallation(options.binDir, fresh, made) &&
             PutDownloadPacket(made, PacketMembers(OpenProFootballCard(kEarlierBet.card)));
    case Template::kInterrupted: {
      Installation from{fresh};
      if (!CopyInstallation(from, root + "/interrupted", made)) return false;
      const pid_t worker = StartWorker([&made] {
        TerminalSession session;
        RunPlan plan;
        plan.bets = {kEarlierBet};
        plan.killAtPlaceAnother = true;
        if (!session.Start({made.Program()}, ProgramEnvironment(made), made.root + "/stderr.log"))
          return 1;
        const RunResult run = PlayRun(session, plan);
        return run.acknowledged.size() == 1 && run.killed ? 0 : 1;
      });
      return WaitForWorker(worker) == 0;
    }
    case Template::kInterruptedNewCard: {
      Installation from{root + "/interrupted"};
      return CopyInstallation(from, root + "/newcard", made) &&
             PutDownloadPacket(made, PacketMembers(OpenProFootballCard(15)));
    }
    case Template::kInterruptedPlanted: {
      Installation from{root + "/interrupted"};
      if (!CopyInstallation(from, root + "/planted", made)) return false;
      // Bets nobody placed, under the names of the program's own files.
      StraightBetRecord planted;
      planted.playerNumber = 42;
      planted.game = 2;
      planted.team = 3;
      planted.favoriteTeam = 4;
      planted.spread = 3.5f;
      planted.amount = 77;
      const std::string strait = EncodeStraightBets({planted});
      planted.amount = 78;
      const std::string carried = EncodeStraightBets({planted});
      planted.amount = 79;
      const std::string packetPath = root + "/planted.zip";
      if (!WriteZipArchive(packetPath, {{"STRAIT.014", EncodeStraightBets({planted})}})) {
        return false;
      }
      std::ifstream zip(packetPath, std::ios::binary);
      const std::string zipBytes((std::istreambuf_iterator<char>(zip)),
                                 std::istreambuf_iterator<char>());
      std::vector<PacketMember> members = PacketMembers(OpenProFootballCard(kEarlierBet.card));
      members.push_back({"STRAIT.014", strait});
      members.push_back({".CARRY.STRAIT.014", carried});
      members.push_back({"WGR_PFB.UP", zipBytes});
      members.push_back({"UNSENT.FLG", ""});
      return PutDownloadPacket(made, members);
    }
  }
  return false;
}

// ---- the sweep ----

struct Task {
  size_t scenario;
  int index;  // into the scenario's kill points; -1 for the run without a kill
};

int Jobs(const Options& options) {
  if (options.jobs > 0) return options.jobs;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::max(1, std::min(count, kMostJobs));
}

bool ParseOptions(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  options.binDir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--jobs" && i + 1 < argc) {
      options.jobs = std::atoi(argv[++i]);
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--slow-looks") {
      LookSlowly();
    } else {
      return false;
    }
  }
  return true;
}

// ---- the report ----

struct Totals {
  int points = 0;
  int lost = 0;
  int duplicated = 0;
  int unplaced = 0;
  int problems = 0;
  bool Well() const { return points > 0 && lost + duplicated + unplaced + problems == 0; }
};

std::string FaultOf(const PointResult& result) {
  std::string fault = result.problem.empty() ? "" : result.problem + "\n";
  return fault + result.verdict;
}

std::string Indented(const std::string& lines, const char* indent) {
  std::string text;
  std::stringstream in(lines);
  std::string line;
  while (std::getline(in, line)) text += indent + line + "\n";
  return text;
}

// results[0] is the run without a kill, results[k] the kill at points[k - 1]. Kill points in a
// row that went wrong the same way are told as one stretch.
void ReportScenario(const Scenario& scenario, const std::vector<KillPoint>& points,
                    const std::vector<PointResult>& results, Totals& all) {
  constexpr int kMostStretches = 20;
  Totals here;
  here.points = static_cast<int>(points.size());
  int reached = 0;
  int losing = 0;
  int duplicating = 0;
  int unplacing = 0;
  for (const PointResult& result : results) {
    reached += result.reached;
    here.lost += result.lost;
    here.duplicated += result.duplicated;
    here.unplaced += result.unplaced;
    here.problems += !result.problem.empty();
    losing += result.lost > 0;
    duplicating += result.duplicated > 0;
    unplacing += result.unplaced > 0;
  }
  std::string stretches;
  int stretchCount = 0;
  for (size_t k = 0; k < results.size(); ++k) {
    const std::string fault = FaultOf(results[k]);
    if (fault.empty()) continue;
    size_t end = k;
    while (k > 0 && end + 1 < results.size() && FaultOf(results[end + 1]) == fault) ++end;
    if (++stretchCount <= kMostStretches) {
      if (k == 0) {
        stretches += "  without a kill:\n";
      } else if (end == k) {
        const KillPoint& point = points[k - 1];
        stretches += "  kill " + std::to_string(k) + " (" + point.call + " no. " +
                     std::to_string(point.occurrence) + ") at " + point.line + "\n";
      } else {
        stretches += "  kills " + std::to_string(k) + " to " + std::to_string(end) + ", from " +
                     points[k - 1].line + "\n    to " + points[end - 1].line + "\n";
      }
      stretches += Indented(fault, "    ") + Indented(results[k].messages, "      ");
    }
    k = end;
  }
  if (stretchCount > kMostStretches) {
    stretches += "  ... and " + std::to_string(stretchCount - kMostStretches) + " more stretches\n";
  }
  std::printf(
      "%s %c: %s\n  %d kill points (%d of them reached in their run) and one run without a kill\n"
      "  lost %d bets at %d points, sent %d twice at %d, uploaded %d never confirmed at %d, %d "
      "runs that went wrong\n%s",
      here.Well() ? "PASS" : "FAIL", scenario.letter, scenario.title, here.points, reached,
      here.lost, losing, here.duplicated, duplicating, here.unplaced, unplacing, here.problems,
      stretches.c_str());
  all.points += here.points;
  all.lost += here.lost;
  all.duplicated += here.duplicated;
  all.unplaced += here.unplaced;
  all.problems += here.problems;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: kill_sweep BIN_DIR [--jobs N] [--only LETTERS] [--keep] [--slow-looks]\n");
    return 2;
  }
  if (access(kStrace, X_OK) != 0) {
    std::fprintf(stderr, "kill_sweep: %s is missing (scripts/install-deps.sh installs it)\n",
                 kStrace);
    return 1;
  }
  const auto started = Clock::now();
  char pattern[] = "/tmp/tallyroom-kill-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const int jobs = Jobs(options);

  std::vector<size_t> chosen;
  for (size_t s = 0; s < kScenarios.size(); ++s) {
    if (options.only.empty() || options.only.find(kScenarios[s].letter) != std::string::npos)
      chosen.push_back(s);
  }
  std::map<Template, Installation> templates;
  for (const Template kind : {Template::kFresh, Template::kInterrupted,
                              Template::kInterruptedNewCard, Template::kInterruptedPlanted}) {
    if (!MakeTemplate(kind, options, root + "/templates", templates[kind])) {
      std::fprintf(stderr, "kill_sweep: the installations to start from could not be made\n");
      return 1;
    }
  }

  // Each scenario once without a kill, its calls recorded.
  std::vector<std::vector<KillPoint>> points(kScenarios.size());
  std::vector<pid_t> recorders;
  for (const size_t s : chosen) {
    const std::string dir = root + "/record-" + kScenarios[s].letter;
    recorders.push_back(StartWorker([&, s, dir] {
      const PointResult result = RunKillPoint(kScenarios[s], templates[kScenarios[s].from], dir,
                                              nullptr, dir + ".calls", options.keep);
      WriteResult(dir + ".result", result);
      return 0;
    }));
  }
  for (const pid_t recorder : recorders) WaitForWorker(recorder);
  std::vector<Task> tasks;
  for (const size_t s : chosen) {
    points[s] = RecordedCalls(root + "/record-" + kScenarios[s].letter + ".calls");
    tasks.push_back({s, -1});
    for (int k = 0; k < static_cast<int>(points[s].size()); ++k) tasks.push_back({s, k});
  }

  auto resultPath = [&](const Task& task) {
    return root + "/result-" + kScenarios[task.scenario].letter + "-" +
           std::to_string(task.index + 1);
  };
  std::map<pid_t, size_t> running;
  size_t next = 0;
  while (next < tasks.size() || !running.empty()) {
    while (next < tasks.size() && static_cast<int>(running.size()) < jobs) {
      const Task task = tasks[next];
      if (task.index < 0) {  // the recording run was that one
        fs::copy_file(root + "/record-" + kScenarios[task.scenario].letter + ".result",
                      resultPath(task));
        ++next;
        continue;
      }
      const std::string dir = root + "/point-" + kScenarios[task.scenario].letter + "-" +
                              std::to_string(task.index + 1);
      running[StartWorker([&, task, dir] {
        const Scenario& scenario = kScenarios[task.scenario];
        const PointResult result = RunKillPoint(
            scenario, templates[scenario.from], dir,
            &points[task.scenario][static_cast<size_t>(task.index)], "/dev/null", options.keep);
        WriteResult(resultPath(task), result);
        if (!options.keep) RemoveTree(dir);
        return 0;
      })] = next++;
    }
    if (running.empty()) continue;
    int status = 0;
    const pid_t done = wait(&status);
    if (done > 0) running.erase(done);
  }

  Totals all;
  std::printf("Kill at every system call: %d jobs\n", jobs);
  for (const size_t s : chosen) {
    std::vector<PointResult> results;
    for (const Task& task : tasks) {
      if (task.scenario != s) continue;
      PointResult& result = results.emplace_back();
      if (!ReadResult(resultPath(task), result)) result.problem = "the kill point gave no result";
    }
    ReportScenario(kScenarios[s], points[s], results, all);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf(
      "Total: %d kill points, %d bets lost, %d sent twice, %d uploaded never confirmed, %d runs "
      "that went wrong; %.0f s\n",
      all.points, all.lost, all.duplicated, all.unplaced, all.problems, seconds);
  if (options.keep) {
    std::printf("The runs' folders are kept in %s\n", root.c_str());
  } else {
    RemoveTree(root);
  }
  return all.Well() ? 0 : 1;
}
