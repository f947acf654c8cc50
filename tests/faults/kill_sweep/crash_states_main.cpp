// crash_states BIN_DIR [--jobs N] [--only LETTERS] [--keep] [--most-states N] [--offset N]
//   --most-states: a scenario with more distinct states explores every stride-th of them,
//   from --offset; the other options as kill_sweep's.
//
// A confirmed bet survives a power loss at any moment. Each scenario is run once from its
// start under strace -f, which records the file calls of the program and its helpers; the
// model of crash_model.cpp gives the states the disk may be left in at each moment. Each state
// is laid out as an installation of its own, the program is started on it (placing the
// scenario's bet afterwards) and clean runs follow until one finishes: the upload packets must
// then hold every bet confirmed by that moment exactly once, and no bet never confirmed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "crash_model.h"
#include "point_run.h"
#include "scenarios.h"
#include "workers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kStrace = "/usr/bin/strace";
// Besides the calls that change files, the list takes in opens, seeks, dups and closes: a plain
// write names only a descriptor, and which file and place it reaches follows from the calls made
// on that descriptor before it.
constexpr const char* kRecordedCalls =
    "trace=openat,open,creat,write,pwrite64,writev,pwritev,read,pread64,lseek,close,dup,dup2,"
    "dup3,fcntl,ftruncate,fallocate,rename,renameat,renameat2,link,linkat,unlink,unlinkat,rmdir,"
    "mkdir,mkdirat,fsync,fdatasync,sync,syncfs,copy_file_range,sendfile,splice,execve";

// Zero stands for no choice made: jobs 0 falls back to DefaultJobs(8), mostStates 0 explores every
// distinct state. An empty only selects all scenarios.
struct Options {
  std::string binDir;
  int jobs = 0;
  std::string only;
  bool keep = false;
  int mostStates = 0;
  int offset = DayOffset();
};

// An option that needs a value but stands last matches no branch and ends in the final else, so
// the parse fails instead of reading past argv. Numbers go through atoi, so a word in place of a
// number reads as 0, which for --jobs and --most-states means the default.
bool ParseOptions(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  options.binDir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--jobs" && hasValue) {
      options.jobs = std::atoi(argv[++i]);
    } else if (arg == "--only" && hasValue) {
      options.only = argv[++i];
    } else if (arg == "--most-states" && hasValue) {
      options.mostStates = std::atoi(argv[++i]);
    } else if (arg == "--offset" && hasValue) {
      options.offset = std::atoi(argv[++i]);
    } else if (arg == "--keep") {
      options.keep = true;
    } else {
      return false;
    }
  }
  return true;
}

// Folder names as long as "x-record", so that a state's files name its own folder.
std::string StateDir(const std::string& root, char letter, size_t state) {
  char name[16];
  // One letter, a dash and six padded digits make eight characters, the length of "x-record":
  // state 42 of scenario b gets "b-000042". LayOut swaps the recorded root for this folder byte
  // for byte inside the files, so a name of another length would break it.
  std::snprintf(name, sizeof name, "%c-%06zu", letter, state % 1000000);
  return root + "/" + name;
}

// A state's index in states is also the number in its folder's and result file's names, so the
// vector must keep its order from the making of the tasks until the report has read the results.
struct ScenarioStates {
  CrashModel model;
  std::vector<CrashState> states;  // those explored
  size_t candidates = 0;
  size_t distinct = 0;
  std::string problem;
};

// Every line comes back ending in a newline, also a last one that had none, and empty text stays
// empty, so the report can join the pieces without checking them.
std::string Indented(const std::string& lines, const char* indent) {
  std::string text;
  std::stringstream in(lines);
  std::string line;
  while (std::getline(in, line)) text += indent + line + "\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: crash_states BIN_DIR [--jobs N] [--only LETTERS] [--keep] "
                 "[--most-states N] [--offset N]\n");
    return 2;
  }
  if (access(kStrace, X_OK) != 0) {
    std::fprintf(stderr, "%s is missing (scripts/install-deps.sh installs it)\n", kStrace);
    return 1;
  }
  const auto started = Clock::now();
  // A writable array, since mkdtemp puts the name it chose in place of the X's.
  char pattern[] = "/tmp/tallyroom-crash-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const int jobs = options.jobs > 0 ? options.jobs : DefaultJobs(8);

  std::vector<Scenario> scenarios;
  for (Scenario scenario : AllScenarios()) {
    // The option is a set of letters, not a name: "--only ac" keeps scenarios a and c.
    if (!options.only.empty() && options.only.find(scenario.letter) == std::string::npos) {
      continue;
    }
    scenario.fromConfirmation = false;  // the model starts from a folder as it was
    scenarios.push_back(scenario);
  }
  std::map<Template, Installation> templates;
  if (!MakeTemplates(options.binDir, root + "/templates", templates)) {
    std::fprintf(stderr, "the installations to start from could not be made\n");
    return 1;
  }

  // Each scenario recorded from a copy kept as it was.
  auto dirOf = [&](const Scenario& scenario, const char* what) {
    // "before" and "record" are equally long, which the model requires of the two folders:
    // a-before and a-record differ in no path length.
    return root + "/" + scenario.letter + "-" + what;
  };
  RunInPool(static_cast<int>(scenarios.size()), jobs, [&](int s) {
    const Scenario& scenario = scenarios[static_cast<size_t>(s)];
    Installation before;
    if (!CopyInstallation(templates[scenario.from], dirOf(scenario, "before"), before)) return 1;
    FaultPlan plan;
    // Without a raised -s strace cuts a printed string after 32 bytes, and the content of larger
    // writes would be missing from the recording. The -y option prints the path beside each
    // descriptor.
    plan.recordOptions = {"-qq", "-y", "-x", "-s", "1000000", "-e", kRecordedCalls};
    plan.recordPath = dirOf(scenario, "record") + ".calls";
    // A job leaves what it found in a file beside its folder; the loop after the pool reads it
    // back by the same name.
    WriteResult(dirOf(scenario, "record") + ".result",
                RunPoint(scenario, before, dirOf(scenario, "record"), plan, false));
    return 0;
  });

  std::vector<ScenarioStates> explored(scenarios.size());
  // The state is an index into explored[scenario].states, the states kept after the stride, not
  // into the full list that CrashStates returned.
  struct Task {
    size_t scenario;
    size_t state;
  };
  std::vector<Task> tasks;
  for (size_t s = 0; s < scenarios.size(); ++s) {
    ScenarioStates& here = explored[s];
    PointResult recording;
    // A run that went wrong is only noted here: its model is still read and its states explored,
    // and the noted problem fails the scenario at the end. Only a recording that cannot be read
    // skips the exploration.
    if (!ReadResult(dirOf(scenarios[s], "record") + ".result", recording)) {
      here.problem = "the recording gave no result";
    } else if (!(recording.problem + recording.verdict).empty()) {
      here.problem = "the recorded run went wrong: " + recording.problem + recording.verdict;
    }
    if (!ReadCrashModel(dirOf(scenarios[s], "before"), dirOf(scenarios[s], "record"),
                        dirOf(scenarios[s], "record") + ".calls", here.model)) {
      here.problem += "the recording cannot be read";
      continue;
    }
    const std::vector<CrashState> all = CrashStates(here.model, here.candidates);
    here.distinct = all.size();
    // Rounded up, so that the limit holds: 1000 states with at most 300 give 1299 / 300 = 4 and
    // keep 250, where a stride of 3 would keep 334. With offset 6 the states kept are 2, 6, 10 and
    // so on, counted from 0. No states at all give a stride of 0, but then the loop that divides
    // by it does not run.
    const size_t stride = options.mostStates > 0
                              ? (all.size() + static_cast<size_t>(options.mostStates) - 1) /
                                    static_cast<size_t>(options.mostStates)
                              : 1;
    for (size_t k = 0; k < all.size(); ++k) {
      if (stride > 1 && k % stride != static_cast<size_t>(options.offset) % stride) continue;
      here.states.push_back(all[k]);
      tasks.push_back({s, here.states.size() - 1});
    }
  }

  RunInPool(static_cast<int>(tasks.size()), jobs, [&](int t) {
    const Task& task = tasks[static_cast<size_t>(t)];
    const Scenario& scenario = scenarios[task.scenario];
    const ScenarioStates& here = explored[task.scenario];
    const CrashState& state = here.states[task.state];
    const std::string dir = StateDir(root, scenario.letter, task.state);
    PointResult result;
    if (!LayOut(here.model, state, dir, templates[Template::kFresh].ProgramDir())) {
      result.problem = "the state could not be laid out";
    } else {
      // Bets of earlier runs count as confirmed at every moment. Of the recorded run only a number
      // is known, so its bets must be listed in the order in which the run confirms them: with
      // three bets and ConfirmedBy giving 2, the first two are marked confirmed and the third is
      // not.
      std::vector<Expected> expected;
      for (const StraightBet& bet : scenario.earlier) expected.push_back({bet, true});
      const int confirmed = ConfirmedBy(here.model, state.moment);
      for (size_t k = 0; k < scenario.faultedRunBets.size(); ++k) {
        expected.push_back({scenario.faultedRunBets[k], static_cast<int>(k) < confirmed});
      }
      FinishAndJudge(scenario, Installation{dir}, expected, result);
    }
    // Written beside the state's folder, not in it, since that folder is removed next and the
    // report still needs the result.
    WriteResult(dir + ".result", result);
    if (!options.keep) RemoveTree(dir);
    return 0;
  });

  std::printf("Crash states after a power loss: %d jobs", jobs);
  if (options.mostStates > 0) {
    std::printf(
        ", at most %d states a scenario (a stride over the others, from offset %d: --offset %d "
        "runs the same states again)",
        options.mostStates, options.offset, options.offset);
  }
  std::printf("\n");
  bool passed = true;
  int allStates = 0;
  int allLost = 0;
  int allDuplicated = 0;
  int allUnplaced = 0;
  int allProblems = 0;
  for (size_t s = 0; s < scenarios.size(); ++s) {
    const Scenario& scenario = scenarios[s];
    const ScenarioStates& here = explored[s];
    int lost = 0;
    int duplicated = 0;
    int unplaced = 0;
    int problems = 0;
    int told = 0;
    std::string faults;
    for (size_t k = 0; k < here.states.size(); ++k) {
      PointResult result;
      if (!ReadResult(StateDir(root, scenario.letter, k) + ".result", result)) {
        // A missing result counts as a problem, so a job that ended early cannot pass for a state
        // that held.
        result.problem = "the state gave no result";
      }
      lost += result.lost;
      duplicated += result.duplicated;
      unplaced += result.unplaced;
      problems += !result.problem.empty();
      const std::string fault =
          (result.problem.empty() ? "" : result.problem + "\n") + result.verdict;
      // The sums above are already made, so the totals cover every state; only the details stop
      // after 20. Because told goes on counting, 27 faulty states end in "and 7 more states".
      if (fault.empty() || ++told > 20) continue;
      const CrashState& state = here.states[k];
      // The moment is a number of ops made, so the last one made is at moment - 1; at moment 0
      // there is none to show.
      const std::string at = state.moment > 0 ? here.model.ops[state.moment - 1].line : "";
      faults += "  state " + std::to_string(k + 1) + ": after op " + std::to_string(state.moment) +
                " (" + at + "), " + state.how;
      // A text such as "all but op 12" ends in an op number counted from 1: the part after the
      // last space gives 12, and the line shown is that of ops[11]. "durable only" names no op and
      // is passed over. The range check also stops a 0, which strtoul gives for a word that is no
      // number.
      if (state.how.find(" op ") != std::string::npos) {
        const size_t op =
            std::strtoul(state.how.substr(state.how.rfind(' ') + 1).c_str(), nullptr, 10);
        if (op >= 1 && op <= here.model.ops.size()) {
          faults += " (" + here.model.ops[op - 1].line + ")";
        }
      }
      faults += "\n" + Indented(fault, "    ") + Indented(result.messages, "      ");
    }
    if (told > 20) faults += "  ... and " + std::to_string(told - 20) + " more states\n";
    // A scenario with no state explored fails too: zero faults would otherwise read as a pass
    // although nothing was tried.
    const bool here_passed = here.problem.empty() && !here.states.empty() &&
                             lost + duplicated + unplaced + problems == 0;
    passed = passed && here_passed;
    std::string leftOut;
    for (const std::string& call : here.model.leftOut) leftOut += " " + call;
    std::printf(
        "%s %c: %s\n  %zu file ops recorded; %zu states of %zu distinct explored (%zu before "
        "the same trees were merged)%s%s\n  lost %d, sent twice %d, uploaded never confirmed "
        "%d, runs that went wrong %d\n%s%s",
        here_passed ? "PASS" : "FAIL", scenario.letter, scenario.title, here.model.ops.size(),
        here.states.size(), here.distinct, here.candidates,
        leftOut.empty() ? "" : "; calls not followed:", leftOut.c_str(), lost, duplicated, unplaced,
        problems, here.problem.empty() ? "" : Indented(here.problem, "  ").c_str(), faults.c_str());
    allStates += static_cast<int>(here.states.size());
    allLost += lost;
    allDuplicated += duplicated;
    allUnplaced += unplaced;
    allProblems += problems;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf(
      "Total: %d states, lost %d, sent twice %d, uploaded never confirmed %d, runs that went "
      "wrong %d; %.0f s\n",
      allStates, allLost, allDuplicated, allUnplaced, allProblems, seconds);
  if (options.keep) {
    std::printf("The folders are kept in %s\n", root.c_str());
  } else {
    // Takes the templates, the recordings and the result files with it, so it has to come after
    // the last ReadResult.
    RemoveTree(root);
  }
  return passed ? 0 : 1;
}
