#include "services/screen.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessConsole(); }
};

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
  PrintLine(std::string(80, 'x'));
  EXPECT_EQ(CursorRow(), 2);
  PrintLine("y");
  EXPECT_EQ(ScreenChar(2, 1), 'y');
}

TEST_F(ScreenTest, ClearToLineEndTakesTheAttributeUnderTheCursor) {
  SetColour(7, 0);
  ClearScreen();
  WriteAt("x", 3, 1, MakeAttr(11, 0));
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
  EXPECT_EQ(ScreenAttr(1, 1), MakeAttr(7, 0));
}

TEST_F(ScreenTest, MakeAttrPutsBlinkInBitSeven) {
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
  ConsoleWrite("a\x1b[3");
  ConsoleWrite("1mb");
  EXPECT_EQ(ScreenRowText(1).substr(0, 3), "ab ");
}
