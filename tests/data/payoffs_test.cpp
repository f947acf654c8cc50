/*
 * Checks the betting arithmetic: how a teaser moves a line or total, what parlays and teasers pay,
 * and how odds are printed. Payoffs are cut down to whole amounts, not rounded.
 */
#include "data/payoffs.h"

#include <gtest/gtest.h>

#include "services/text_forms.h"
#include "support/betting_fixture.h"

namespace {

const std::string kHalf(1, kHalfSign);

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
    TeasedLine line = TeaseLine(c.spread, c.favorite, c.picked, 6, 5, c.picks);
    EXPECT_EQ(TeasedLineText(line.x), c.text) << c.spread << " " << c.picked;
    EXPECT_EQ(line.favoriteTeam, c.teasedFavorite) << c.spread << " " << c.picked;
    EXPECT_EQ(line.points, c.points) << c.spread << " " << c.picked;
  }
  EXPECT_EQ(TeasedTotal(44, 'O', 2), 41);
  EXPECT_EQ(TeasedTotal(44, 'U', 2), 47);
  EXPECT_EQ(TeasedTotal(40.5f, 'U', 4), 49.5f);
}

TEST(Payoffs, Wins) {
  BettingFixture fixture;
  fixture.Install();
  // Only the odds for two and three teams matter here, and they are set after Install so that
  // these values are the ones used.
  fixture.sport.data.parlayOdds[3] = 6;
  fixture.sport.data.parlayOdds[2] = 2.6f;
  EXPECT_EQ(ParlayWin(fixture.sport.data, 20, 3), 120);
  EXPECT_EQ(ParlayWin(fixture.sport.data, 100, 2), 259);  // 2.6 is held as 2.5999999
  EXPECT_EQ(ParlayWin(fixture.sport.data, 10, 2), 25);
  EXPECT_EQ(ParlayWin(fixture.sport.data, 3, 2), 7);
  EXPECT_EQ(ParlayWin(fixture.sport.data, 10, 11), 0);  // no odds for such a parlay
  EXPECT_EQ(TeaserWin(100), 83);
  EXPECT_EQ(TeaserWin(6), 4);  // 4.998 cut down
  EXPECT_EQ(TeaserWin(1000), 833);
}

TEST(Payoffs, OddsText) {
  struct Case {
    float odds;
    std::string text;
  };
  // Whole odds print without a decimal point, and a fraction below one loses its leading zero.
  std::vector<Case> cases = {{2.6f, "2.6"},     {10, "10"}, {0.5f, ".5"},
                             {12.25f, "12.25"}, {6, "6"},   {1.333333f, "1.333333"}};
  for (const Case& c : cases) EXPECT_EQ(OddsText(c.odds), c.text) << c.odds;
}

}  // namespace
