// The whole run: start-up, unpacking, the menu loop and the end of the run. Returns the
// program's exit code; the console backend must be installed first.
#pragma once

#include <string_view>

// With a demo folder (shell/demo.h), the run keeps KAVEL.CFG and the work directories there
// instead of in the program's folder.
int RunProgram(std::string_view demoFolder = {});
