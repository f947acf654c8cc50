// Runs a command line through /bin/sh in a pseudo-terminal; its output goes through the
// console (ConsoleWrite), so an active console window confines it, and is shown as it arrives.
#pragma once

#include <string_view>

// Returns the command's exit code: 0 on success; non-zero also when it could not be started
// or was ended by a signal.
int RunChildProgram(std::string_view commandLine);
