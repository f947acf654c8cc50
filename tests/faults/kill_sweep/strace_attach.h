// strace attached to a program already running: a fault sweep's tracer starts at a chosen key
// wait of the program, so that its counts start there.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

constexpr const char* kStrace = "/usr/bin/strace";

// Starts strace with the arguments on the program (its "-p" added), its output appended to the
// error log, and waits until it traces the program (or has already ended it); false when it
// did not attach within 10 seconds.
bool AttachStrace(pid_t program, std::vector<std::string> args, const std::string& errorLog);
