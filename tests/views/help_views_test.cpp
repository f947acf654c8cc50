// F1 on the schedule and on the review: their help over the page, the page back as it was.
#include <gtest/gtest.h>

#include <vector>

#include "support/help_window.h"
#include "testing/headless_console.h"
#include "views/review_bets.h"
#include "views/schedule_view.h"
#include "views/views_fixture.h"

namespace {

using HelpViewsTest = ViewsFixture;

TEST_F(HelpViewsTest, TheScheduleAndTheReviewShowTheirHelpAndComeBack) {
  for (int g = 0; g < 9; ++g)
    packet.games.push_back(MakeGame(2 * g + 1, 2 * g + 2, 2 * g + 2, 3, 40));
  StraightBetRecord bet;
  bet.game = 1;
  bet.team = 1;
  bet.favoriteTeam = 2;
  bet.spread = 3;
  bet.amount = 100;
  packet.xStraight = {bet};
  Install();
  const Key f1 = ExtendedKey(ScanCode::kF1);
  {
    std::vector<ScreenSnapshot> screens;
    RecordScreensAtKeyWaits(screens);
    QueueKeys({f1, kKeyEscape, CharacterKey('Q'), KeyEnter()});
    ScheduleView(sport, true);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(HelpShownAndScreenBack(screens, "The Schedule"));
  }
  {
    std::vector<ScreenSnapshot> screens;
    RecordScreensAtKeyWaits(screens);
    // F1 at the closing key prompt: the help closes with F1, and the prompt still waits.
    QueueKeys({f1, f1, CharacterKey('x')});
    ReviewBets(sport);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(HelpShownAndScreenBack(screens, "The Review Of Your Bets"));
    const std::vector<std::string>& waits = ScreensAtKeyWaits();
    EXPECT_NE(waits[waits.size() - 2].find("- W/L/T: won, lost or tied"), std::string::npos);
  }
  SetKeyWaitObserver({});
}

}  // namespace
