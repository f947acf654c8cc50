// The end of the run: the upload packets of the bets placed and the final screen.
#pragma once

#include "shell/run_state.h"

// What ended the run besides the player's Escape. Whatever it is, the bets already placed are
// packed first; the failure is shown once.
struct RunEnding {
  bool failureShown = false;  // the error handler's failure was shown where it happened
  int failure = 0;            // a failure met while packing, shown before the final screen
  int dataSport = 0;  // the number (SportNumber) of a sport whose KAVEL.DAT is missing or invalid
  bool dataInvalid = false;
  bool Any() const { return failureShown || failure != 0 || dataSport != 0; }
};

// Builds the upload packet of every available sport, shows what to upload and ends the program
// (exit code 1 when something ended the run or a packet did not reach the upload directory).
// A problem with a packet stays on the screen until a key is pressed.
[[noreturn]] void EndOfRun(RunState& run, RunEnding ending = {});
