/*
 * Draws windows on a headless console and reads the character cells back, checking text, colour
 * and position. WINDMAN is given the interior as top, left, bottom and right, and the frame goes
 * one cell outside it: interior rows 7-15 give frame rows 6-16. The fixture starts a console
 * before each test, and tests that look beyond the window first clear the screen to a known
 * colour. The explosion test instead swaps in a backend whose pause hook inspects the screen while
 * a window is still growing.
 */
#include "console/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_backend.h"
#include "services/screen.h"
#include "testing/headless_console.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessConsole(); }
};

TEST_F(WindowTest, CommandWindowFrameAndTitle) {
  // The colour is set before the clear because the cleared cells take it; the checks outside the
  // frame below rely on finding 7 on 0 there.
  SetColour(7, 0);
  ClearScreen();
  Locate(3, 3);
  WINDMAN(7, 5, 15, 75, 1, 11, 1, 0, 0, 15, "Unpacking");
  const uint8_t frame = MakeAttr(11, 1);
  const uint8_t titleAttr = MakeAttr(15, 1);
  EXPECT_EQ(ScreenChar(6, 4), 218);
  EXPECT_EQ(ScreenChar(6, 76), 191);
  EXPECT_EQ(ScreenChar(16, 4), 192);
  EXPECT_EQ(ScreenChar(16, 76), 217);
  EXPECT_EQ(ScreenRowText(6).substr(4, 11), "[Unpacking]");
  // The title starts one column after the corner: "[" in column 5, nine letters in 6-14 and "]" in
  // 15. Only the letters take the title colour; the brackets keep the frame's.
  for (int col = 5; col <= 76; ++col)
    EXPECT_EQ(ScreenAttr(6, col), (col >= 6 && col <= 14) ? titleAttr : frame) << col;
  for (int col = 16; col <= 75; ++col) EXPECT_EQ(ScreenChar(6, col), 196) << col;
  for (int col = 5; col <= 75; ++col) EXPECT_EQ(ScreenChar(16, col), 196) << col;
  for (int row = 7; row <= 15; ++row) {
    EXPECT_EQ(ScreenChar(row, 4), 179);
    EXPECT_EQ(ScreenChar(row, 76), 179);
    EXPECT_EQ(ScreenAttr(row, 4), frame);
    for (int col = 5; col <= 75; ++col) {
      EXPECT_EQ(ScreenChar(row, col), ' ');
      EXPECT_EQ(ScreenAttr(row, col), frame);
    }
  }
  // Nothing outside the frame and no cursor or colour change.
  EXPECT_EQ(ScreenAttr(5, 4), MakeAttr(7, 0));
  EXPECT_EQ(ScreenAttr(17, 76), MakeAttr(7, 0));
  EXPECT_EQ(ScreenAttr(10, 77), MakeAttr(7, 0));
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 3);
  EXPECT_EQ(CurrentForeground(), 7);
}

TEST_F(WindowTest, FrameStyles) {
  struct Case {
    int16_t style;
    std::vector<uint8_t> chars;  // corners and edges: tl, top, tr, left, right, bl, bottom, br
  };
  // Styles 0 and 9 both give a frame of blanks, so a number without line characters still colours
  // its border cells.
  const std::vector<Case> cases = {
      {1, {218, 196, 191, 179, 179, 192, 196, 217}}, {2, {201, 205, 187, 186, 186, 200, 205, 188}},
      {3, {214, 196, 183, 186, 186, 211, 196, 189}}, {4, {213, 205, 184, 179, 179, 212, 205, 190}},
      {5, {220, 220, 220, 221, 222, 223, 223, 223}}, {0, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
      {9, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
  };
  for (const auto& c : cases) {
    ClearScreen();
    WINDMAN(3, 3, 5, 10, c.style, 14, 4, 0, 0, 15, "");
    const std::vector<uint8_t> seen = {ScreenChar(2, 2), ScreenChar(2, 6),  ScreenChar(2, 11),
                                       ScreenChar(4, 2), ScreenChar(4, 11), ScreenChar(6, 2),
                                       ScreenChar(6, 6), ScreenChar(6, 11)};
    EXPECT_EQ(seen, c.chars) << "style " << c.style;
    EXPECT_EQ(ScreenAttr(2, 2), MakeAttr(14, 4));
    EXPECT_EQ(ScreenAttr(6, 11), MakeAttr(14, 4));
  }
}

TEST_F(WindowTest, TitleCutAndBlankFrame) {
  WindowParams params;
  params.top = 3;
  params.left = 3;
  params.bottom = 4;
  params.right = 8;  // six columns: room for a title of four
  params.frameStyle = 0;
  params.foreground = 11;
  params.background = 1;
  WINDMAN3(params, "ABCDEFG");
  // Six interior columns less two brackets leave four letters, so "ABCDEFG" is cut to "ABCD". The
  // blanks on either side are the corners in columns 2 and 9.
  EXPECT_EQ(ScreenRowText(2).substr(1, 8), " [ABCD] ");
  EXPECT_EQ(ScreenAttr(2, 4), MakeAttr(15, 1));
  EXPECT_EQ(ScreenAttr(2, 8), MakeAttr(11, 1));
  // Fitting the title and the frame must leave the caller's parameters as they were.
  EXPECT_EQ(params.top, 3);
  EXPECT_EQ(params.right, 8);
  EXPECT_EQ(params.titleColour, 15);
}

TEST_F(WindowTest, Shadows) {
  const uint8_t base = MakeAttr(7, 0);
  // Interior rows 5-7, columns 10-20: frame rows 4-8, columns 9-21.
  struct Case {
    // Negative values recolour the cells under the shadow: -1 and -2 fall to the left and below in
    // attributes 0 and 8, -3 to the right and below in 8. The side strip is two columns wide and
    // starts one row below the frame's top.
    int16_t shadow;
    std::vector<std::pair<int, int>> shaded;  // cells given the shadow
    std::vector<std::pair<int, int>> clear;   // cells just beyond it
    uint8_t attr;
  };
  const std::vector<Case> cases = {
      {-1, {{5, 7}, {5, 8}, {8, 7}, {9, 7}, {9, 19}}, {{4, 7}, {5, 6}, {9, 20}, {5, 22}}, 0},
      {-2, {{5, 7}, {8, 8}, {9, 7}, {9, 19}}, {{4, 8}, {10, 7}, {9, 20}}, 8},
      {-3, {{5, 22}, {5, 23}, {8, 23}, {9, 11}, {9, 23}}, {{4, 22}, {9, 10}, {9, 24}, {5, 7}}, 8},
  };
  for (const auto& c : cases) {
    SetColour(7, 0);
    ClearScreen();
    WriteAt("X", 5, 7, base);
    WINDMAN(5, 10, 7, 20, 1, 15, 1, 0, c.shadow, 15, "");
    for (auto [row, col] : c.shaded)
      EXPECT_EQ(ScreenAttr(row, col), c.attr) << c.shadow << " " << row << "," << col;
    for (auto [row, col] : c.clear)
      EXPECT_EQ(ScreenAttr(row, col), base) << c.shadow << " " << row << "," << col;
    if (c.shadow != -3) {
      EXPECT_EQ(ScreenChar(5, 7), 'X');  // characters kept
    }
  }
  ClearScreen();
  // A positive shadow value is itself the attribute, and here the shadow cells are filled with
  // character B0 instead of keeping their text.
  WINDMAN(5, 10, 7, 20, 1, 15, 1, 0, 0x78, 15, "");
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(ScreenRowText(row).substr(6, 2), "\xB0\xB0");
    EXPECT_EQ(ScreenAttr(row, 7), 0x78);
  }
  EXPECT_EQ(ScreenRowText(9).substr(6, 13), std::string(13, '\xB0'));
  EXPECT_EQ(ScreenChar(9, 20), ' ');
}

TEST_F(WindowTest, BoxAtTheScreenEdgeIsCut) {
  SetColour(7, 0);
  ClearScreen();
  // The frame would span columns 1-83 and the left shadow would start at column -1. Cells off the
  // screen must be dropped, not wrapped round.
  WINDMAN(24, 2, 26, 82, 2, 15, 1, 0, 0x70, 15, "Edge");
  EXPECT_EQ(ScreenChar(23, 1), 201);
  EXPECT_EQ(ScreenChar(23, 80), 205);  // cut before its corner
  EXPECT_EQ(ScreenChar(24, 1), 186);
  EXPECT_EQ(ScreenAttr(24, 1), MakeAttr(15, 1));  // shadow cut on the left
  EXPECT_EQ(ScreenChar(1, 1), ' ');               // nothing wrapped to the top
}

// Kept outside the test because the pause hook receives only a length; both lists must be cleared
// before a recorded run.
std::vector<std::vector<int>> boxesAtPauses;
std::vector<int> pauseLengths;

void RecordingPause(int milliseconds) {
  pauseLengths.push_back(milliseconds);
  // The frame's corners tell the box drawn so far.
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) {
      // The scan runs row by row, so the first 218 gives the top left and the last 217 the bottom
      // right.
      if (CellAt(row, col).ch == 218 && top == 0) top = row, left = col;
      if (CellAt(row, col).ch == 217) bottom = row, right = col;
    }
  boxesAtPauses.push_back({top + 1, left + 1, bottom - 1, right - 1});
}

void NoPresent(const Cell*, int, int, bool, int) {}
bool NoKey(Key& key, bool) {
  key = kKeyEscape;
  return true;
}
void NoBeep() {}

TEST_F(WindowTest, ExplosionGrowsFromTheCentre) {
  static const ConsoleBackend recorder{NoPresent, NoKey, NoBeep, RecordingPause};
  InstallConsoleBackend(&recorder);
  boxesAtPauses.clear();
  pauseLengths.clear();
  WINDMAN(7, 5, 15, 75, 1, 11, 1, 1, 0, 15, "");
  // Around the centre at row 11, column 40, the interior reaches 1, 2, 3, then 4 rows and 8, 16,
  // 24, then 32 columns each way. The last box is the requested one, 35 columns each way.
  const std::vector<std::vector<int>> expected = {
      {10, 32, 12, 48}, {9, 24, 13, 56}, {8, 16, 14, 64}, {7, 8, 15, 72}, {7, 5, 15, 75}};
  ASSERT_EQ(boxesAtPauses.size(), expected.size());
  // Later boxes overdraw earlier ones, so the bottom-right corner is the reliable one.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(boxesAtPauses[i][2], expected[i][2]) << i;
    EXPECT_EQ(boxesAtPauses[i][3], expected[i][3]) << i;
  }
  EXPECT_EQ(pauseLengths, std::vector<int>(5, 1000));

  pauseLengths.clear();
  // An explosion value of -1 draws the window without a pause, where 1 gave five pauses of 1000.
  WINDMAN(7, 5, 15, 75, 1, 11, 1, -1, 0, 15, "");
  EXPECT_TRUE(pauseLengths.empty());
  EXPECT_EQ(ScreenChar(6, 4), 218);
  InstallConsoleBackend(nullptr);
}

}  // namespace
