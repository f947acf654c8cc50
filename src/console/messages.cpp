/*
 * Shows one-line notices and waits for a key. CenterMessage and PressAnyKey print with the current
 * colours and cursor, while BlankRows writes its cells by row and column.
 */
#include "console/messages.h"

#include <algorithm>
#include <string>

#include "console/field_input.h"
#include "services/colours.h"
#include "services/screen.h"

void CenterMessage(std::string_view text, int row) {
  if (row == 0) {
    PrintLine();
  } else {
    Locate(row, 1);
  }
  SetColour(kLightMagenta, kBlack);
  // A 21-character text on the 80-column screen gets 59 / 2 = 29 blanks; the odd column falls to
  // the right.
  const int length = static_cast<int>(text.size());
  // A text of 80 characters or more starts in column 1 and wraps as printed.
  if (length < kScreenCols) PrintBlanks((kScreenCols - length) / 2);
  PrintLine(text);
}

void BlankRows(int first, int last) {
  for (int row = std::max(first, 1); row <= std::min(last, kScreenRows); ++row) {
    WriteAt(std::string(kScreenCols, ' '), row, 1, MakeAttr(kLightMagenta, kBlack));
  }
}

void PressAnyKey() {
  PrintBlanks(26);
  ShowPrompt("Press [Any Key] To Continue ", "Y");
  WaitKey();
}
