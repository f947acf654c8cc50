// The questions of a first start: where the download packets are found and where the upload
// packets go.
#pragma once

#include <string>

#include "shell/run_state.h"

// Asks for both directories, checks them and writes KAVEL.CFG; ends the program when one of
// them does not exist.
void ConfigScreen(RunState& run);
// A directory answer holds up to this many characters.
constexpr int kDirectoryAnswerLength = 255;
// The field of a directory answer: it keeps the case in which it was typed (directory names
// on Linux are case-sensitive), scrolls within the columns left on the row and finishes only
// on Enter or Esc.
std::string ReadDirectoryField();
// The answer as the clean absolute path to store: a leading "~" or "~/" stands for the home
// folder, and any other relative answer names a path from the folder the program was started
// in; "." steps, doubled separators and a trailing one (as tab completion leaves it) are
// dropped. An empty answer stays empty; without a home folder "~" is an ordinary name.
std::string DirectoryFromAnswer(const std::string& answer);
