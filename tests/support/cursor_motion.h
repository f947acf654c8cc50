// The cursor motions among the control sequences that the program sends for
// TERM=xterm-256color, as the tests' small terminals follow them: ESC [ row ; col H (or f), and
// G, d, C, D, A, B with a count. Needs no test framework: the kill sweep's terminal uses it too.
#pragma once

#include <vector>

// Moves the cursor (row and col from 0) for the sequence ESC [ params final, kept on a screen
// of rows x cols. False, the cursor where it was, for a final that is no motion.
bool MoveCursor(char final, const std::vector<int>& params, int rows, int cols, int& row, int& col);
