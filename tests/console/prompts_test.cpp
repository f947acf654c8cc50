/*
 * Checks the prompts that lists and questions share: the colours of their text, the colours of
 * alternating rows, and the paging answers. Each test sets the cursor and colours, queues any
 * answer, calls one function and reads the screen back. PageStep changes the caller's page and
 * item count in place, so its cases give both values before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/field_input.h"
#include "console/paging.h"
#include "services/screen.h"
#include "testing/headless_console.h"

namespace {

class PromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessConsole();
    SetColour(7, 0);
    ClearScreen();
  }
  void TearDown() override { StopHeadlessConsole(); }
};

// One letter per cell: G light green, Y yellow, R light red, W bright white, . anything else.
std::string ColourLetters(int row, int fromCol, size_t count) {
  std::string letters;
  for (int col = fromCol; col < fromCol + static_cast<int>(count); ++col) {
    // The attribute holds the background in its high four bits, so these letters stand for colours
    // on black only.
    switch (ScreenAttr(row, col)) {
      case 0x0A: letters += 'G'; break;
      case 0x0E: letters += 'Y'; break;
      case 0x0C: letters += 'R'; break;
      case 0x0F: letters += 'W'; break;
      default: letters += '.'; break;
    }
  }
  return letters;
}

TEST_F(PromptsTest, ShowPromptColours) {
  struct Case {
    std::string text, mode, colours;
  };
  // The mode sets the first colour. In the first case "More? :" is green, the rest turns yellow
  // after the colon, and the key names inside the brackets are red. A hyphen turns what follows
  // red, and mode X leaves the current colours alone.
  const std::vector<Case> cases = {
      {"More? : [Y/N] [Enter] = Yes : ", "G", "GGGGGGGYYRYRYYYRRRRRYYYYYYYYYY"},
      {"View Stats? [Y/N] [Enter] = No : ", "Y", "YYYYYYYYYYYYYRYRYYYRRRRRYYYYYYYYY"},
      {"Amount : ", "G", "GGGGGGGGG"},
      {"Team: X : ", "G", "GGGGGYYYYY"},
      {"Card-Game : ", "Y", "YYYYYRRRRRRR"},
      {"Choice : ", "X", "........."},
  };
  for (const auto& c : cases) {
    SetColour(7, 0);
    ClearScreen();
    Locate(4, 1);
    ShowPrompt(c.text, c.mode);
    EXPECT_EQ(ScreenRowText(4).substr(0, c.text.size()), c.text);
    EXPECT_EQ(ColourLetters(4, 1, c.text.size()), c.colours) << c.text;
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(CursorCol(), static_cast<int>(c.text.size()) + 1);
  }
}

TEST_F(PromptsTest, RowColours) {
  struct Case {
    int index, scheme, foreground, background;
  };
  // Even and odd indexes alternate within a scheme, and -1 counts as odd. Schemes 0 and 6 change
  // nothing, so the 13 on 4 set before the call remains.
  const std::vector<Case> cases = {
      {0, 1, 11, 1}, {1, 1, 0, 3}, {2, 2, 14, 1}, {3, 2, 0, 7},  {4, 3, 0, 2},  {5, 3, 0, 7},
      {6, 4, 0, 6},  {7, 4, 0, 7}, {8, 5, 0, 3},  {-1, 5, 0, 7}, {0, 0, 13, 4}, {1, 6, 13, 4},
  };
  for (const auto& c : cases) {
    SetColour(13, 4);
    RowColours(c.index, c.scheme);
    EXPECT_EQ(CurrentForeground(), c.foreground) << c.index << " " << c.scheme;
    EXPECT_EQ(CurrentBackground(), c.background) << c.index << " " << c.scheme;
  }
}

TEST_F(PromptsTest, PagePromptTexts) {
  struct Case {
    int page;
    std::string line;
  };
  const std::vector<Case> cases = {
      {1, "Page 1 Of 3 : [N]ext Page, [Q]uit, [Enter] = Next : "},
      {2, "Page 2 Of 3 : [N]ext Page, [P]revious Page, [Q]uit, [Enter] = Next : "},
      {3, "Page 3 Of 3 : [P]revious Page, [Enter] = Quit : "},
  };
  for (const auto& c : cases) {
    ClearScreen();
    QueueText("n");
    Locate(10, 1);
    SetColour(0, 7);  // as the last row of a list leaves them
    const FieldResult answer = PagePrompt(c.page, 3);
    EXPECT_EQ(answer.text, "N");
    EXPECT_EQ(ScreenAttr(10, 6), MakeAttr(15, 0));
    EXPECT_EQ(answer.ending, FieldEnd::kEnter);
    EXPECT_EQ(ScreenRowText(10).substr(0, c.line.size() + 1), c.line + "N");
    // "Page 1 Of 3 : " is green with both numbers in white.
    EXPECT_EQ(ColourLetters(10, 1, 14), "GGGGGWGGGGWGGG");
    EXPECT_EQ(CursorRow(), 12);  // the field's line and one more
  }
}

TEST_F(PromptsTest, PageStep) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int page, itemsShown;
    int expectedPage, expectedItems;
  };
  // Going back must drop the items of the current page and of the one before, so the caller can
  // list that one again. With 33 shown at 14 a page, the last page held 5, and 33 - 5 - 14 = 14.
  // Quitting gives page 0, and Enter on page 3 gives 4, both outside the range of pages.
  const std::vector<Case> cases = {
      {"P after a full second page", {CharacterKey('p')}, 2, 28, 1, 0},
      {"P after a last page of 5", {CharacterKey('P')}, 3, 33, 2, 14},
      {"P on the first page", {CharacterKey('p')}, 1, 14, 0, 0},
      {"Q", {CharacterKey('q')}, 2, 28, 0, 28},
      {"Escape", {KeyEscape()}, 2, 28, 0, 28},
      {"Enter", {KeyEnter()}, 2, 28, 3, 28},
      {"Enter on the last page", {KeyEnter()}, 3, 33, 4, 33},
      {"other letter", {CharacterKey('x')}, 1, 14, 2, 14},
  };
  for (const auto& c : cases) {
    StartHeadlessConsole();
    for (const auto& key : c.keys) QueueKey(key);
    Locate(20, 1);
    int page = c.page;
    int itemsShown = c.itemsShown;
    PageStep(page, 3, 14, itemsShown);
    EXPECT_EQ(page, c.expectedPage) << c.name;
    EXPECT_EQ(itemsShown, c.expectedItems) << c.name;
  }
  int page = 2;
  int itemsShown = 5;
  QueueText("p");
  PageStep(page, 3, 0, itemsShown);  // a page size of 0 never divides
  EXPECT_EQ(itemsShown, 0);
  EXPECT_EQ(page, 1);
}

TEST_F(PromptsTest, MorePrompt) {
  // The cursor stands partway along row 5, so the prompt has to begin on row 6.
  Locate(5, 3);
  QueueKey(KeyEnter());
  // Enter gives an empty string and not "Y", so a caller has to treat empty as the Yes that the
  // prompt promises.
  EXPECT_EQ(MorePrompt(), "");
  EXPECT_EQ(ScreenRowText(6).substr(0, 30), "More? : [Y/N] [Enter] = Yes : ");
  EXPECT_EQ(CursorRow(), 8);
  EXPECT_EQ(CursorCol(), 1);
  QueueText("n");
  EXPECT_EQ(MorePrompt(), "N");
}

}  // namespace
