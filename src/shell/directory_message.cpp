#include "shell/directory_message.h"

#include "services/failure.h"
#include "services/screen.h"

void EndWithDirectoryMessage(std::string_view message) {
  SetColour(13, 0);
  PrintLine(message);
  EndProgram(1);
}
