/*
 * Drives a whole sweep in two passes over a pool of jobs. The first plays each chosen scenario
 * once without a fault and records its system calls; these are sampled and filtered into points,
 * and each point gives one task for every action the settings name. The second pass runs the
 * tasks, each in a folder of its own. Results travel through files whose names are built from
 * scenario and task, and at the end RunSweep reads them back in order and ReportScenario prints
 * and adds them up.
 */
#include "sweep.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>

#include "point_run.h"
#include "scenarios.h"
#include "terminal_session.h"
#include "workers.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kStrace = "/usr/bin/strace";
constexpr int kMostJobs = 8;  // the machine is shared

// The id must equal the task's index in RunSweep's list: the job names its result file by the
// index, and the report looks for it by the id.
struct Task {
  size_t scenario;
  int point;  // into the scenario's sampled points; -1 for the recording
  std::string action;
  size_t id = 0;  // names its folder and result
};

struct Totals {
  int points = 0;
  int lost = 0;
  int duplicated = 0;
  int unplaced = 0;
  int falseSuccess = 0;
  int hangs = 0;
  int problems = 0;
  bool Clean() const { return lost + duplicated + unplaced + falseSuccess + hangs + problems == 0; }
};

// Empty for a point that went well. The text also serves to compare neighbouring points, so what
// the runs said on screen is left out.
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

std::string TaskName(const Task& task, const std::vector<FaultPoint>& points) {
  if (task.point < 0) return "without a fault";
  const FaultPoint& point = points[static_cast<size_t>(task.point)];
  return task.action + " at " + Describe(point) + ": " + point.line;
}

// Points in a row that went wrong the same way are told as one stretch.
bool ReportScenario(const Scenario& scenario, size_t recorded,
                    const std::vector<FaultPoint>& points, const std::vector<Task>& tasks,
                    const std::vector<PointResult>& results, Totals& all) {
  constexpr int kMostStretches = 20;
  Totals here;
  int reached = 0;
  int faults = 0;
  // tasks and results run in parallel, with the run without a fault at index 0. That run is not
  // counted as a fault, yet its own losses and problems fail the scenario too.
  for (size_t k = 0; k < results.size(); ++k) {
    const PointResult& result = results[k];
    faults += tasks[k].point >= 0;
    reached += result.reached;
    here.lost += result.lost;
    here.duplicated += result.duplicated;
    here.unplaced += result.unplaced;
    here.falseSuccess += result.falseSuccess;
    here.hangs += result.hangs;
    here.problems += !result.problem.empty();
  }
  here.points = faults;
  size_t inHelpers = 0;
  for (const FaultPoint& point : points) inHelpers += !point.process.empty();
  std::string stretches;
  int stretchCount = 0;
  for (size_t k = 0; k < results.size(); ++k) {
    const std::string fault = FaultOf(results[k]);
    if (fault.empty()) continue;
    // Extends the stretch while the next point has the very same text: equal faults at 3, 4 and 5
    // print as "3 to 5" with the messages of 3, and the loop goes on at 6. Index 0 never starts a
    // longer stretch, so a failure without a fault is shown by itself.
    size_t end = k;
    while (k > 0 && end + 1 < results.size() && FaultOf(results[end + 1]) == fault) ++end;
    if (++stretchCount <= kMostStretches) {
      stretches += "  " + TaskName(tasks[k], points) + "\n";
      if (end > k) stretches += "    to " + TaskName(tasks[end], points) + "\n";
      stretches += Indented(fault, "    ") + Indented(results[k].messages, "      ");
    }
    k = end;
  }
  // With 23 stretches, 20 are printed and this line tells of 3 more; the counts above cover them
  // all.
  if (stretchCount > kMostStretches) {
    stretches += "  ... and " + std::to_string(stretchCount - kMostStretches) + " more stretches\n";
  }
  // A scenario without a single fault put has shown nothing, so it does not pass.
  const bool passed = here.points > 0 && here.Clean();
  std::printf(
      "%s %c: %s\n  %zu calls recorded, %zu points sampled (%zu in kvzip and kvunzip), %d faults "
      "put (%d reached in their run) and one run without a fault\n  lost %d, sent twice %d, "
      "uploaded never confirmed %d, false success %d, hangs %d, runs that went wrong %d\n%s",
      passed ? "PASS" : "FAIL", scenario.letter, scenario.title, recorded, points.size(), inHelpers,
      here.points, reached, here.lost, here.duplicated, here.unplaced, here.falseSuccess,
      here.hangs, here.problems,
      here.points == 0 ? "  no fault point at all\n" : stretches.c_str());
  all.points += here.points;
  all.lost += here.lost;
  all.duplicated += here.duplicated;
  all.unplaced += here.unplaced;
  all.falseSuccess += here.falseSuccess;
  all.hangs += here.hangs;
  all.problems += here.problems;
  return passed;
}

}  // namespace

bool ParseSweepOptions(int argc, char** argv, SweepSettings& settings) {
  if (argc < 2) return false;
  settings.binDir = argv[1];
  // Set before the loop so that a given --offset replaces it.
  settings.offset = DayOffset();
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that lacks its value matches no branch below and ends in the usage message.
    const bool hasValue = i + 1 < argc;
    if (arg == "--jobs" && hasValue) {
      settings.jobs = std::atoi(argv[++i]);
    } else if (arg == "--only" && hasValue) {
      settings.only = argv[++i];
    } else if (arg == "--most-per-call" && hasValue) {
      settings.mostPerCall = std::atoi(argv[++i]);
    } else if (arg == "--offset" && hasValue) {
      settings.offset = std::atoi(argv[++i]);
    } else if (arg == "--points-named" && hasValue) {
      settings.pointsNamed = argv[++i];
    } else if (arg == "--keep") {
      settings.keep = true;
    } else if (arg == "--slow-looks") {
      LookSlowly();
    } else {
      return false;
    }
  }
  return true;
}

int RunSweep(const SweepSettings& settings) {
  if (access(kStrace, X_OK) != 0) {
    std::fprintf(stderr, "%s is missing (scripts/install-deps.sh installs it)\n", kStrace);
    return 1;
  }
  const auto started = Clock::now();
  char pattern[] = "/tmp/tallyroom-sweep-XXXXXX";
  // mkdtemp writes the folder's real name into the array, which is why it cannot be a string
  // literal.
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  // Zero or less means the default, which is also what --jobs gets from text that is no number.
  const int jobs = settings.jobs > 0 ? settings.jobs : DefaultJobs(kMostJobs);
  const std::vector<Scenario>& scenarios = AllScenarios();

  std::vector<size_t> chosen;
  for (size_t s = 0; s < scenarios.size(); ++s) {
    if (settings.only.empty() || settings.only.find(scenarios[s].letter) != std::string::npos)
      chosen.push_back(s);
  }
  std::map<Template, Installation> templates;
  if (!MakeTemplates(settings.binDir, root + "/templates", templates)) {
    std::fprintf(stderr, "the installations to start from could not be made\n");
    return 1;
  }
  // Gives names like "b-record" and "b-17". Both passes and the report must build them here, since
  // files written in one are opened by name in another.
  auto pointDir = [&](size_t s, int point, size_t task) {
    return root + "/" + scenarios[s].letter + "-" +
           (point < 0 ? std::string("record") : std::to_string(task));
  };

  // Each scenario once without a fault, its calls recorded.
  RunInPool(static_cast<int>(chosen.size()), jobs, [&](int c) {
    const size_t s = chosen[static_cast<size_t>(c)];
    const std::string dir = pointDir(s, -1, 0);
    FaultPlan plan;
    // With -y strace prints the path behind each file descriptor, which lets --points-named match
    // calls made on an open file; -s 40 cuts long strings in the recorded lines.
    plan.recordOptions = {"-qq", "-y", "-s", "40"};
    plan.recordPath = dir + ".calls";
    WriteResult(dir + ".result",
                RunPoint(scenarios[s], templates[scenarios[s].from], dir, plan, settings.keep));
    return 0;
  });
  std::vector<std::vector<FaultPoint>> points(scenarios.size());
  std::vector<size_t> recorded(scenarios.size());
  std::vector<Task> tasks;
  for (const size_t s : chosen) {
    const std::vector<FaultPoint> all = RecordedPoints(pointDir(s, -1, 0) + ".calls");
    recorded[s] = all.size();
    for (const FaultPoint& point : SampledPoints(all, settings.mostPerCall, settings.offset)) {
      // The text may name the point ("newfstatat no. 172") or a file its call is made on.
      if (Describe(point).find(settings.pointsNamed) == std::string::npos &&
          point.line.find(settings.pointsNamed) == std::string::npos)
        continue;
      const std::vector<std::string> actions = settings.actionsAt(point);
      // A point without an action is dropped before it is listed, so the number of points sampled
      // leaves it out.
      if (actions.empty()) continue;
      points[s].push_back(point);
      for (const std::string& action : actions) {
        // The point was just appended, so its index is the size less one. With two actions at each
        // of 10 points this makes 20 tasks.
        tasks.push_back({s, static_cast<int>(points[s].size()) - 1, action, tasks.size()});
      }
    }
  }

  RunInPool(static_cast<int>(tasks.size()), jobs, [&](int t) {
    const Task& task = tasks[static_cast<size_t>(t)];
    const Scenario& scenario = scenarios[task.scenario];
    const std::string dir = pointDir(task.scenario, task.point, static_cast<size_t>(t));
    FaultPlan plan;
    // A pointer into points is good here because both lists are complete before this pool starts.
    plan.point = &points[task.scenario][static_cast<size_t>(task.point)];
    plan.action = task.action;
    WriteResult(dir + ".result",
                RunPoint(scenario, templates[scenario.from], dir, plan, settings.keep));
    // The result file lies beside the folder, not in it, and so outlives this.
    if (!settings.keep) RemoveTree(dir);
    return 0;
  });

  Totals all;
  bool passed = true;
  std::printf("%s: %d jobs", settings.title.c_str(), jobs);
  if (settings.mostPerCall > 0) {
    std::printf(
        ", at most %d occurrences of a call in a process (a stride over the others, from "
        "offset %d: --offset %d runs the same points again)",
        settings.mostPerCall, settings.offset, settings.offset);
  }
  std::printf("\n");
  for (const size_t s : chosen) {
    // The recording comes first, as ReportScenario expects, followed by this scenario's tasks in
    // the order of their points, so that neighbours can join into stretches.
    std::vector<Task> mine = {{s, -1, "", 0}};
    for (const Task& task : tasks) {
      if (task.scenario == s) mine.push_back(task);
    }
    std::vector<PointResult> results;
    for (const Task& task : mine) {
      PointResult& result = results.emplace_back();
      if (!ReadResult(pointDir(s, task.point, task.id) + ".result", result)) {
        // A job that died before writing its result counts as a run that went wrong instead of
        // passing unseen.
        result.problem = "the point gave no result";
      }
    }
    // The report stands before the && so that it is printed even when an earlier scenario has
    // failed.
    passed = ReportScenario(scenarios[s], recorded[s], points[s], mine, results, all) && passed;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf(
      "Total: %d faults, lost %d, sent twice %d, uploaded never confirmed %d, false success %d, "
      "hangs %d, runs that went wrong %d; %.0f s\n",
      all.points, all.lost, all.duplicated, all.unplaced, all.falseSuccess, all.hangs, all.problems,
      seconds);
  if (settings.keep) {
    std::printf("The runs' folders are kept in %s\n", root.c_str());
  } else {
    RemoveTree(root);
  }
  return passed ? 0 : 1;
}
