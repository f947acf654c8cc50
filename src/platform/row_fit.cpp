#include "platform/row_fit.h"

#include <algorithm>

#include "platform/cp437.h"

namespace {

bool IsBlankGlyph(uint8_t ch) {
  const char32_t glyph = Cp437ToUnicode(ch);
  return glyph == U' ' || glyph == 0xA0;
}

bool RowIsBlank(const Cell* row) {
  const int background = row[0].attr & 0x70;
  for (int col = 0; col < kScreenCols; ++col) {
    if (!IsBlankGlyph(row[col].ch) || (row[col].attr & 0x70) != background) return false;
  }
  return true;
}

}  // namespace

int RowLeftOut(const Cell* cells, int cursorRow, int terminalRows) {
  if (terminalRows != kFewestShownRows) return -1;
  for (int row = kScreenRows - 1; row >= 0; --row) {
    if (row == cursorRow - 1) continue;
    if (RowIsBlank(cells + row * kScreenCols)) return row;
  }
  return cursorRow == 1 ? 1 : 0;
}

int ShownRow(int screenRow, int rowLeftOut) {
  if (rowLeftOut < 0 || screenRow < rowLeftOut) return screenRow;
  return screenRow > rowLeftOut ? screenRow - 1 : std::min(screenRow, kFewestShownRows - 1);
}

void FitRows(const Cell* cells, int rowLeftOut, Cell* shown) {
  int to = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    if (row == rowLeftOut) continue;
    std::copy(cells + row * kScreenCols, cells + (row + 1) * kScreenCols, shown + to * kScreenCols);
    ++to;
  }
  for (; to < kScreenRows; ++to)
    std::fill(shown + to * kScreenCols, shown + (to + 1) * kScreenCols, Cell{});
}
