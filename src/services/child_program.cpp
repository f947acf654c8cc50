#include "services/child_program.h"

#include "platform/pty_runner.h"
#include "services/screen.h"

namespace {

// The child's output goes through the console, so that an active console window confines it,
// and is shown as it arrives.
void ShowChildOutput(std::string_view bytes) {
  ConsoleWrite(bytes);
  PresentScreen();
}

}  // namespace

int RunChildProgram(std::string_view commandLine) {
  return RunInPseudoTerminal(commandLine, ShowChildOutput);
}
