#include "shell/directory_message.h"

#include "services/colours.h"
#include "services/failure.h"
#include "services/screen.h"

void EndWithDirectoryMessage(std::string_view message) {
  SetColour(kLightMagenta, kBlack);
  PrintLine(message);
  EndProgram(kExitFailure);
}
