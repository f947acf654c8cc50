// What the console backends of every system keep and work out alike: the screen the program
// last presented, the keys decoded and not yet read, and the part of a screen that still shows
// something once the program's own screen is gone.
#pragma once

#include <deque>
#include <string>

#include "platform/console_backend.h"

constexpr int kFrameCells = kScreenRows * kScreenCols;

// The cells and the cursor as the program last presented them.
struct ConsoleFrame {
  Cell cells[kFrameCells];
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorShown = true;
  int cursorStartLine = 6;
};

// Keeps what a backend's present was given.
void KeepConsoleFrame(ConsoleFrame& frame, const Cell* cells, int cursorRow, int cursorCol,
                      bool cursorShown, int cursorStartLine);

// The key that a read answers: Escape once the keys have ended, else the oldest of the keys
// decoded and not yet read. False when the keys go on and none is waiting.
bool TakeWaitingKey(std::deque<Key>& keys, bool keysEnded, Key& key);

// A cell that shows nothing once the program's screen is gone: a blank on black.
bool ShowsNothing(Cell cell);

// The rows of a screen from the first to the last that shows something, and in each row the
// last column that does; all -1 where nothing shows.
struct ShowingPart {
  int firstRow = -1;
  int lastRow = -1;
  int lastCol[kScreenRows];
};
ShowingPart PartShowing(const Cell* cells);
