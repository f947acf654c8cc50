/*
 * Exercises the 25-row, 80-column text screen on a headless console, from printing and clearing to
 * the window that confines what ConsoleWrite shows. The drawing functions work on shared cursor,
 * colour and cell state, so a test sets what it depends on, draws, and then reads cells back.
 * Screen positions count from 1 but offsets into a row's text count from 0, so column 6 is offset
 * 5. A confined window is switched on, written to and switched off, and a second one is not taken
 * while the first is on.
 */
#include "services/screen.h"

#include <gtest/gtest.h>

#include "platform/console_backend.h"
#include "testing/headless_console.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessConsole(); }
};

// The text lands on row 25 and its line end pushes the screen up, so "last" is read from row 24
// while the cursor stays on the blank row 25.
TEST_F(ScreenTest, PrintLineAtRow25ScrollsTheWholeScreen) {
  SetColour(7, 0);
  ClearScreen();
  Locate(1, 1);
  Print("first");
  Locate(25, 1);
  PrintLine("last");
  EXPECT_EQ(ScreenRowText(24).substr(0, 4), "last");
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
}

TEST_F(ScreenTest, EightyCharactersThenLineEndAdvancesOneRow) {
  ClearScreen();
  // A full row and its line end together count as one step down; counted separately they would
  // leave the cursor on row 3.
  PrintLine(std::string(80, 'x'));
  EXPECT_EQ(CursorRow(), 2);
  PrintLine("y");
  EXPECT_EQ(ScreenChar(2, 1), 'y');
}

TEST_F(ScreenTest, ClearToLineEndTakesTheAttributeUnderTheCursor) {
  SetColour(7, 0);
  ClearScreen();
  WriteAt("x", 3, 1, MakeAttr(11, 0));
  // The current colours now differ from the cell at (3,1), so the checks can tell which of the two
  // the cleared row takes.
  SetColour(14, 4);
  Locate(3, 1);
  ClearToLineEnd();
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(ScreenChar(3, col), ' ');
    EXPECT_EQ(ScreenAttr(3, col), MakeAttr(11, 0));
  }
}

TEST_F(ScreenTest, SaveAndRestoreGiveBackEveryCell) {
  ClearScreen();
  Print("before");
  ScreenBuffer saved;
  SaveScreen(saved);
  const std::string before = ScreenText();
  SetColour(15, 1);
  ClearScreen();
  Print("after");
  RestoreScreen(saved);
  EXPECT_EQ(ScreenText(), before);
  // No colour is set before the save, so 7 on 0 is what the fresh console starts with.
  EXPECT_EQ(ScreenAttr(1, 1), MakeAttr(7, 0));
}

TEST_F(ScreenTest, MakeAttrPutsBlinkInBitSeven) {
  // Foreground 30 is 16 + 14: the 16 becomes bit 7 (0x80) and the 14 stays as 0x0E. The background
  // starts at bit 4, so 14 on 1 is 0x10 + 0x0E.
  EXPECT_EQ(MakeAttr(30, 0), 0x8E);
  EXPECT_EQ(MakeAttr(14, 1), 0x1E);
  EXPECT_EQ(MakeAttr(15, 4), 0x4F);
}

TEST_F(ScreenTest, ConfinedOutputWrapsAndScrollsInsideTheRectangleOnly) {
  SetColour(7, 0);
  ClearScreen();
  for (int row = 1; row <= 25; ++row) WriteAt(std::string(80, '#'), row, 1, 7);
  ScreenBuffer outside;
  SaveScreen(outside);
  ConsoleWindowOn(7, 6, 9, 15, 30);
  ConsoleWrite("abcdefghijKLM\r\n");  // 13 characters in a 10-column window wrap once
  EXPECT_EQ(ScreenRowText(7).substr(5, 10), "abcdefghij");
  EXPECT_EQ(ScreenRowText(8).substr(5, 10), "KLM       ");
  // Output resumes on row 9, the bottom row. The two line ends scroll the three rows twice,
  // dropping "abcdefghij" and then "KLM", which leaves line3, line4 and line5.
  ConsoleWrite("line3\r\nline4\r\nline5");
  EXPECT_EQ(ScreenRowText(7).substr(5, 10), "line3     ");
  EXPECT_EQ(ScreenRowText(9).substr(5, 10), "line5     ");
  ConsoleWindowOff();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool inside = row >= 7 && row <= 9 && col >= 6 && col <= 15;
      if (!inside) {
        EXPECT_EQ(ScreenChar(row, col), '#') << row << "," << col;
      } else {
        EXPECT_EQ(ScreenAttr(row, col), 30);
      }
    }
}

TEST_F(ScreenTest, ConsoleWindowOfOneRowDoesNothing) {
  ClearScreen();
  ConsoleWindowOn(5, 5, 5, 20, 30);
  EXPECT_FALSE(ConsoleWindowActive());
}

TEST_F(ScreenTest, ChildEscapeSequencesAreDroppedEvenWhenSplit) {
  ClearScreen();
  // The sequence is cut between two writes, so the filter has to keep its place from one call to
  // the next; otherwise "1mb" would appear as text.
  ConsoleWrite("a\x1b[3");
  ConsoleWrite("1mb");
  EXPECT_EQ(ScreenRowText(1).substr(0, 3), "ab ");
}

namespace {
// A running sum, so it does not matter whether a wait is made as one pause or as several. It must
// be zeroed before each case.
int pausedMilliseconds = 0;
void RecordPause(int milliseconds) { pausedMilliseconds += milliseconds; }
void NoPresent(const Cell*, int, int, bool, int) {}
bool EscapeKey(Key& key, bool) {
  key = KeyEscape();
  return true;
}
void NoBeep() {}
}  // namespace

// The wait is (n + 1) * 25 refreshes of 20 ms: n = 1 gives 50 refreshes or 1000 ms, n = 3 gives
// 100 or 2000 ms. Zero and negative counts do not follow the formula and wait for nothing.
TEST_F(ScreenTest, WaitRetraceWaitsTwentyFiveRefreshesPerCountAndOne) {
  const ConsoleBackend recording{NoPresent, EscapeKey, NoBeep, RecordPause};
  InstallConsoleBackend(&recording);
  struct Case {
    int n;
    int milliseconds;  // refreshes at 50 a second
  };
  for (const Case c : std::vector<Case>{{0, 0}, {-3, 0}, {1, 1000}, {3, 2000}}) {
    pausedMilliseconds = 0;
    WaitRetrace(c.n);
    EXPECT_EQ(pausedMilliseconds, c.milliseconds) << c.n;
  }
  // The recording backend is a local installed by its address, so the headless console is started
  // again before it goes out of scope.
  StartHeadlessConsole();
}

TEST_F(ScreenTest, WriteAtAndFillAttrLeaveCursorAndColours) {
  SetColour(7, 0);
  ClearScreen();
  Locate(5, 5);
  WriteAt("ABCD", 1, 79, MakeAttr(14, 1));  // continues on the next row after column 80
  EXPECT_EQ(ScreenRowText(1).substr(78), "AB");
  EXPECT_EQ(ScreenRowText(2).substr(0, 2), "CD");
  EXPECT_EQ(ScreenAttr(2, 2), MakeAttr(14, 1));
  WriteAt("XYZ", 25, 79, 7);  // nothing past the last cell
  EXPECT_EQ(ScreenRowText(25).substr(78), "XY");
  // The corners span a rectangle, columns 79 to 80 on rows 1 and 2, not a run of cells: (2,1)
  // keeps its earlier attribute.
  FillAttr(1, 79, 2, 80, MakeAttr(15, 4));
  EXPECT_EQ(ScreenChar(1, 79), 'A');
  EXPECT_EQ(ScreenAttr(2, 80), MakeAttr(15, 4));
  EXPECT_EQ(ScreenAttr(2, 1), MakeAttr(14, 1));
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorCol(), 5);
  EXPECT_EQ(CurrentForeground(), 7);
}

TEST_F(ScreenTest, ClearToScreenEndFromTheCursor) {
  SetColour(7, 0);
  ClearScreen();
  for (int row = 1; row <= 25; ++row) WriteAt(std::string(80, '#'), row, 1, 7);
  WriteAt("#", 24, 41, MakeAttr(11, 0));
  Locate(24, 41);
  ClearToScreenEnd();
  EXPECT_EQ(ScreenRowText(24), std::string(40, '#') + std::string(40, ' '));
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_EQ(ScreenAttr(25, 80), MakeAttr(11, 0));
  EXPECT_EQ(ScreenAttr(24, 40), 7);
}

TEST_F(ScreenTest, ConfinedBlankLinesScrollAndBottomRowWindowKeepsTheScreen) {
  SetColour(7, 0);
  ClearScreen();
  for (int row = 1; row <= 25; ++row) WriteAt(std::string(80, '#'), row, 1, 7);
  // Corners past the screen are clamped: rows 23 to 25, columns 71 to 80.
  ConsoleWindowOn(23, 71, 40, 99, 0x1F);
  ASSERT_TRUE(ConsoleWindowActive());
  EXPECT_EQ(CursorRow(), 23);
  EXPECT_EQ(CursorCol(), 71);
  ConsoleWrite("one\r\n\r\ntwo\r\n\r\nthree\r\n");
  // A line end on the bottom row is held back until more output comes. The final one after "three"
  // has therefore not scrolled yet, and "two" is still on the top row; writing "four" carries it
  // out first.
  EXPECT_EQ(ScreenRowText(23).substr(70), "two       ");
  EXPECT_EQ(ScreenRowText(24).substr(70), "          ");
  EXPECT_EQ(ScreenRowText(25).substr(70), "three     ");
  ConsoleWrite("four\r\n\ta");  // tab stops every 8 screen columns: 73
  EXPECT_EQ(ScreenRowText(23).substr(70), "three     ");
  EXPECT_EQ(ScreenRowText(24).substr(70), "four      ");
  EXPECT_EQ(ScreenRowText(25).substr(70), "  a       ");
  ConsoleWindowOn(1, 1, 25, 80, 0);  // already on: nothing changes
  EXPECT_EQ(ScreenChar(1, 1), '#');
  ConsoleWindowOff();
  EXPECT_FALSE(ConsoleWindowActive());
  EXPECT_EQ(ScreenRowText(1), std::string(80, '#'));
  EXPECT_EQ(ScreenRowText(22), std::string(80, '#'));
  EXPECT_EQ(ScreenRowText(25).substr(0, 70), std::string(70, '#'));
}

TEST_F(ScreenTest, ConfinedCursorAboveOrLeftOfTheRectangleIsMovedIn) {
  ClearScreen();
  ConsoleWindowOn(5, 10, 8, 20, 7);
  // Row 2 is above the window, so output starts at its top left corner (5,10); column 40 is not
  // kept or cut to 20.
  Locate(2, 40);
  ConsoleWrite("a");
  EXPECT_EQ(ScreenChar(5, 10), 'a');
  Locate(6, 3);
  ConsoleWrite("b");
  EXPECT_EQ(ScreenChar(6, 10), 'b');
  ConsoleWindowOff();
  ConsoleWindowOn(3, 3, 6, 3, 7);  // one column: nothing
  EXPECT_FALSE(ConsoleWindowActive());
}

TEST_F(ScreenTest, TheInsertKeySwitchesTheInsertModeAsItIsRead) {
  EXPECT_FALSE(InsertMode());
  SetInsertMode(true);
  EXPECT_TRUE(InsertMode());
  StartHeadlessConsole();
  EXPECT_FALSE(InsertMode());  // a fresh console overwrites
  // The mode changes when WaitKey takes the key, not when it is queued: on after the first read,
  // untouched by the letter, off after the third.
  QueueKeys({ExtendedKey(ScanCode::kInsert), CharacterKey('a'), ExtendedKey(ScanCode::kInsert)});
  WaitKey();
  EXPECT_TRUE(InsertMode());
  WaitKey();
  EXPECT_TRUE(InsertMode());
  WaitKey();
  EXPECT_FALSE(InsertMode());
}
