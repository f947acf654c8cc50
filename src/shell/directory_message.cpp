/*
 * Ends the program with a coloured message over an unusable directory. The check compares with the
 * work directories in runState, which must be set before it is called.
 */
#include "shell/directory_message.h"

#include "services/colours.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/run_state.h"

void EndIfWorkDirectory(std::string_view dir, std::string_view message) {
  for (int s = 1; s <= kSportCount; ++s) {
    if (SameDirectory(dir, runState.sportWorkDir[s])) EndWithDirectoryMessage(message);
  }
}

void EndWithDirectoryMessage(std::string_view message) {
  SetColour(kLightMagenta, kBlack);
  PrintLine(message);
  EndProgram(kExitFailure);
}
