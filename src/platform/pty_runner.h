// Runs a command line through /bin/sh in a pseudo-terminal of the console's size.
#pragma once

#include <string_view>

// What the runner does with the child's output bytes as they arrive: the console confinement
// of a child program.
using ChildOutputSink = void (*)(std::string_view bytes);

// Returns the command's exit code: 0 on success; non-zero also when it could not be started
// or was ended by a signal.
int RunInPseudoTerminal(std::string_view commandLine, ChildOutputSink passOutput);
