/*
 * Turns one parsed control sequence into a new cursor position that stays on the screen.
 */
#include "support/cursor_motion.h"

#include <algorithm>

bool MoveCursor(char final, const std::vector<int>& params, int rows, int cols, int& row,
                int& col) {
  // A missing or zero parameter counts as 1. Sequences count from 1 and row and col from 0, so
  // 5;10H gives row 4, col 9.
  const int count = std::max(params.empty() ? 0 : params[0], 1);
  switch (final) {
    case 'H':
    case 'f':
      row = count - 1;
      col = (params.size() > 1 ? std::max(params[1], 1) : 1) - 1;
      break;
    case 'G': col = count - 1; break;
    case 'd': row = count - 1; break;
    case 'C': col += count; break;
    case 'D': col -= count; break;
    case 'A': row -= count; break;
    case 'B': row += count; break;
    default: return false;
  }
  row = std::clamp(row, 0, rows - 1);
  col = std::clamp(col, 0, cols - 1);
  return true;
}
