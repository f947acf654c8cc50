// The command line. The program takes no arguments but --help, --version and --demo (with
// --date), and answers any argument before it touches the terminal or a file.
#pragma once

#include <optional>
#include <string>

// The status of a command line that the program does not take (EX_USAGE of sysexits.h).
constexpr int kExitUsage = 64;
// The status when the answer cannot be written (EX_IOERR of sysexits.h).
constexpr int kExitOutputError = 74;

struct CommandLine {
  // Set when the answer has been written, the usage or the version on standard output
  // (status 0; kExitOutputError when it cannot be written), or the mistake and the usage on
  // standard error (status kExitUsage): the status to end with.
  std::optional<int> answered;
  // --demo: a run on a sample season of its own; demoDate "YYYY-MM-DD", empty for today.
  bool demo = false;
  std::string demoDate;
};

CommandLine AnswerCommandLine(int argc, const char* const argv[]);
