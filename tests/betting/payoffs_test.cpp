/*
 * Checks the arithmetic of teasers and parlays and the tables that show their payoffs. The
 * calculations are compared as plain values; the tables are drawn on the headless console and then
 * read back by row, column and colour. Odds come from the installed sport's settings, indexed by
 * number of picks, while the teaser table needs no sport.
 */
#include "data/payoffs.h"
#include "betting/payoff_tables.h"

#include <gtest/gtest.h>

#include "betting_fixture.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "testing/headless_console.h"

namespace {

const std::string kHalf(1, kHalfSign);

// A teaser moves the line by 3 points for each pick after the first: 3, 6 or 9. A picked favourite
// gives that much less, so 7 with three picks becomes 1, while 3 becomes -3 and the other team
// turns favourite by 3. An underdog receives more: 2.5 + 9 = 11.5. A result of 0 leaves no
// favourite.
TEST(Payoffs, TeasedLinesAndFavourites) {
  struct Case {
    float spread;
    int favorite;
    int picked;
    int picks;
    std::string text;
    int teasedFavorite;
    float points;
  };
  // Visitor 5, home 6.
  std::vector<Case> cases = {
      {7, 6, 6, 3, "-1 ", 6, 1},                 // the favourite still gives one point
      {3, 6, 6, 3, "+3 ", 5, 3},                 // now the favourite receives points
      {2.5f, 6, 5, 4, "+11" + kHalf, 6, 11.5f},  // the underdog receives more
      {3, 6, 6, 2, "Even", 0, 0},
      {0, 0, 5, 3, "+6 ", 6, 6},  // no favourite: either team receives
      {0, 0, 6, 3, "+6 ", 5, 6},
      {10, 5, 5, 2, "-7 ", 5, 7},
  };
  for (const Case& c : cases) {
    // The home team, 6, is passed before the visitor, 5.
    TeasedLine line = TeaseLine(c.spread, c.favorite, c.picked, 6, 5, c.picks);
    EXPECT_EQ(TeasedLineText(line.x), c.text) << c.spread << " " << c.picked;
    EXPECT_EQ(line.favoriteTeam, c.teasedFavorite) << c.spread << " " << c.picked;
    EXPECT_EQ(line.points, c.points) << c.spread << " " << c.picked;
  }
  // The total moves in the bettor's favour: down for an over, 44 - 3 = 41, and up for an under, 44
  // + 3 = 47.
  EXPECT_EQ(TeasedTotal(44, 'O', 2), 41);
  EXPECT_EQ(TeasedTotal(44, 'U', 2), 47);
  EXPECT_EQ(TeasedTotal(40.5f, 'U', 4), 49.5f);
}

TEST(Payoffs, Wins) {
  BettingFixture fixture;
  fixture.Install();
  fixture.sport.data.parlayOdds[3] = 6;
  fixture.sport.data.parlayOdds[2] = 2.6f;
  EXPECT_EQ(ParlayWin(fixture.sport.data, 20, 3), 120);
  EXPECT_EQ(ParlayWin(fixture.sport.data, 100, 2), 259);  // 2.6 is held as 2.5999999
  EXPECT_EQ(ParlayWin(fixture.sport.data, 10, 2), 25);
  EXPECT_EQ(ParlayWin(fixture.sport.data, 3, 2), 7);
  EXPECT_EQ(ParlayWin(fixture.sport.data, 10, 11), 0);  // no odds for such a parlay
  // The factor is .833, not five sixths, and the fraction is dropped: 100 gives 83.3 and so 83.
  // With five sixths a bet of 6 would win 5.
  EXPECT_EQ(TeaserWin(100), 83);
  EXPECT_EQ(TeaserWin(6), 4);  // 4.998 cut down
  EXPECT_EQ(TeaserWin(1000), 833);
}

// Trailing zeros and a zero before the point are left out, which keeps most odds within the
// table's four columns.
TEST(Payoffs, OddsText) {
  struct Case {
    float odds;
    std::string text;
  };
  std::vector<Case> cases = {{2.6f, "2.6"},     {10, "10"}, {0.5f, ".5"},
                             {12.25f, "12.25"}, {6, "6"},   {1.333333f, "1.333333"}};
  for (const Case& c : cases) EXPECT_EQ(OddsText(c.odds), c.text) << c.odds;
}

TEST(Payoffs, ParlayTableRows) {
  BettingFixture fixture;
  fixture.Install();
  fixture.sport.data.parlayOdds[6] = 1.333333f;
  Locate(1, 1);
  ParlayPayoffTable(fixture.sport.data);
  EXPECT_EQ(ScreenRowText(1).substr(0, 52), std::string(24, ' ') + "       PARLAY PAYOFFS       ");
  EXPECT_EQ(ScreenAttr(1, 1), MakeAttr(15, 0));
  EXPECT_EQ(ScreenAttr(1, 25), MakeAttr(15, 1));
  // Odds wider than four columns take the row's leading blanks: the row stays 52 wide.
  struct Row {
    std::string text;
    int colouredFrom;  // first column of the row's colours
  };
  std::vector<Row> rows = {
      {std::string(24, ' ') + "  2 Bets Pays  2.6 : 1 Odds ", 25},
      {std::string(24, ' ') + "  3 Bets Pays    6 : 1 Odds ", 25},
      {std::string(24, ' ') + "  4 Bets Pays   10 : 1 Odds ", 25},
      {std::string(23, ' ') + "  5 Bets Pays 12.25 : 1 Odds ", 24},
      {std::string(20, ' ') + "  6 Bets Pays 1.333333 : 1 Odds ", 21},
  };
  // Row 2 + i holds the parlay of 2 + i bets. The colour must start where the widened text starts:
  // 12.25 is one column over four, so its row starts at 24 instead of 25.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    SCOPED_TRACE(i + 2);
    std::string row = ScreenRowText(2 + i);
    EXPECT_EQ(row.substr(0, 52), rows[i].text);
    EXPECT_EQ(row.substr(52), std::string(28, ' '));
    const int from = rows[i].colouredFrom;
    EXPECT_EQ(ScreenAttr(2 + i, 1), MakeAttr(7, 0));
    EXPECT_EQ(ScreenAttr(2 + i, from - 1), MakeAttr(7, 0));
    EXPECT_EQ(ScreenAttr(2 + i, from), i % 2 == 0 ? MakeAttr(0, 7) : MakeAttr(0, 2));
    EXPECT_EQ(ScreenAttr(2 + i, 52), i % 2 == 0 ? MakeAttr(0, 7) : MakeAttr(0, 2));
  }
  EXPECT_EQ(ScreenRowText(10).substr(24, 28), " 10 Bets Pays  200 : 1 Odds ");
  EXPECT_EQ(CursorRow(), 11);
}

TEST(Payoffs, TeaserTableRows) {
  StartHeadlessConsole();
  Locate(1, 1);
  TeaserTable();
  EXPECT_EQ(ScreenRowText(1).substr(0, 66),
            std::string(16, ' ') + "   All Teasers - You Bet 6 To Win 5 - Ties Lose   ");
  EXPECT_EQ(ScreenAttr(1, 17), MakeAttr(15, 1));
  // The row number is also the number of bets, so row 4 must promise 3 * (4 - 1) = 9 points.
  for (int k = 2; k <= 4; ++k) {
    std::string expected = "       " + std::to_string(k) + " Bets : You Get " +
                           std::to_string(3 * (k - 1)) + " Points Either Way       ";
    EXPECT_EQ(ScreenRowText(k).substr(16, 50), expected);
    EXPECT_EQ(ScreenAttr(k, 17), k == 3 ? MakeAttr(0, 2) : MakeAttr(0, 7));
  }
}

}  // namespace
