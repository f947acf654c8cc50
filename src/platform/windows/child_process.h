// Child programs on Windows, run by their file and argument list: no command interpreter reads
// the arguments, and the command line is written so that the child's C runtime splits it back
// into exactly these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"

// The command line (UTF-16) that a child splits into the arguments (UTF-8, the program's name
// first): each in double quotes when it is empty or holds a blank or a quote, with the
// backslashes before a quote and before the closing quote doubled. False when an argument is
// not UTF-8 or holds a NUL.
bool CommandLineOf(const std::vector<std::string>& arguments, std::wstring& commandLine);
// Runs the program file with the arguments (the program's name first), its standard output and
// error on one pipe passed on as the bytes arrive, its input the NUL device, in a job that ends
// whatever it started when the runner is done. Returns the program's exit code; 127 when it
// could not be started.
int RunChildProcess(std::string_view program, const std::vector<std::string>& arguments,
                    ChildOutputSink passOutput);
