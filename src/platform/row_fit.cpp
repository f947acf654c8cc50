#include "platform/row_fit.h"

#include <algorithm>
#include <cstddef>

#include "platform/cp437.h"

namespace {

constexpr uint8_t kBackgroundBits = 0x70;

const Cell* RowOf(const Cell* cells, int row) {
  return cells + static_cast<ptrdiff_t>(row) * kScreenCols;
}

Cell* RowOf(Cell* cells, int row) { return cells + static_cast<ptrdiff_t>(row) * kScreenCols; }

bool IsBlankGlyph(uint8_t ch) {
  const char32_t glyph = Cp437ToUnicode(ch);
  return glyph == U' ' || glyph == 0xA0;
}

bool RowIsBlank(const Cell* row) {
  const int background = row[0].attr & kBackgroundBits;
  return std::all_of(row, row + kScreenCols, [background](Cell cell) {
    return IsBlankGlyph(cell.ch) && (cell.attr & kBackgroundBits) == background;
  });
}

}  // namespace

int RowLeftOut(const Cell* cells, int cursorRow, int terminalRows) {
  if (terminalRows != kFewestShownRows) return -1;
  for (int row = kScreenRows - 1; row >= 0; --row) {
    if (row == cursorRow - 1) continue;
    if (RowIsBlank(RowOf(cells, row))) return row;
  }
  return cursorRow == 1 ? 1 : 0;
}

int ShownRow(int screenRow, int rowLeftOut) {
  if (rowLeftOut < 0 || screenRow < rowLeftOut) return screenRow;
  return screenRow > rowLeftOut ? screenRow - 1 : std::min(screenRow, kFewestShownRows - 1);
}

int ScreenRowShownAt(int terminalRow, int rowLeftOut) {
  if (rowLeftOut < 0 || terminalRow < rowLeftOut) return terminalRow;
  return terminalRow + 1;
}

void FitRows(const Cell* cells, int rowLeftOut, Cell* shown) {
  int to = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    if (row == rowLeftOut) continue;
    std::copy(RowOf(cells, row), RowOf(cells, row + 1), RowOf(shown, to));
    ++to;
  }
  for (; to < kScreenRows; ++to) std::fill(RowOf(shown, to), RowOf(shown, to + 1), Cell{});
}
