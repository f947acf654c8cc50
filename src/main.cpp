/*
 * Takes a run from the command line to its exit code. An answered command line ends it before the
 * terminal is started, and a demo gets its folder and date first. RunProgram then does the work,
 * and the terminal is stopped before anything more is printed.
 */
#include <cstdio>
#include <exception>
#include <string>

#include "platform/terminal_console.h"
#include "shell/command_line.h"
#include "shell/demo.h"
#include "shell/program.h"
#include "shell/run_state.h"

int main(int argc, char* argv[]) {
  // Before the terminal and the program's folder are touched.
  const CommandLine line = AnswerCommandLine(argc, argv);
  if (line.answered) return *line.answered;
  std::string demoFolder;
  if (line.demo) {
    std::string problem;
    if (!PrepareDemoFolder(line.demoDate, demoFolder, problem)) {
      std::fprintf(stderr, "tallyroom: no demo: %s\n", problem.c_str());
      return 1;
    }
    DateTheDemo(line.demoDate);
  }
  if (!StartTerminalConsole()) return 1;
  int exitCode = 1;
  // The run state lives inside the try block, so it is destroyed before either path stops the
  // terminal.
  try {
    RunState run;
    run.demoFolder = demoFolder;
    exitCode = RunProgram(run);
  } catch (const std::exception& failure) {
    // The terminal is given back first, so that the message can be read.
    StopTerminalConsole();
    std::fprintf(stderr, "The Tallyroom stopped: %s\n", failure.what());
    KeepOwnWindowUntilRead();
    return 70;
  }
  StopTerminalConsole();
  if (line.demo) {
    std::printf("tallyroom: the demo's upload packets are in %s\n",
                DemoUploadFolder(demoFolder).c_str());
  }
  KeepOwnWindowUntilRead();
  return exitCode;
}
