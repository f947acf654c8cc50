// One point of a sweep: a scenario's run with one fault in it (or none, its calls recorded),
// then clean runs until one finishes, and the verdict on the bets the upload packets hold.
#pragma once

#include <string>
#include <vector>

#include "fault_points.h"
#include "installation.h"
#include "scenarios.h"

struct PointResult {
  bool reached = false;  // the fault was put
  int lost = 0;
  int duplicated = 0;
  int unplaced = 0;      // bets never confirmed that an upload packet holds
  int falseSuccess = 0;  // the faulted run claimed an end it had not reached
  int hangs = 0;         // the faulted run did not end
  std::string problem;   // a run that went wrong, in one line
  std::string verdict;   // one line a lost, doubled or unknown bet, or a false success
  std::string messages;  // what the runs said, for a point that went wrong
};

// The fault of the faulted run: at a point, strace's inject action there; or no point, the
// run under strace -f with recordOptions writing to recordPath.
struct FaultPlan {
  const FaultPoint* point = nullptr;
  std::string action;
  std::vector<std::string> recordOptions;
  std::string recordPath;
};

// The scenario in a copy of from at root; keepFaulted leaves a copy of the folders as the
// faulted run left them at root + ".faulted".
PointResult RunPoint(const Scenario& scenario, const Installation& from, const std::string& root,
                     const FaultPlan& plan, bool keepFaulted);

// A bet the runs must deliver (mustArrive) or may (a bet answered but not yet confirmed):
// either way never more than once.
struct Expected {
  StraightBet bet;
  bool mustArrive;
};
// Clean runs in the installation until one finishes, the first placing the scenario's bet
// afterwards; then the verdict on expected and that bet.
void FinishAndJudge(const Scenario& scenario, const Installation& install,
                    std::vector<Expected> expected, PointResult& result);

void WriteResult(const std::string& path, const PointResult& result);
bool ReadResult(const std::string& path, PointResult& result);
