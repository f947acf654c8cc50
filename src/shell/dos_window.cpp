#include "shell/dos_window.h"

#include "console/window.h"
#include "services/colours.h"
#include "services/screen.h"

int RunInDosWindow(const ChildCommand& command, std::string_view title, std::string* lastLine) {
  StartedChild started;
  StartChildProgram(command, started);
  return ShowInDosWindow(started, title, lastLine);
}

int ShowInDosWindow(StartedChild& started, std::string_view title, std::string* lastLine,
                    bool showRestored) {
  ScreenBuffer saved;
  SaveScreen(saved);
  // The cursor and colours are given back too, so that messages after the window go below
  // what was shown before it rather than inside the window's rows.
  const int row = CursorRow();
  const int col = CursorCol();
  const int foreground = CurrentForeground();
  const int background = CurrentBackground();

  WindowParams window;
  window.top = 7;
  window.left = 5;
  window.bottom = 15;
  window.right = 75;
  window.frameStyle = 1;
  window.foreground = kLightCyan;
  window.background = kBlue;
  window.explode = 0;
  window.shadow = 0;
  window.titleColour = kBrightWhite;
  WINDMAN3(window, title);

  Locate(15, 6);
  ConsoleWindowOn(7, 6, 15, 74, 30);
  // Not shown yet: the window goes to the terminal with the program's first output (at once,
  // for a program that has already finished), or after a moment without any.
  const int status = FinishChildProgram(started, lastLine);
  ConsoleWindowOff();

  RestoreScreen(saved);
  SetColour(foreground, background);
  Locate(row, col);
  if (showRestored) PresentScreen();
  return status;
}

std::string ArchiverReason(std::string_view lastLine, std::string_view program) {
  constexpr size_t kReasonWidth = 78;
  const std::string prefix = std::string(program) + ": ";
  // A line shorter than the prefix compares unequal and gives an empty reason, as any other form
  // does.
  if (lastLine.substr(0, prefix.size()) != prefix) return {};
  std::string reason(lastLine.substr(prefix.size(), kReasonWidth));
  // The cast matters where char is signed: a high byte would be negative there.
  for (char& ch : reason)
    if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) >= 127) ch = '?';
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason;
}
