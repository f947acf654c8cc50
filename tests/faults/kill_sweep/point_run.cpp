/*
 * Carries one fault point from the copied template to its verdict. RunPoint has FaultedRun play
 * the scenario under strace, turns what the player saw into a list of expected bets and checks
 * what the run claimed; FinishAndJudge then lets clean runs finish the work, and Judge compares
 * the list with the uploaded bets. The order matters: what the fault left on disk has to be read
 * before the clean runs change the folders. Findings gather in one PointResult, which WriteResult
 * and ReadResult pass on through a file.
 */
#include "point_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>

#include "strace_attach.h"
#include "terminal_session.h"
#include "workers.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Joined(const char* run, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += std::string(run) + ": " + line + "\n";
  return text;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Works on its own copy of uploaded: each expected bet takes its key out, so what remains was
// never confirmed. Two expected bets with one key would break this, the second finding 0 and
// counting as lost, so the bets of a scenario must differ.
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
      // A bet found 3 times counts as 2 duplicates, as one copy is due.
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

// A run that did not deliver a confirmed bet must not end as if it had: exit 0, "No Bets
// Made" or the upload screen.
void JudgeClaims(const RunResult& run, const Installation& install,
                 const std::vector<Expected>& expected, PointResult& result) {
  // A killed run claims nothing, and exitCode is still -1 when the run was never started.
  if (run.killed || run.exitCode < 0) return;
  std::map<std::string, int> delivered = UploadedBets(install, {});
  std::string missing;
  for (const Expected& want : expected) {
    if (want.mustArrive && delivered[BetKey(want.bet)] == 0) missing += " " + BetKey(want.bet);
  }
  if (missing.empty()) return;
  std::string claim;
  if (run.exitCode == 0) claim = "exit 0";
  if (Has(run.finalScreen, "No Bets Made"))
    claim += (claim.empty() ? "" : ", ") + std::string("\"No Bets Made\"");
  if (Has(run.finalScreen, "To The BBS To Enter Your Bets")) {
    claim += (claim.empty() ? "" : ", ") + std::string("the upload screen");
  }
  if (claim.empty()) return;
  ++result.falseSuccess;
  result.verdict += "the faulted run ended with " + claim + " without delivering" + missing + "\n";
}

// Here strace is the command to start the program under or to attach to it; while it is empty the
// program runs alone. problem tells of a set-up that failed, whereas trouble during play comes
// back in the RunResult.
RunResult FaultedRun(const Scenario& scenario, const Installation& install, const FaultPlan& plan,
                     const std::string& tracePath, std::string& problem) {
  const std::string errorLog = install.root + "/stderr.log";
  std::vector<std::string> strace;
  if (plan.point == nullptr) {
    strace = {kStrace, "-f", "-o", plan.recordPath};
    strace.insert(strace.end(), plan.recordOptions.begin(), plan.recordOptions.end());
  } else if (!ArmFault(install, *plan.point, plan.action, tracePath, strace)) {
    problem = "the fault could not be set up";
    return {};
  }
  TerminalSession session;
  RunPlan run;
  run.bets = scenario.faultedRunBets;
  bool started = false;
  if (scenario.fromConfirmation) {
    started = session.Start({install.Program()}, ProgramEnvironment(install), errorLog);
    // Helper runs are counted from the same moment as the calls. The captured references stay
    // valid because PlayRun returns before this function does.
    run.atConfirmation = [&](TerminalSession& waiting) {
      StartCountingHelperRuns(install);
      if (!strace.empty() && !AttachStrace(waiting.Pid(), strace, errorLog)) {
        problem = "strace did not attach";
      }
    };
  } else {
    StartCountingHelperRuns(install);
    std::vector<std::string> args = strace;
    if (!args.empty()) {
      args.insert(args.begin() + 1, "-D");  // the program keeps the terminal's child's id
      args.emplace_back("--");
    }
    args.push_back(install.Program());
    started = session.Start(args, ProgramEnvironment(install), errorLog);
  }
  if (!started) {
    problem = "the program could not be started";
    return {};
  }
  return PlayRun(session, run);
}

}  // namespace

// Up to three runs: the first places a bet, the later ones have none to place and go straight to
// leaving the menu. expected is a copy so that the first run's bet can join it; unless
// acknowledged, that bet may arrive but need not.
void FinishAndJudge(const Scenario& scenario, const Installation& install,
                    std::vector<Expected> expected, PointResult& result) {
  RunResult last;
  for (int run = 0; run < 3; ++run) {
    TerminalSession session;
    RunPlan plan;
    if (run == 0) plan.bets = {scenario.afterwards};
    if (!session.Start({install.Program()}, ProgramEnvironment(install),
                       install.root + "/stderr.log")) {
      result.problem = "a later run could not be started";
      return;
    }
    last = PlayRun(session, plan);
    ReapOrphans();
    if (run == 0) {
      const bool acknowledged = !last.acknowledged.empty();
      expected.push_back({scenario.afterwards, acknowledged});
      if (!acknowledged && result.problem.empty()) {
        result.problem = "the next run did not take its bet: " + last.problem;
      }
    }
    if (last.problem.empty() && (last.exitCode == 0 || last.exitCode == 2)) break;
    // The first problem is the one kept, and a later success does not clear it: exit 1 in the
    // first run is still reported when the second ends with 0.
    if (result.problem.empty()) {
      result.problem = "a later run did not finish (exit " + std::to_string(last.exitCode) +
                       (last.problem.empty() ? "" : ", " + last.problem) + ")";
    }
  }
  Judge(expected, UploadedBets(install, last.keptPackets), result);
  result.messages += Joined("last run", last.messages);
}

PointResult RunPoint(const Scenario& scenario, const Installation& from, const std::string& root,
                     const FaultPlan& plan, bool keepFaulted) {
  PointResult result;
  Installation install;
  if (!CopyInstallation(from, root, install)) {
    result.problem = "the installation could not be copied";
    return result;
  }
  const std::string tracePath = root + "/fault.trace";
  std::string problem;
  const RunResult faulted = FaultedRun(scenario, install, plan, tracePath, problem);
  ReapOrphans();
  if (keepFaulted) {
    Installation asFaulted;
    CopyInstallation(install, root + ".faulted", asFaulted);
  }
  result.reached = plan.point != nullptr && FaultReached(tracePath, plan.action);
  // Both texts must stay equal to those PlayRun sets. A hang goes into the verdict; other trouble
  // becomes the point's problem, unless the run was ended by the SIGKILL it was meant to get.
  const bool hung = faulted.problem == "the program did not end" ||
                    faulted.problem == "no key wait and no end within the time";
  if (hung) {
    ++result.hangs;
    result.verdict += "the faulted run hung: " + faulted.problem + "\n";
  } else if (!problem.empty() ||
             (!faulted.problem.empty() && (!faulted.killed || plan.action != "signal=KILL"))) {
    result.problem = "faulted run: " + (problem.empty() ? faulted.problem : problem);
  }

  std::vector<Expected> expected;
  for (const StraightBet& bet : scenario.earlier) expected.push_back({bet, true});
  for (size_t k = 0; k < scenario.faultedRunBets.size(); ++k) {
    const StraightBet& bet = scenario.faultedRunBets[k];
    bool answered = false;
    bool acknowledged = false;
    for (const size_t a : faulted.answered) answered = answered || a == k;
    for (const size_t a : faulted.acknowledged) acknowledged = acknowledged || a == k;
    // A typed "Y" makes the bet due if its next question came or if BetOnDisk finds it, which must
    // be asked before later runs change the folders.
    if (answered) expected.push_back({bet, acknowledged || BetOnDisk(install, bet)});
  }
  // Also before the clean runs, since a bet they deliver would hide a false claim.
  if (!hung) JudgeClaims(faulted, install, expected, result);
  result.messages = Joined("faulted run", faulted.messages);
  FinishAndJudge(scenario, install, expected, result);
  return result;
}

// Six values on the first line, problem on the second, verdict up to a line "--", then messages. A
// line break inside problem would push its rest into verdict on reading.
void WriteResult(const std::string& path, const PointResult& result) {
  std::ofstream out(path);
  out << result.reached << ' ' << result.lost << ' ' << result.duplicated << ' ' << result.unplaced
      << ' ' << result.falseSuccess << ' ' << result.hangs << '\n'
      << result.problem << '\n'
      << result.verdict << "--\n"
      << result.messages;
}

bool ReadResult(const std::string& path, PointResult& result) {
  std::ifstream in(path);
  if (!(in >> result.reached >> result.lost >> result.duplicated >> result.unplaced >>
        result.falseSuccess >> result.hangs)) {
    return false;
  }
  std::string line;
  // Takes the line break that >> left behind the counts; without this, problem would be read as
  // empty.
  std::getline(in, line);
  std::getline(in, result.problem);
  while (std::getline(in, line) && line != "--") result.verdict += line + "\n";
  while (std::getline(in, line)) result.messages += line + "\n";
  return true;
}
