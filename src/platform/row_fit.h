// A terminal one row shorter than the screen shows 24 of its 25 rows: one row goes, chosen
// for each frame, so that nothing a player needs is hidden and the rows keep their order.
#pragma once

#include "platform/console_backend.h"

// The fewest rows the screen can be shown in.
constexpr int kFewestShownRows = kScreenRows - 1;

// The row (0-based) that a terminal of terminalRows rows leaves out, or -1 when every row is
// shown. Only a terminal of exactly kFewestShownRows rows leaves one out: a blank row (every
// cell a blank on one background) that the cursor is not on, the lowest of them; with none,
// the top row (the second when the cursor is on the top one), so that a dialogue that scrolls
// up from the bottom keeps its newest lines and its field in view. cursorRow is 1-based.
int RowLeftOut(const Cell* cells, int cursorRow, int terminalRows);

// The terminal row (0-based) that shows the screen row (0-based), with rowLeftOut left out
// (-1: none); the row left out itself answers the row that takes its place.
int ShownRow(int screenRow, int rowLeftOut);

// The screen row (0-based) that the terminal row (0-based) shows, with rowLeftOut left out
// (-1: none): where a mouse report on the terminal's row points on the screen.
int ScreenRowShownAt(int terminalRow, int rowLeftOut);

// The cells as the terminal shows them: the screen without the row left out, the rows under
// it moved up one; the freed bottom row is blank.
void FitRows(const Cell* cells, int rowLeftOut, Cell* shown);
