// Runs a command line through /bin/sh in a pseudo-terminal; its output goes through the
// console (ConsoleWrite), so an active console window confines it, and is shown as it arrives.
#pragma once

#include <string>
#include <string_view>

// Returns the command's exit code: 0 on success; non-zero also when it could not be started
// or was ended by a signal. With lastLine given, it receives the last line that was not empty
// of what the command wrote (at most 200 bytes of it, without the line end), so that a reason
// the program gave can be shown after its output is gone from the screen.
int RunChildProgram(std::string_view commandLine, std::string* lastLine = nullptr);
