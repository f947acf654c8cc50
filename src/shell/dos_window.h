// The framed command window in which the archiver runs.
#pragma once

#include <string_view>

// Runs the command line with its output confined to the window and returns its exit code
// (0 for success); the screen is given back as it was.
int RunInDosWindow(std::string_view command, std::string_view title);
