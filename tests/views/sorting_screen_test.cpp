// What a view draws before a step that takes time is shown while the step runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/standings_view.h"
#include "views/views_fixture.h"

namespace {

using LongStepScreenTest = ViewsFixture;

TEST_F(LongStepScreenTest, SortingIsShownBeforeTheStandingsReplaceIt) {
  packet.kavel.sportName = "COLLEGE FOOTBALL";
  SetTeams(20, false);
  packet.teams.assign(20, TeamRecord{});
  for (int k = 0; k < 20; ++k) packet.teams[static_cast<size_t>(k)].wins = static_cast<int16_t>(k);
  Install();
  std::vector<std::string> shown;
  SetPresentObserver([&] { shown.push_back(ScreenRowText(21)); });
  StandingsView(sport);
  SetPresentObserver(nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front().find("Sorting"), std::string::npos) << shown.front();
  // The key waits see the standings, not the message.
  EXPECT_EQ(ScreenWith("Sorting"), nullptr);
}

}  // namespace
