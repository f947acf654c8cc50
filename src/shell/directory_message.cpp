/*
 * Ends the program with a coloured message, on request or when a directory proves to be a sport's
 * work directory.
 */
#include "shell/directory_message.h"

#include "services/colours.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/run_state.h"

void EndIfWorkDirectory(const RunState& run, std::string_view dir, std::string_view message) {
  // The first match ends the program, so later slots are not compared.
  for (const SportSlot& slot : run.sports) {
    if (SameDirectory(dir, slot.workDir)) EndWithDirectoryMessage(message);
  }
}

void EndWithDirectoryMessage(std::string_view message) {
  SetColour(kLightMagenta, kBlack);
  PrintLine(message);
  EndProgram(kExitFailure);
}
