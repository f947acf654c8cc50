// kill_sweep BIN_DIR [--jobs N] [--only LETTERS] [--keep] [--slow-looks] [--most-per-call N]
//                    [--offset N] [--points-named TEXT]
//   --jobs: points at a time (default: the processors this may use, at most 8); --only: the
//   scenarios by letter; --keep: every run's folders stay, and beside each the folders as the
//   kill left them (NAME.faulted); --slow-looks: the player takes its time over each look at
//   whether the program waits for a key, as on a loaded machine (it must still answer each
//   question once); --most-per-call: a call with more occurrences in one process is sampled
//   with a stride, from --offset.
//
// A confirmed bet reaches the board exactly once, whatever stops the program or its helpers.
// Each scenario is run once under strace -f to list the system calls of the program and of
// each run of kvzip and kvunzip; then, for every one of them, the scenario is run again with
// strace killing that process (SIGKILL) at that call, and clean runs follow until one
// finishes. The upload packets it leaves (and any packet the last run says it kept) must hold
// every confirmed bet exactly once and no bet that was never confirmed.
//
// A bet whose "Y" was typed counts as confirmed once its place-another question appeared or
// once the program stored it anywhere in its folders; before that a kill may take it along.
#include <cstdio>

#include "sweep.h"

int main(int argc, char** argv) {
  SweepSettings settings;
  settings.title = "Kill at every system call";
  settings.actionsAt = [](const FaultPoint&) { return std::vector<std::string>{"signal=KILL"}; };
  if (!ParseSweepOptions(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: kill_sweep BIN_DIR [--jobs N] [--only LETTERS] [--keep] [--slow-looks] "
                 "[--most-per-call N] [--offset N] [--points-named TEXT]\n");
    return 2;
  }
  return RunSweep(settings);
}
