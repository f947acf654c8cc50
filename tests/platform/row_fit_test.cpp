// Which row a terminal of 24 rows leaves out of the 25, and how the rest move up.
#include "platform/row_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A screen from one text a row: "" a blank row on black, "~" a blank row on blue, anything
// else that text on black.
std::vector<Cell> Screen(const std::vector<std::string>& rows) {
  std::vector<Cell> cells(kScreenRows * kScreenCols);
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t col = 0; col < rows[row].size() && col < kScreenCols; ++col) {
      Cell& cell = cells[row * kScreenCols + col];
      // The attribute 0x1F covers the whole row while the characters stay at their default, so the
      // row differs from "" in colour alone. One pass does it, hence the break.
      if (rows[row] == "~") {
        for (int c = 0; c < kScreenCols; ++c) cells[row * kScreenCols + c].attr = 0x1F;
        break;
      }
      cell.ch = static_cast<uint8_t>(rows[row][col]);
    }
  }
  return cells;
}

// Each row has text, so a screen has no blank row until With puts one in.
std::vector<std::string> Full(int rows) {
  std::vector<std::string> texts;
  for (int row = 1; row <= rows; ++row) texts.push_back("line " + std::to_string(row));
  return texts;
}

// Works on its own copy and returns it, so calls can be nested to change several rows. The row is
// 1-based: row 12 changes element 11.
std::vector<std::string> With(std::vector<std::string> texts, int row, const std::string& text) {
  texts[static_cast<size_t>(row - 1)] = text;
  return texts;
}

}  // namespace

// The cursor row counts from 1 and the answer from 0. With rows 3 and 25 blank and the cursor on
// 25, row 25 must stay, so row 3 goes and the answer is 2. With no blank row the top one goes, or
// the second when the cursor is on the top.
TEST(RowFit, LeavesOutTheLowestBlankRowTheCursorIsNotOn) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    int cursorRow;  // 1-based; 0 for a hidden cursor
    int terminalRows;
    int leftOut;  // 0-based, -1 for none
  } cases[] = {
      {"25 rows show every row", With(Full(25), 25, ""), 25, 25, -1},
      {"a larger terminal too", With(Full(25), 25, ""), 25, 40, -1},
      {"the bottom row blank (the menu)", With(Full(25), 25, ""), 10, 24, 24},
      {"the cursor on the blank bottom row", With(With(Full(25), 25, ""), 3, ""), 25, 24, 2},
      {"a dialogue's empty line above its question", With(With(Full(25), 24, ""), 3, ""), 25, 24,
       23},
      {"a band of blanks in one colour is blank", With(Full(25), 12, "~"), 25, 24, 11},
      {"a row with one letter is not blank", With(Full(25), 12, "          x"), 25, 24, 0},
      {"no blank row: the top one goes", Full(25), 25, 24, 0},
      {"no blank row, the cursor on the top one", Full(25), 1, 24, 1},
      {"a hidden cursor does not keep a row", With(Full(25), 25, ""), 0, 24, 24},
  };
  for (const auto& c : cases) {
    const std::vector<Cell> cells = Screen(c.rows);
    EXPECT_EQ(RowLeftOut(cells.data(), c.cursorRow, c.terminalRows), c.leftOut) << c.name;
  }
}

TEST(RowFit, TheRowsUnderTheOneLeftOutMoveUp) {
  const std::vector<Cell> cells = Screen(With(Full(25), 6, ""));
  std::vector<Cell> shown(kScreenRows * kScreenCols);
  FitRows(cells.data(), 5, shown.data());
  for (int row = 0; row < kFewestShownRows; ++row) {
    const int from = row < 5 ? row : row + 1;
    EXPECT_EQ(shown[static_cast<size_t>(row * kScreenCols + 5)].ch,
              cells[static_cast<size_t>(from * kScreenCols + 5)].ch)
        << "terminal row " << row;
  }
  EXPECT_EQ(shown[static_cast<size_t>(24 * kScreenCols)].ch, ' ');
  // Rows above the one left out keep their place and those below move up one. The row left out
  // itself gives its own index, where the next row now stands, except at the bottom: 24 gives 23,
  // the last row shown.
  struct {
    int screenRow;
    int leftOut;
    int shownRow;
  } const rows[] = {{0, -1, 0},  {24, -1, 24}, {4, 5, 4},    {6, 5, 5},
                    {24, 5, 23}, {5, 5, 5},    {24, 24, 23}, {0, 0, 0}};
  for (const auto& r : rows)
    EXPECT_EQ(ShownRow(r.screenRow, r.leftOut), r.shownRow) << r.screenRow << " " << r.leftOut;
  // Back from every terminal row to the screen row it shows.
  for (const int leftOut : {-1, 0, 5, 24}) {
    for (int screenRow = 0; screenRow < kScreenRows; ++screenRow) {
      // The row left out has no way back: with 5 left out, rows 5 and 6 both give terminal row 5,
      // which shows row 6.
      if (screenRow == leftOut) continue;
      EXPECT_EQ(ScreenRowShownAt(ShownRow(screenRow, leftOut), leftOut), screenRow)
          << screenRow << " " << leftOut;
    }
  }
}
