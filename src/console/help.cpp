/*
 * Shows a help window over whatever is on the screen and puts the screen back when it closes. A
 * HelpScope makes its topic current and registers the F1 work, which opens ShowHelp for the topic
 * that is current when the key is pressed. ShowHelp fetches the lines once, then draws frame and
 * page again before each key; the keys move the first shown line.
 */
#include "console/help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/window.h"
#include "services/colours.h"
#include "services/screen.h"

namespace {

HelpTopic currentTopic = HelpTopic::kAnyKey;

// Inside the box: rows 4 to 20, columns 7 to 74; the frame one cell around it. Row 25 stays
// free, for a terminal that shows 24 rows.
constexpr int kTop = 4;
constexpr int kBottom = 20;
constexpr int kLeft = 7;
constexpr int kRight = 74;
constexpr int kRowsShown = kBottom - kTop + 1;

// first must lie between 0 and ShowHelp's lastFirst, which the clamping there ensures. Rows past
// the last line are still written, as blanks, to cover what stood there before.
void DrawPage(const std::vector<std::string>& lines, int first) {
  const uint8_t text = MakeAttr(kBrightWhite, kBlue);
  for (int row = 0; row < kRowsShown; ++row) {
    const size_t index = static_cast<size_t>(first) + static_cast<size_t>(row);
    std::string line = index < lines.size() ? lines[index] : std::string();
    // The box is 74 - 7 + 1 = 68 columns wide, less a blank on either side: 66 for text. resize
    // also cuts, so a longer help line loses its end.
    line.resize(static_cast<size_t>(kRight - kLeft + 1) - 2, ' ');
    WriteAt(" " + line + " ", kTop + row, kLeft, text);
  }
  const uint8_t frame = MakeAttr(kLightCyan, kBlue);
  const bool scrolls = static_cast<int>(lines.size()) > kRowsShown;
  std::string hint =
      scrolls ? " Up/Down/PgUp/PgDn Scroll  Esc Or F1 Closes " : " Esc Or F1 Closes ";
  WriteAt(hint, kBottom + 1, kRight - static_cast<int>(hint.size()), frame);
  if (scrolls) {
    const int last = std::min(first + kRowsShown, static_cast<int>(lines.size()));
    const std::string place = " " + std::to_string(first + 1) + "-" + std::to_string(last) +
                              " Of " + std::to_string(lines.size()) + " ";
    WriteAt(place, kBottom + 1, kLeft + 1, frame);
  }
}

// Draws the bottom frame again, so that an older hint leaves nothing behind.
void DrawWindow(HelpTopic topic) {
  WINDMAN(kTop, kLeft, kBottom, kRight, 1, kLightCyan, kBlue, 0, 0, kBrightWhite,
          " Help : " + std::string(HelpTitle(topic)) + " ");
}

void ShowHelpOnF1() { ShowHelp(currentTopic); }

}  // namespace

HelpScope::HelpScope(HelpTopic topic) : outer(currentTopic) {
  currentTopic = topic;
  SetHelpKeyWork(ShowHelpOnF1);
}

// Scopes must end in the reverse of the order they began, or a topic already left becomes current
// again. The F1 work stays registered.
HelpScope::~HelpScope() { currentTopic = outer; }

HelpTopic CurrentHelpTopic() { return currentTopic; }

void ShowHelp(HelpTopic topic) {
  ScreenBuffer saved;
  SaveScreen(saved);
  const int row = CursorRow();
  const int col = CursorCol();
  const int foreground = CurrentForeground();
  const int background = CurrentBackground();
  const bool cursorShown = CursorShown();
  ShowCursor(false);

  const std::vector<std::string> lines = HelpLines(topic);
  // 35 lines give 35 - 17 = 18: PgDn goes from 0 to 17, then stops at 18. A text that fits gives 0
  // and cannot scroll.
  const int lastFirst = std::max(0, static_cast<int>(lines.size()) - kRowsShown);
  int first = 0;
  for (;;) {
    DrawWindow(topic);
    DrawPage(lines, first);
    const Key key = WaitKey();
    if (key == kKeyEscape || key == ExtendedKey(ScanCode::kF1)) break;
    if (key == ExtendedKey(ScanCode::kUp)) first = std::max(first - 1, 0);
    if (key == ExtendedKey(ScanCode::kDown)) first = std::min(first + 1, lastFirst);
    if (key == ExtendedKey(ScanCode::kPageUp)) first = std::max(first - kRowsShown, 0);
    if (key == ExtendedKey(ScanCode::kPageDown)) first = std::min(first + kRowsShown, lastFirst);
    if (key == ExtendedKey(ScanCode::kHome)) first = 0;
    if (key == ExtendedKey(ScanCode::kEnd)) first = lastFirst;
  }

  RestoreScreen(saved);
  SetColour(foreground, background);
  Locate(row, col);
  ShowCursor(cursorShown);
  PresentScreen();
}
