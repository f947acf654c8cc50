/*
 * Drives the main menu on a headless console and checks both what is drawn and what the keys leave
 * in the run state. A test queues keys, runs MenuLoop or MenuCursor, then reads the live screen or
 * the copies kept at the key waits. The fixture has two sports ready, numbers 1 and 4, with the
 * first loaded. Menu line n is drawn on row 8 + n, and many of the row and column numbers follow
 * from that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/offline_data.h"
#include "services/screen.h"
#include "shell/main_menu.h"
#include "shell/run_state.h"
#include "shell_fixture.h"
#include "testing/headless_console.h"

namespace {

// The cast is needed because 241 does not fit a signed char. As one-byte strings both signs can be
// joined into an expected row and still take one column.
const std::string kPlusMinus(1, static_cast<char>(241));
const std::string kHalf(1, static_cast<char>(171));

class MenuTest : public ShellTest {
 protected:
  // Pro football loaded as after the unpacking, with college basketball available too.
  void SetUp() override {
    // The order matters: the base SetUp makes the directories and a new run, the sport table then
    // gives the slots their folders, the packets are written there, and LoadSportData reads them
    // back.
    ShellTest::SetUp();
    PrepareWorkDirectories();
    PrepareSport(1, SamplePacket("PRO FOOTBALL", 7));
    PrepareSport(4, SamplePacket("COLLEGE BASKETBALL", 12));
    run.currentSport = Sport::kProFootball;
    run.sport = LoadSportData(SportOfNumber(1), SlotOf(run, SportOfNumber(1)).workDir);
  }
  // Runs the loop on the keys; every later read is Escape, which leaves it.
  void RunMenu(const std::vector<Key>& keys) {
    QueueKeys(keys);
    MenuLoop(run);
  }
  // The menu screens at which a key was waited for, oldest first.
  std::vector<std::string> Menus() { return ScreensShowing("Offline Betting Menu"); }
};

TEST_F(MenuTest, MenuScreenLayout) {
  run.sport.card = 7;
  ShowMainMenu(run);
  // Reading from column 1 keeps the leading blanks, so the title is pinned to column 22. Column 36
  // below is then the O of Offline, where the colour changes.
  EXPECT_EQ(RowRight(5, 1), std::string(21, ' ') + "The Tallyroom Offline Betting Menu");
  EXPECT_EQ(ScreenAttr(5, 10), MakeAttr(15, 4));
  EXPECT_EQ(ScreenAttr(5, 36), MakeAttr(14, 4));
  EXPECT_EQ(RowRight(7, 1), std::string(26, ' ') + "Current Sport : PRO FOOTBALL");
  EXPECT_EQ(ScreenAttr(7, 27), MakeAttr(15, 0));
  EXPECT_EQ(ScreenAttr(7, 43), MakeAttr(10, 0));
  const char* lines[] = {
      "Switch To Next Available Sport",     "Allow Bets If Line Has Changed [Y]",
      "Tolerance If Line Has Changed ",  // the sign and the value follow
      "Bet PRO FOOTBALL Games For Card #7", "View PRO FOOTBALL Schedule & Spreads",
      "View PRO FOOTBALL Standings",        "Review Your PRO FOOTBALL Bets",
      "Print Current PRO FOOTBALL Card",
  };
  for (int line = 1; line <= 8; ++line) {
    EXPECT_EQ(RowRight(8 + line, 18).substr(0, 4), "[ ] ") << line;
    EXPECT_EQ(RowRight(8 + line, 22).rfind(lines[line - 1], 0), 0u) << line;
    EXPECT_EQ(ScreenAttr(8 + line, 18), MakeAttr(13, 0));
    EXPECT_EQ(ScreenAttr(8 + line, 22), MakeAttr(11, 0));
  }
  EXPECT_EQ(RowRight(11, 22), "Tolerance If Line Has Changed " + kPlusMinus + "[7 ] Point(s)");
  // Column 54 is 22 plus the 32 characters up to and including the opening bracket.
  EXPECT_EQ(ScreenAttr(10, 54), MakeAttr(14, 0));  // Y
  EXPECT_EQ(ScreenAttr(12, 26), MakeAttr(10, 0));  // the sport's name
  EXPECT_EQ(ScreenAttr(12, 55), MakeAttr(14, 0));  // the card number
  EXPECT_EQ(RowRight(21, 10),
            " Use \x18\x19 To Move Cursor   ENTER To Select/Change   ESC To Quit");
  EXPECT_EQ(ScreenAttr(21, 10), MakeAttr(14, 4));
  EXPECT_EQ(ScreenAttr(21, 15), MakeAttr(15, 4));
}

TEST_F(MenuTest, ASportNameTooLongForARowIsCutSoNoLineWraps) {
  run.sport.data.sportName = "PRO FOOTBALL " + std::string(100, 'Z');
  run.sport.card = -9999;  // the widest card number
  RunMenu({});
  const std::string menu = Menus().front();
  const std::string name33 = run.sport.data.sportName.substr(0, 33);
  EXPECT_NE(menu.find("Current Sport : " + run.sport.data.sportName.substr(0, 64)),
            std::string::npos);
  EXPECT_NE(menu.find("[>] Switch To Next Available Sport"), std::string::npos);
  EXPECT_NE(menu.find("Bet " + name33 + " Games For Card #-9999"), std::string::npos);
  for (int row = 10; row <= 16; ++row) EXPECT_EQ(RowRight(row, 18).substr(0, 3), "[ ]") << row;
  EXPECT_NE(menu.find("Review Your " + name33 + " Bets"), std::string::npos);
  EXPECT_EQ(RowRight(21, 1).find("Use"), 10u);  // the key help stays on its row
}

TEST_F(MenuTest, MarkerWrapsAndEscapeGivesNinetyNine) {
  const struct {
    int start;
    std::vector<Key> keys;
    int chosen;
  } cases[] = {
      {0, {KeyUp(), KeyEnter()}, 8},
      {8, {KeyDown(), KeyEnter()}, 1},
      {1, {KeyUp(), KeyDown(), KeyDown(), KeyEnter()}, 2},
      {3, {CharacterKey('x'), KeyLeft(), KeyEnter()}, 3},
      {5, {KeyEscape()}, 99},
  };
  for (const auto& c : cases) {
    StartHeadlessConsole();
    run.menuChoice = static_cast<int16_t>(c.start);
    QueueKeys(c.keys);
    EXPECT_EQ(MenuCursor(run), c.chosen) << c.start;
    EXPECT_EQ(run.menuChoice, c.chosen);
    // Escape has no marker row to look at: 8 + 99 lies far below the screen.
    if (c.chosen != 99) {
      EXPECT_EQ(ScreenChar(8 + c.chosen, 19), '>');
      for (int line = 1; line <= 8; ++line) {
        if (line != c.chosen) {
          EXPECT_EQ(ScreenChar(8 + line, 19), ' ') << line;
        }
      }
    }
  }
}

TEST_F(MenuTest, SwitchingGoesToTheNextAvailableSportAndRoundAgain) {
  RunMenu({KeyEnter(), KeyEnter()});
  const std::vector<std::string> menus = Menus();
  // Two Enters and the closing Escape make three key waits. Sports 2 and 3 are not available, so
  // the switch goes from 1 to 4 and back to 1.
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_NE(menus[0].find("Current Sport : PRO FOOTBALL"), std::string::npos);
  EXPECT_NE(menus[1].find("Current Sport : COLLEGE BASKETBALL"), std::string::npos);
  // Card 12 comes from the second packet, which shows that the data was loaded and not just the
  // name changed.
  EXPECT_NE(menus[1].find("Games For Card #12"), std::string::npos);
  EXPECT_NE(menus[2].find("Current Sport : PRO FOOTBALL"), std::string::npos);
  EXPECT_EQ(SportNumber(run.currentSport), 1);
  EXPECT_EQ(run.sport.workDir, SlotOf(run, SportOfNumber(1)).workDir);
  EXPECT_EQ(run.menuChoice, 99);
}

// Turning line changes off sets the tolerance to 0 and turning them on again gives 7. A step from
// 7 goes round to a half, and while the setting is N a step changes nothing.
TEST_F(MenuTest, LineChangeSettings) {
  const struct {
    const char* name;
    std::vector<Key> keys;
    const char* allow;
    float tolerance;
    std::string shown;  // the tolerance line as last drawn
  } cases[] = {
      {"line 2 once", {KeyDown(), KeyEnter()}, "N", 0.0f, " 0"},
      {"line 2 twice", {KeyDown(), KeyEnter(), KeyEnter()}, "Y", 7.0f, "7 "},
      {"line 3 once", {KeyDown(), KeyDown(), KeyEnter()}, "Y", 0.5f, " " + kHalf},
      {"line 3 twice", {KeyDown(), KeyDown(), KeyEnter(), KeyEnter()}, "Y", 1.0f, "1 "},
      {"line 3 while N", {KeyDown(), KeyEnter(), KeyDown(), KeyEnter()}, "N", 0.0f, " 0"},
  };
  for (const auto& c : cases) {
    StartHeadlessConsole();
    // The loop of the case before left 99 here and may have changed both settings, so all three
    // are set again.
    run.menuChoice = 0;
    run.allowLineChange = true;
    run.lineTolerance = 7.0f;
    RunMenu(c.keys);
    EXPECT_EQ(YesNoText(run.allowLineChange), c.allow) << c.name;
    EXPECT_EQ(run.lineTolerance, c.tolerance) << c.name;
    const std::string last = Menus().back();
    EXPECT_EQ(ScreenLine(last, 10).substr(21),
              std::string("Allow Bets If Line Has Changed [") + c.allow + "]")
        << c.name;
    EXPECT_EQ(ScreenLine(last, 11).substr(21),
              "Tolerance If Line Has Changed " + kPlusMinus + "[" + c.shown + "] Point(s)")
        << c.name;
  }
}

TEST_F(MenuTest, FourteenToleranceStepsComeBackToSeven) {
  std::vector<Key> keys = {KeyDown(), KeyDown()};
  // The values from a half to 7 in steps of a half are 14, so 14 steps make one full round. Halves
  // are exact in a float, which lets the result be compared with ==.
  keys.insert(keys.end(), 14, KeyEnter());
  RunMenu(keys);
  EXPECT_EQ(run.lineTolerance, 7.0f);
  const std::vector<std::string> menus = Menus();
  ASSERT_EQ(menus.size(), 17u);  // the first menu takes three keys, every redraw one
  // 7 is followed by a half, then a half point at a time: menus[2 + k] after k steps.
  EXPECT_NE(ScreenLine(menus[3], 11).find("[ " + kHalf + "]"), std::string::npos);
  EXPECT_NE(ScreenLine(menus[15], 11).find("[6" + kHalf + "]"), std::string::npos);
  EXPECT_NE(ScreenLine(menus[16], 11).find("[7 ]"), std::string::npos);
}

TEST_F(MenuTest, MarkerStaysOnTheStandingsLineAfterTheView) {
  RunMenu({KeyDown(), KeyDown(), KeyDown(), KeyDown(), KeyDown(), KeyEnter()});
  const std::vector<std::string>& screens = ScreensAtKeyWaits();
  // Six queued keys and a last Escape give at least seven waits. The count is a lower bound
  // because the view may wait for keys too.
  ASSERT_GE(screens.size(), 7u);
  const std::string& last = screens.back();
  ASSERT_NE(last.find("Offline Betting Menu"), std::string::npos);
  EXPECT_EQ(ScreenLine(last, 14).substr(17, 3), "[>]");
  EXPECT_EQ(run.menuChoice, 99);
}

// The fixed width keeps the closing bracket in its column: a blank stands before 0 and a lone
// half, and after a whole number.
TEST(ToleranceTextTest, TwoCharactersForEveryStep) {
  const struct {
    float tolerance;
    std::string text;
  } cases[] = {{0.0f, " 0"}, {0.5f, " " + kHalf}, {1.0f, "1 "}, {6.5f, "6" + kHalf}, {7.0f, "7 "}};
  for (const auto& c : cases) EXPECT_EQ(ToleranceText(c.tolerance), c.text) << c.tolerance;
}

}  // namespace
