// The framed command window in which the archiver runs.
#pragma once

#include <string>
#include <string_view>

#include "services/child_program.h"

// Runs the program with its output confined to the window and returns its exit code (0 for
// success); the screen is given back as it was. With lastLine given, it receives the last line
// the program wrote.
int RunInDosWindow(const ChildCommand& command, std::string_view title,
                   std::string* lastLine = nullptr);
// The same for a program started earlier (StartChildProgram): its output so far, and the rest
// as it comes. With showRestored false the screen is given back without being shown, for a
// window that comes at once after this one.
int ShowInDosWindow(StartedChild& started, std::string_view title, std::string* lastLine = nullptr,
                    bool showRestored = true);

// The reason an archiver helper gave for failing: its last line reads PROGRAM ": " REASON.
// The reason as one screen line (printable characters only, at most 78 of them); empty when
// the line is not in that form.
std::string ArchiverReason(std::string_view lastLine, std::string_view program);
