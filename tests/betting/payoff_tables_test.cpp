/*
 * Checks the parlay and teaser payoff tables by drawing them on a console held in memory and
 * reading back its characters and colours. Each test sets the cursor first, because the tables are
 * drawn from there. ScreenRowText gives a string counted from 0 while ScreenAttr counts columns
 * from 1, so column 25 of the screen is index 24 of the row.
 */
#include "betting/payoff_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/screen.h"
#include "support/betting_fixture.h"
#include "testing/headless_console.h"

namespace {

TEST(Payoffs, ParlayTableRows) {
  BettingFixture fixture;
  fixture.Install();
  // Set before the table is drawn. Eight characters of odds are four more than the usual field
  // holds, so the colours of row 6 start at column 21 instead of 25.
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
  // The row number equals the number of bets, so ten bets land on row 10 and the cursor rests on
  // the row below.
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
  for (int k = 2; k <= 4; ++k) {
    // Points grow by three per added bet: 2 bets give 3, 3 give 6 and 4 give 9.
    std::string expected = "       " + std::to_string(k) + " Bets : You Get " +
                           std::to_string(3 * (k - 1)) + " Points Either Way       ";
    EXPECT_EQ(ScreenRowText(k).substr(16, 50), expected);
    EXPECT_EQ(ScreenAttr(k, 17), k == 3 ? MakeAttr(0, 2) : MakeAttr(0, 7));
  }
}

}  // namespace
