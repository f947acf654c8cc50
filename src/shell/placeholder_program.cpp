// Placeholder until the program shell lands.
#include "shell/program.h"

int RunProgram() { return 0; }
