// A sweep: each chosen scenario run once under strace -f to record its calls, then once for
// every fault at every recorded point (sampled where a call has too many occurrences), in
// parallel, each point followed by clean runs; then the counts, scenario by scenario.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fault_points.h"

struct SweepSettings {
  std::string title;  // "Kill at every system call"
  std::string binDir;
  int jobs = 0;       // 0: the processors this may use, at most 8
  std::string only;   // scenario letters; empty: all
  bool keep = false;  // every run's folders stay
  int mostPerCall = 0;
  int offset = 0;
  std::string pointsNamed;  // only the points whose description holds this; empty: all
  // strace's inject actions at a point; none leaves the point out.
  std::function<std::vector<std::string>(const FaultPoint&)> actionsAt;
};

// Options every sweep takes, after BIN_DIR: --jobs N, --only LETTERS, --keep, --slow-looks,
// --most-per-call N, --offset N, --points-named TEXT (such as "the program, newfstatat no. 116",
// to run one point again). False on an unknown one.
bool ParseSweepOptions(int argc, char** argv, SweepSettings& settings);

// 0 when every scenario had points and none of them lost, doubled or invented a bet, claimed
// a success it had not, hung or went wrong.
int RunSweep(const SweepSettings& settings);
