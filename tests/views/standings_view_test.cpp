/*
 * Checks the ranking, the layout of a row and the paging of the standings. SortStandings and
 * StandingsLine are called directly with small tables, while StandingsView runs whole on the files
 * that Install writes from packet. The sport's name decides the form: college teams make one
 * ranked list of fifteen a page, the professional sports are split into divisions over two pages.
 * A change to packet needs a new Install before the view can see it, and keys are queued before
 * the call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "services/text_forms.h"
#include "views/standings_view.h"
#include "views/views_fixture.h"

namespace {

// Takes int so that callers can pass expressions such as k % 4; the casts are needed because the
// fields are 16 bits wide. Fields not set here keep the defaults of TeamRecord.
TeamRecord Record(int wins, int losses, int pointsFor = 0) {
  TeamRecord record;
  record.wins = static_cast<int16_t>(wins);
  record.losses = static_cast<int16_t>(losses);
  record.pointsFor = static_cast<int16_t>(pointsFor);
  return record;
}

TEST(SortStandings, OrdersByPercentageTextAndKeepsTeamOrderOnTies) {
  // An entry is team, wins, losses, ties, and index 0 is a filler because the sort counts from 1.
  // Ties stay out of the percentage: 1-1-3 gives 1 / 2 = .500, not 1 / 5. A team without games
  // counts as .000 and so ties with 0-4, where the lower position wins.
  std::vector<StandingsEntry> entries = {{},           {1, 0, 0, 0}, {2, 10, 2, 0}, {3, 0, 4, 0},
                                         {4, 5, 1, 0}, {5, 3, 0, 0}, {6, 1, 1, 3}};
  SortStandings(entries, 1, 6);
  std::vector<int> order;
  for (size_t k = 1; k < entries.size(); ++k) order.push_back(entries[k].team);
  // 1.000, .833, .833, .500, .000 (0-0), .000 (0-4)
  EXPECT_EQ(order, (std::vector<int>{5, 2, 4, 6, 1, 3}));

  // Both bounds belong to the range. Team 1 at .000 would drop to the end if index 1 were sorted
  // too, and teams 2 and 3, both at 1.000, stay in order although team 3 has more wins.
  std::vector<StandingsEntry> range = {{}, {1, 0, 1, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}};
  SortStandings(range, 2, 3);  // only the range moves
  EXPECT_EQ(range[1].team, 1);
  EXPECT_EQ(range[2].team, 2);
}

class StandingsViewTest : public ViewsFixture {
 protected:
  // Clears the old records first, so a test can call it again with another number of teams. Wins
  // run through 0 to 3 against two losses, so .600 is the best percentage here.
  void College(int teams) {
    packet.kavel.sportName = "COLLEGE FOOTBALL";
    SetTeams(teams, false);
    packet.teams.clear();
    for (int k = 1; k <= teams; ++k) packet.teams.push_back(Record(k % 4, 2));
    Install();
  }
};

// A total wider than its three columns takes the blanks in front of it; the row keeps its
// length and the columns of the values that fit.
TEST(StandingsLine, PointsWiderThanTheirColumns) {
  struct Case {
    int pointsFor, pointsAgainst;
    const char* tail;  // from the percentage (column 61) to the row's end
  };
  const Case cases[] = {
      {77, 5, " .600    77     5 "},      {999, 0, " .600   999     0 "},
      {2380, 2301, " .600  2380  2301 "}, {10042, 9980, " .600 10042  9980 "},
      {-12, 32767, " .600   -12 32767 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointsFor);
    // A fresh console puts the line back on row 1, where it is read below.
    StartHeadlessConsole();
    // 3 wins and 2 losses give 3 / 5 = .600, the percentage that begins the expected tails.
    TeamRecord record = Record(3, 2);
    record.pointsFor = static_cast<int16_t>(c.pointsFor);
    record.pointsAgainst = static_cast<int16_t>(c.pointsAgainst);
    StandingsLine(1, record, "Team 1");
    const std::string row = ScreenRowText(1);
    // Offset 60 is column 61, and the 18 characters reach to column 78.
    EXPECT_EQ(row.substr(60, 18), c.tail);
    EXPECT_EQ(row.substr(78), "  ");
    EXPECT_EQ(ScreenAttr(1, 78), MakeAttr(0, 3));  // the row's colours still end in column 78
    EXPECT_EQ(ScreenAttr(1, 79), MakeAttr(7, 0));
  }
}

TEST_F(StandingsViewTest, CollegePagesOfFifteen) {
  College(15);
  // The tie does not lower 3-0-1 below 1.000, so team 1 beats the others' .600 at best and must
  // stand on row 4. Its spread record is separate and fills the second W-L-T group.
  packet.teams[0] = Record(3, 0, 1042);
  packet.teams[0].ties = 1;
  packet.teams[0].spreadWins = 2;
  packet.teams[0].spreadLosses = 1;
  packet.teams[0].pointsAgainst = 77;
  // College has already written the files, so the changed record has to be written again.
  Install();
  QueueText("x");
  StandingsView(sport);
  EXPECT_EQ(ScreenWith("Page "), nullptr);
  // One page without a page prompt waits for a key under the list before the menu returns.
  ASSERT_EQ(ScreensAtKeyWaits().size(), 1u);
  EXPECT_EQ(KeysLeft(), 0u);
  const std::string& waiting = ScreensAtKeyWaits().front();
  // Fifteen teams fill rows 4 to 18, so the last one must be on row 18.
  EXPECT_NE(LineOf(waiting, 18).find("Team "), std::string::npos);
  EXPECT_EQ(LineOf(waiting, 19), std::string(80, ' '));
  EXPECT_EQ(LineOf(waiting, 20).substr(0, 53),
            std::string(26, ' ') + "Press [Any Key] To Continue");
  EXPECT_EQ(ScreenRowText(3).substr(0, 78),
            "   Team                             W   L   T     W   L   T   Pct    PF    PA ");
  EXPECT_EQ(ScreenRowText(4).substr(0, 78),
            "   " + FillTo("Team 1", 30) + "   3   0   1     2   1   0 1.000  1042    77 ");
  EXPECT_EQ(ScreenAttr(4, 2), MakeAttr(7, 0));
  EXPECT_EQ(ScreenAttr(4, 3), MakeAttr(0, 3));
  EXPECT_EQ(ScreenAttr(5, 3), MakeAttr(11, 1));

  College(16);
  StartHeadlessConsole();
  // Two keys are enough: Enter on the last page leaves at once, without the closing prompt that
  // the one-page list has.
  QueueKeys({KeyEnter(), KeyEnter()});
  StandingsView(sport);
  const std::string* page1 = ScreenWith("Page 1 Of 2");
  const std::string* page2 = ScreenWith("Page 2 Of 2");
  ASSERT_NE(page1, nullptr);
  ASSERT_NE(page2, nullptr);
  EXPECT_NE(LineOf(*page1, 18).find("Team "), std::string::npos);
  EXPECT_NE(LineOf(*page2, 4).find("Team "), std::string::npos);
  EXPECT_EQ(LineOf(*page2, 5).find("Team "), std::string::npos);
  EXPECT_EQ(KeysLeft(), 0u);
}

class ProStandingsTest : public ViewsFixture {
 protected:
  void SetUp() override {
    // Wins repeat as 1, 2, 0 against one loss, which gives .500, .667 and .000. Divisions
    // therefore contain ties that fall back on team order.
    for (int k = 1; k <= 30; ++k) packet.teams.push_back(Record(k % 3, 1));
    Install();
  }
  // The pages prompted, in order.
  static std::vector<int> PagesPrompted() {
    // Gets one entry per recorded wait at a page prompt, so a page that is shown again counts
    // again. Waits without a page prompt add nothing.
    std::vector<int> pages;
    for (const std::string& screen : ScreensAtKeyWaits()) {
      if (screen.find("Page 1 Of 2") != std::string::npos) pages.push_back(1);
      if (screen.find("Page 2 Of 2") != std::string::npos) pages.push_back(2);
    }
    return pages;
  }
};

TEST_F(ProStandingsTest, PageKeys) {
  struct Case {
    std::vector<Key> keys;
    std::vector<int> pages;
  };
  // P on page 1 has no earlier page to go to and moves on to page 2 like Enter or N. On page 2 P
  // goes back, while Enter and N leave, as Q and Esc do on both pages.
  std::vector<Case> cases = {
      {{KeyEnter(), CharacterKey('Q')}, {1, 2}},
      {{CharacterKey('N'), CharacterKey('Q')}, {1, 2}},
      {{CharacterKey('P'), CharacterKey('Q')}, {1, 2}},
      {{KeyEscape()}, {1}},
      {{CharacterKey('Q')}, {1}},
      {{KeyEnter(), CharacterKey('P'), CharacterKey('Q')}, {1, 2, 1}},
      {{KeyEnter(), KeyEnter()}, {1, 2}},
      {{KeyEnter(), CharacterKey('N')}, {1, 2}},
      {{KeyEnter(), KeyEscape()}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pages));
    StartHeadlessConsole();
    QueueKeys(c.keys);
    StandingsView(sport);
    EXPECT_EQ(PagesPrompted(), c.pages);
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

TEST_F(ProStandingsTest, DivisionsRankedApartWithRowColoursRestarting) {
  packet.teams[3] = Record(5, 0, 1042);  // team 4 leads the NFC Western
  Install();
  QueueText("Q");
  std::vector<uint8_t> firstColumnColours;  // column 3 of every row at the page prompt
  // Colours have to be taken while the page is up, since the recorded screens hold text alone. The
  // empty check keeps the first wait's colours.
  SetKeyWaitObserver([&firstColumnColours] {
    if (firstColumnColours.empty()) {
      for (int row = 0; row <= kScreenRows; ++row) {
        // Row 0 does not exist on the screen; its filler makes the index equal the row number and
        // the size 25 + 1.
        firstColumnColours.push_back(row == 0 ? 0 : ScreenAttr(row, 3));
      }
    }
  });
  StandingsView(sport);
  ASSERT_EQ(firstColumnColours.size(), 26u);
  const std::string& page = ScreensAtKeyWaits().back();
  EXPECT_EQ(
      LineOf(page, 3),
      FillTo("   NFC Western Division             W   L   T     W   L   T   Pct    PF    PA", 80));
  EXPECT_EQ(Cols(LineOf(page, 4), 4, 9), "Team 4");
  // The points field ends in column 71, so 1042 has its 1 in column 68 and 042 in the three normal
  // columns.
  EXPECT_EQ(Cols(LineOf(page, 4), 69, 71), "042");
  EXPECT_EQ(LineOf(page, 9), std::string(80, ' '));
  EXPECT_NE(LineOf(page, 10).find("NFC Central Division"), std::string::npos);
  // A division takes seven rows: heading, five teams and a blank. The first teams are thus on rows
  // 4, 11 and 18, and the two colours start over there.
  for (int row : {4, 11, 18}) EXPECT_EQ(firstColumnColours[row], MakeAttr(0, 3)) << row;
  for (int row : {5, 12, 19}) EXPECT_EQ(firstColumnColours[row], MakeAttr(11, 1)) << row;
}

TEST_F(ProStandingsTest, ShortTeamsFileShowsOnlyTheTeamsItHas) {
  // With five teams a division, twelve records fill two divisions and leave teams 11 and 12 for
  // the third. On page 2 the divisions have no teams, but their headings stay, with one blank row
  // between.
  packet.teams.resize(12);
  SetTeams(3, true);  // teams past 3 have no names
  Install();
  QueueKeys({KeyEnter(), CharacterKey('Q')});
  StandingsView(sport);
  const std::string* page1 = ScreenWith("Page 1 Of 2");
  const std::string* page2 = ScreenWith("Page 2 Of 2");
  ASSERT_NE(page1, nullptr);
  ASSERT_NE(page2, nullptr);
  EXPECT_NE(LineOf(*page1, 17).find("NFC Eastern Division"), std::string::npos);
  EXPECT_EQ(Cols(LineOf(*page1, 18), 3, 33), std::string(31, ' '));  // team 11: no name
  EXPECT_NE(LineOf(*page1, 18).find("   2   1"), std::string::npos);
  EXPECT_NE(LineOf(*page1, 19).find(" .000"), std::string::npos);  // team 12 (0-1)
  EXPECT_EQ(LineOf(*page1, 20), std::string(80, ' '));
  EXPECT_NE(LineOf(*page2, 3).find("AFC Western Division"), std::string::npos);
  EXPECT_EQ(LineOf(*page2, 4), std::string(80, ' '));
  EXPECT_NE(LineOf(*page2, 5).find("AFC Central Division"), std::string::npos);
}

TEST_F(StandingsViewTest, BasketballDivisionsAndMissingFile) {
  packet.kavel.sportName = "PRO BASKETBALL";
  for (int k = 1; k <= 27; ++k) packet.teams.push_back(Record(1, 1));
  Install();
  QueueKeys({KeyEnter(), CharacterKey('Q')});
  StandingsView(sport);
  const std::string* page2 = ScreenWith("Page 2 Of 2");
  ASSERT_NE(page2, nullptr);
  EXPECT_EQ(LineOf(*page2, 11), std::string(80, ' '));
  EXPECT_EQ(LineOf(*page2, 12).substr(0, 24), "   NBA Atlantic Division");
  // The teams are level at 1-1, so the division's lowest number, 21, comes first.
  EXPECT_EQ(Cols(LineOf(*page2, 13), 4, 10), "Team 21");

  std::filesystem::remove(dir.Join("TEAMS.DAT"));
  StartHeadlessConsole();
  // The missing file's message waits for one key before the view returns.
  QueueText("x");
  StandingsView(sport);
  EXPECT_NE(ScreenRowText(19).find("No Data Available"), std::string::npos);
  EXPECT_EQ(KeysLeft(), 0u);
}

}  // namespace
