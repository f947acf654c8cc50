// Runs a child program by its file and argument list (no command interpreter reads the
// arguments), its output in a pipe that the runner reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the runner does with the child's output bytes as they arrive: the console confinement
// of a child program. It is also called without bytes when the child has been quiet a moment.
using ChildOutputSink = void (*)(std::string_view bytes);

// Runs the program file with the arguments (the program's name first; the program's path when
// there are none), passing its output on as it arrives. Returns the program's exit code: 0 on
// success; 127 when it could not be started, 128 + the signal's number when one ended it.
int RunChildProcess(std::string_view program, const std::vector<std::string>& arguments,
                    ChildOutputSink passOutput);

// A child started ahead of the time its output is passed on: its output waits in its pipe
// (and the child with it, once the pipe is full).
struct StartedChild {
  int process = -1;  // -1: none
  int output = -1;
  std::string program;  // where the system runs the child only when its output is wanted
  std::vector<std::string> arguments;
};
// Starts the program as RunChildProcess does, without passing its output on yet; false
// (nothing started) when it cannot be started.
bool StartChildProcess(std::string_view program, const std::vector<std::string>& arguments,
                       StartedChild& child);
// Passes the started child's output on until it has ended and returns its exit code, as
// RunChildProcess does (127 for a child that was not started).
int FinishChildProcess(StartedChild& child, ChildOutputSink passOutput);
// Ends a started child whose output is not wanted any more, and waits for its end.
void AbandonChildProcess(StartedChild& child);
