/*
 * Runs the schedule view and the one-game panel on a headless console and compares the text and
 * colours they leave at given screen positions. A fixture test fills packet, has Install write it
 * to the test's directory, queues keys and then calls the view, which takes them at its prompts.
 * The keys must be queued first, because the call returns after its last prompt. Text comes from
 * the final screen or from the copies taken at key waits, which are needed for pages that later
 * output replaces. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "services/text_forms.h"
#include "views/schedule_view.h"
#include "views/views_fixture.h"

namespace {

// One character wide, so " -3" plus this sign fills the four-column line field exactly.
const std::string kHalf(1, kHalfSign);

class ScheduleViewTest : public ViewsFixture {};

// The favourite's row carries the spread and the other row the total: with visitor 7 favoured by
// 3.5 and a total of 41, the visitor's row shows -3 and the half sign, the home row 41. Without a
// favourite the total goes to the visitor's row, and the home row says Even for spread 0 or n/l
// for spread -1. A total of 0 leaves its field blank.
TEST_F(ScheduleViewTest, RowsShowEveryKindOfLineInTheViewAndThePanel) {
  struct Case {
    const char* what;
    GameRecord game;
    std::string visitorLine;
    std::string homeLine;
  };
  std::vector<Case> cases = {
      {"favoured visitor", MakeGame(7, 12, 7, 3.5f, 41), " -3" + kHalf, " 41 "},
      {"favoured home", MakeGame(3, 4, 4, 7, 44.5f), " 44" + kHalf, " -7 "},
      {"pick", MakeGame(5, 6, 0, 0, 38), " 38 ", "Even"},
      {"no spread", MakeGame(8, 9, 0, -1, 40), " 40 ", " n/l"},
      {"no total", MakeGame(10, 11, 10, 10, 0), "-10 ", "    "},
  };
  for (const Case& c : cases) packet.games.push_back(c.game);
  Install();
  QueueText("x");
  ScheduleView(sport, true);
  // Copied before the loop, because GamePanel draws over the same screen.
  std::string schedule = ScreenText();

  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    // A game takes two rows from row 4 on, so the third game, k = 2, is on rows 8 and 9.
    int row = 4 + 2 * static_cast<int>(k);
    EXPECT_EQ(Cols(LineOf(schedule, row), 67, 70), cases[k].visitorLine);
    EXPECT_EQ(Cols(LineOf(schedule, row + 1), 67, 70), cases[k].homeLine);

    GamePanel(sport, static_cast<int>(k + 1), cases[k].game, GameBetTotals{});
    EXPECT_EQ(Cols(ScreenRowText(2), 48, 51), cases[k].visitorLine);
    EXPECT_EQ(Cols(ScreenRowText(3), 48, 51), cases[k].homeLine);
  }
}

TEST_F(ScheduleViewTest, HeadColumnsAndColoursOfTheGameRows) {
  packet.games = {MakeGame(7, 12, 7, 3.5f, 41, "MEMORIAL STADIUM", "24 ", "17 "),
                  MakeGame(99, 2, 0, 0, 0, "BLANK")};  // team 99 lies beyond the name table
  Install();
  QueueText("x");
  ScheduleView(sport, true);

  EXPECT_EQ(ScreenRowText(1).substr(0, 53),
            std::string(20, ' ') + "PRO FOOTBALL Schedule For Card #7");
  std::string head =
      "   Gm  Day    Date     Time           #-Team                      Line  Score";
  EXPECT_EQ(ScreenRowText(3).substr(0, head.size()), head);
  EXPECT_EQ(ScreenRowText(4).substr(0, 78), "    1  Sun  09-12-93   1:00 p" + std::string(9, ' ') +
                                                "7-" + FillTo("Team 7", 24) + "   -3" + kHalf +
                                                "    24  ");
  EXPECT_EQ(ScreenRowText(5).substr(0, 78), std::string(9, ' ') + "MEMORIAL STADIUM" +
                                                std::string(7, ' ') + " at  12-" +
                                                FillTo("Team 12", 24) + "   41     17  ");
  // A team without a name keeps its number: " 99-" fills columns 37 to 40 and blanks stand for the
  // name in 41 to 64.
  EXPECT_EQ(Cols(ScreenRowText(6), 37, 64), " 99-" + std::string(24, ' '));
  EXPECT_EQ(Cols(ScreenRowText(7), 1, 36), std::string(32, ' ') + " at ");

  EXPECT_EQ(ScreenAttr(4, 1), MakeAttr(7, 0));
  // The band colour changes with the game and not with the row, so row 5 must match row 4. Column
  // 1 lies outside the band.
  EXPECT_EQ(ScreenAttr(4, 3), MakeAttr(0, 7));  // game 1: black on white
  EXPECT_EQ(ScreenAttr(5, 78), MakeAttr(0, 7));
  EXPECT_EQ(ScreenAttr(6, 3), MakeAttr(0, 3));  // game 2: black on cyan
  // The title has three colours: column 21 starts the sport's name, 52 holds the # and 53 the card
  // number.
  EXPECT_EQ(ScreenAttr(1, 21), MakeAttr(14, 0));
  EXPECT_EQ(ScreenAttr(1, 52), MakeAttr(15, 0));
  EXPECT_EQ(ScreenAttr(1, 53), MakeAttr(13, 0));
}

// The column is 30 wide with room for 28 characters between two blanks. A 30-character note loses
// its last two, a 10-character one gets (30 - 10) / 2 = 10 blanks on both sides, and BLANK STADIUM
// counts as no note.
TEST(RemarkColumn, CentresCutsOrBlanksTheNote) {
  struct Case {
    std::string note;
    std::string column;
  };
  std::string note28 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";
  std::vector<Case> cases = {
      {note28, " " + note28 + " "},
      {note28 + "34", " " + note28 + " "},
      {"TEN CHARS!", std::string(10, ' ') + "TEN CHARS!" + std::string(10, ' ')},
      {"BLANK STADIUM", std::string(30, ' ')},
      {"", std::string(30, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    GameRecord game;
    game.note = c.note;
    EXPECT_EQ(RemarkColumn(game), c.column);
  }
}

std::vector<GameRecord> Games(int n) {
  std::vector<GameRecord> games;
  for (int k = 1; k <= n; ++k)
    games.push_back(MakeGame(k, k + 1, 0, 0, static_cast<float>(30 + k)));
  return games;
}

std::string GameNumberOnRow(const std::string& screen, int row) {
  return Cols(LineOf(screen, row), 4, 5);
}

TEST_F(ScheduleViewTest, SevenGamesFitOnePageAndEightAskAfterTheSeventhAndEighth) {
  packet.games = Games(7);
  Install();
  QueueText("x");
  ScheduleView(sport, true);
  EXPECT_EQ(ScreenWith("Page "), nullptr);
  EXPECT_EQ(Cols(ScreenRowText(16), 4, 5), " 7");

  packet.games = Games(8);
  Install();
  StartHeadlessConsole();
  // One Enter turns page 1, the second leaves page 2, and x answers the closing prompt.
  QueueKeys({KeyEnter(), KeyEnter(), CharacterKey('x')});
  ScheduleView(sport, true);
  const std::string* page1 = ScreenWith("Page 1 Of 2");
  const std::string* page2 = ScreenWith("Page 2 Of 2");
  ASSERT_NE(page1, nullptr);
  ASSERT_NE(page2, nullptr);
  EXPECT_EQ(GameNumberOnRow(*page1, 4), " 1");
  EXPECT_EQ(GameNumberOnRow(*page1, 16), " 7");
  EXPECT_EQ(GameNumberOnRow(*page2, 4), " 8");
  EXPECT_NE(ScreensAtKeyWaits().back().find("Press [Any Key]"), std::string::npos)
      << "Enter on the last page leaves the view";
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(ScheduleViewTest, PreviousPageFromPageTwoOfThreeShowsTheFirstSevenAgain) {
  packet.games = Games(15);
  Install();
  // Fifteen games make pages of 7, 7 and 1. Enter goes to page 2, P back to page 1, Q leaves the
  // pages and x answers the closing prompt.
  QueueKeys({KeyEnter(), CharacterKey('P'), CharacterKey('Q'), CharacterKey('x')});
  ScheduleView(sport, true);
  const std::vector<std::string>& screens = ScreensAtKeyWaits();
  std::vector<const std::string*> prompts;
  for (const std::string& screen : screens) {
    if (screen.find("Page ") != std::string::npos) prompts.push_back(&screen);
  }
  // A lower bound, so the return to page 1 is looked up as the last prompt and not by index.
  ASSERT_GE(prompts.size(), 3u);
  EXPECT_NE(prompts[1]->find("Page 2 Of 3"), std::string::npos);
  EXPECT_EQ(GameNumberOnRow(*prompts[1], 4), " 8");
  EXPECT_NE(prompts.back()->find("Page 1 Of 3"), std::string::npos);
  EXPECT_NE(LineOf(*prompts.back(), 1).find("Schedule For Card #7"), std::string::npos);
  EXPECT_EQ(GameNumberOnRow(*prompts.back(), 4), " 1");
  EXPECT_EQ(GameNumberOnRow(*prompts.back(), 16), " 7");
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(ScheduleViewTest, MissingAndEmptyScheduleSayNoScheduleAvailable) {
  Install();
  std::filesystem::remove(dir.Join("CARD.007"));
  // Two keys are queued though one is used, so that a second prompt would show up as KeysLeft()
  // being 0.
  QueueText("ab");
  ScheduleView(sport, true);
  EXPECT_NE(LineOf(ScreenText(), 19).find("No Schedule Available"), std::string::npos);
  EXPECT_EQ(KeysLeft(), 1u) << "a missing schedule has no second key prompt";

  // The file exists but its five bytes yield no game, which takes a different path from a missing
  // file.
  WriteFileBytes(dir.Join("CARD.007"), "short");
  // The restart must also drop the unused b, or the count of 0 below could not hold.
  StartHeadlessConsole();
  QueueText("ab");
  ScheduleView(sport, true);
  EXPECT_NE(LineOf(ScreenText(), 19).find("No Schedule Available"), std::string::npos);
  EXPECT_EQ(KeysLeft(), 0u) << "an empty schedule has the closing key prompt too";
}

TEST_F(ScheduleViewTest, GamePanelColumns) {
  // Home team 12 is the favourite, so its row gets -6 and the half sign and the visitor's row the
  // total, 47. The over bets share the visitor's row and the under bets the home row.
  GameRecord game = MakeGame(7, 12, 12, 6.5f, 47, "MONDAY NIGHT");
  game.gameTime = "2030";
  GameBetTotals totals;
  totals.visitorBets = 3;
  totals.visitorAmount = 250;
  totals.homeBets = 12;
  totals.homeAmount = 1234567;
  totals.overBets = 1;
  totals.overAmount = 50;
  totals.underBets = 2;
  totals.underAmount = 75;
  Install();
  GamePanel(sport, 5, game, totals);
  std::string head =
      "Gm:  5  Cd:   7     #-Team                     Line  Bets  Amount  O/U  Amount";
  EXPECT_EQ(ScreenRowText(1).substr(0, head.size()), head);
  EXPECT_EQ(ScreenRowText(2).substr(0, 79),
            "Date: Sun 09-12 " + std::string("    7-") + FillTo("Team 7", 24) + " " + " 47 " +
                "   " + "  3" + " " + "    250" + "  " + "  1" + " " + "     50" + " ");
  EXPECT_EQ(ScreenRowText(3).substr(0, 79),
            "Time: " + FillTo("8:30 p", 10) + " @ 12-" + FillTo("Team 12", 24) + " " + " -6" +
                kHalf + "   " + " 12" + " " + "1234567" + "  " + "  2" + " " + "     75" + " ");
  EXPECT_EQ(ScreenRowText(4), std::string(34, ' ') + "MONDAY NIGHT" + std::string(34, ' '));
  EXPECT_EQ(ScreenAttr(2, 17), MakeAttr(0, 7));
  EXPECT_EQ(ScreenAttr(3, 17), MakeAttr(0, 3));
  EXPECT_EQ(ScreenAttr(3, 7), MakeAttr(10, 0));
  EXPECT_EQ(ScreenAttr(4, 35), MakeAttr(12, 0));
}

TEST_F(ScheduleViewTest, GamePanelShowsTotalsWiderThanTheirColumnsWhole) {
  // The board's totals of one game: counts use the blanks in front of their column, amounts
  // too wide for theirs are shown in thousands or millions; the rows keep their length.
  GameRecord game = MakeGame(7, 12, 12, 6.5f, 47, "MONDAY NIGHT");
  GameBetTotals totals;
  totals.visitorBets = 32767;
  totals.visitorAmount = 123456789;
  totals.overBets = 1000;
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest int has no
  // direct literal.
  totals.overAmount = -2147483647 - 1;
  totals.homeBets = -32768;
  totals.homeAmount = 9999999;
  totals.underBets = 12345;
  totals.underAmount = 2147483647;
  Install();
  GamePanel(sport, 5, game, totals);
  const std::string visitor = ScreenRowText(2);
  const std::string home = ScreenRowText(3);
  // Shortening cuts and does not round: 123456789 becomes 123456K, not 123457K. The count 32767
  // still ends in column 57, where a short count would end.
  EXPECT_EQ(visitor.substr(47), " 47  32767 123456K 1000  -2147M  ");
  EXPECT_EQ(home.substr(47), " -6" + kHalf + "  -32K 9999999  12K   2147M  ");
}

}  // namespace
