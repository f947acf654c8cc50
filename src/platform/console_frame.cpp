/*
 * Copies a screen into a kept frame, hands out queued keys and finds the part of a screen that
 * shows something.
 */
#include "platform/console_frame.h"

#include <algorithm>
#include <utility>

void KeepConsoleFrame(ConsoleFrame& frame, const Cell* cells, int cursorRow, int cursorCol,
                      bool cursorShown, int cursorStartLine) {
  std::copy(cells, cells + kFrameCells, frame.cells);
  frame.cursorRow = cursorRow;
  frame.cursorCol = cursorCol;
  frame.cursorShown = cursorShown;
  frame.cursorStartLine = cursorStartLine;
}

bool TakeWaitingKey(std::deque<Key>& keys, bool keysEnded, Key& key) {
  // Tested before the queue, so keys still waiting are passed over once the keys have ended.
  if (keysEnded) {
    key = kKeyEscape;
    return true;
  }
  if (keys.empty()) return false;
  key = keys.front();
  keys.pop_front();
  return true;
}

// Bits 4 to 6 hold the background: a blank with 0x17 shows, one with 0x07 does not.
bool ShowsNothing(Cell cell) { return cell.ch == ' ' && ((cell.attr >> 4) & 7) == 0; }

ShowingPart PartShowing(const Cell* cells) {
  ShowingPart part;
  for (int row = 0; row < kScreenRows; ++row) {
    part.lastCol[row] = -1;
    for (int col = 0; col < kScreenCols; ++col)
      if (!ShowsNothing(cells[row * kScreenCols + col])) part.lastCol[row] = col;
    // A blank row keeps -1 and does not move the first or last row.
    if (part.lastCol[row] < 0) continue;
    if (part.firstRow < 0) part.firstRow = row;
    part.lastRow = row;
  }
  return part;
}
