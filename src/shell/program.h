// The whole run: start-up, unpacking, the menu loop and the end of the run. Returns the
// program's exit code; the console backend must be installed first.
#pragma once

#include "shell/run_state.h"

int RunProgram(RunState& run);
