// Runs a program by its file and argument list in a pseudo-terminal: nothing reads the
// arguments on the way, so none needs quoting. Its output goes through the console
// (ConsoleWrite), so an active console window confines it, and is shown as it arrives (output
// that comes in quick succession in one update).
#pragma once

#include <string>
#include <vector>

#include "platform/child_process.h"

// A program to run: its file and the arguments that follow its name.
struct ChildCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// Returns the program's exit code: 0 on success; non-zero also when it could not be started
// or was ended by a signal. With lastLine given, it receives the last line that was not empty
// of what the program wrote (at most 200 bytes of it, without the line end), so that a reason
// the program gave can be shown after its output is gone from the screen.
int RunChildProgram(const ChildCommand& command, std::string* lastLine = nullptr);

// The same in two steps, so that a program can work while the output of an earlier one is
// shown: the start runs the program, its output waiting (false when it could not be started;
// the finish then gives 127); the finish shows the output as it comes and returns as above.
bool StartChildProgram(const ChildCommand& command, StartedChild& started);
int FinishChildProgram(StartedChild& started, std::string* lastLine = nullptr);
