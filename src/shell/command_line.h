// The command line. The program takes no arguments but --help and --version, and answers any
// argument before it touches the terminal or a file.
#pragma once

#include <optional>

// The status of a command line that the program does not take (EX_USAGE of sysexits.h).
constexpr int kExitUsage = 64;
// The status when the answer cannot be written (EX_IOERR of sysexits.h).
constexpr int kExitOutputError = 74;

// Nothing for a start without arguments. Otherwise the answer has been written, the usage or
// the version on standard output (status 0; kExitOutputError when it cannot be written), or
// the mistake and the usage on standard error
// (status kExitUsage), and the result is the status to end with.
std::optional<int> AnswerCommandLine(int argc, const char* const argv[]);
