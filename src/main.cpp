#include <cstdio>
#include <exception>
#include <optional>

#include "platform/terminal_console.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char* argv[]) {
  // Before the terminal and the program's folder are touched.
  if (const std::optional<int> answered = AnswerCommandLine(argc, argv)) return *answered;
  if (!StartTerminalConsole()) return 1;
  int exitCode = 1;
  try {
    RunState run;
    exitCode = RunProgram(run);
  } catch (const std::exception& failure) {
    // The terminal is given back first, so that the message can be read.
    StopTerminalConsole();
    std::fprintf(stderr, "The Tallyroom stopped: %s\n", failure.what());
    return 70;
  }
  StopTerminalConsole();
  return exitCode;
}
