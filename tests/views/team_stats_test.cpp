/*
 * Checks the team statistics shown for a matchup: spread results, game lines, the series between
 * two teams, the paged game log, season totals and the dialog that offers them. CoverTally and the
 * line functions are tested on plain values first; later tests then use the line functions to
 * build the rows they expect. The views read the files that BettingFixture installs and draw from
 * the cursor's row down, so a test calls Install and Locate before them. Dialog tests also queue
 * their answers beforehand, and an observer inspects the screen at key waits, because leaving the
 * dialog wipes the area.
 */
#include "views/team_stats.h"

#include <gtest/gtest.h>

#include "services/screen.h"
#include "services/text_forms.h"
#include "support/betting_fixture.h"
#include "testing/headless_console.h"

namespace {

const std::string kHalf(1, kHalfSign);
// Team numbers count from 1 and also key packet.series; team 6's games are in SERIES.006.
constexpr int kVisitor = 5;  // NYG
constexpr int kHome = 6;     // DAL

// A record is seen from the team whose file holds it. Site 2 is that team's own field and 1 the
// opponent's; favorite 1 means the team itself, 2 the opponent and 0 neither.
SeriesRecord Game(int16_t season, int16_t card, int16_t site, int16_t opponent, int16_t own,
                  int16_t other, int16_t favorite, float spread) {
  return SeriesRecord{season, card, site, opponent, own, other, favorite, spread};
}

// Columns count from 1 and substr from 0, hence the col - 1.
std::string Row(int row, int col, size_t length) {
  return ScreenRowText(row).substr(static_cast<size_t>(col - 1), length);
}

TEST(TeamStats, CoverTally) {
  struct Case {
    int16_t own, other, favorite;
    float spread;
    int covered, notCovered, push;
  };
  // The spread is taken from the own margin when the own team is favoured and added when the
  // opponent is: 24-17 with 7 leaves 0, a push, and 21-24 with 3.5 leaves 0.5, covered. With
  // favorite 0 or 3 the spread is ignored and the plain score decides, so 20-20 is a push despite
  // a spread of 3.
  std::vector<Case> cases = {
      {24, 17, 1, 7.0f, 0, 0, 1}, {24, 17, 1, 6.5f, 1, 0, 0}, {24, 17, 1, 7.5f, 0, 1, 0},
      {20, 24, 2, 3.0f, 0, 1, 0}, {20, 24, 2, 4.0f, 0, 0, 1}, {21, 24, 2, 3.5f, 1, 0, 0},
      {20, 20, 0, 3.0f, 0, 0, 1}, {21, 20, 3, 9.0f, 1, 0, 0}, {17, 20, 0, 0.0f, 0, 1, 0},
  };
  for (const Case& c : cases) {
    int covered = 0, notCovered = 0, push = 0;
    CoverTally(Game(93, 1, 2, 1, c.own, c.other, c.favorite, c.spread), covered, notCovered, push);
    EXPECT_EQ(covered, c.covered) << c.own << "-" << c.other << " f" << c.favorite;
    EXPECT_EQ(notCovered, c.notCovered) << c.own << "-" << c.other << " f" << c.favorite;
    EXPECT_EQ(push, c.push) << c.own << "-" << c.other << " f" << c.favorite;
  }
}

TEST(TeamStats, GameLines) {
  BettingFixture fixture(true);
  fixture.Install();
  struct Case {
    int16_t site, favorite, own, other;
    float spread;
    std::string text;
  };
  // The higher score is printed first, whichever team it belongs to: 17-24 from the NYG side
  // becomes DAL 24-NYG 17. Without a favourite the line says Even and the spread of 3 is not
  // shown.
  std::vector<Case> cases = {
      {2, 1, 24, 17, 3.5f, "@NYG   NYG - 3" + kHalf + " NYG  24-DAL  17"},
      {1, 2, 17, 24, 3.0f, "@DAL   DAL - 3  DAL  24-NYG  17"},
      {1, 0, 20, 20, 3.0f, "@DAL     Even   NYG  20-DAL  20"},  // equal: own side first
      {2, 2, 7, 6, 10.5f, "@NYG   DAL -10" + kHalf + " NYG   7-DAL   6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatsGameLineText(fixture.sport.data, c.site, c.favorite, kVisitor, kHome, c.own,
                                c.other, c.spread),
              c.text);
  }
  // A series game seen from the second team's file: two blanks after the site.
  SeriesRecord game = Game(93, 1, 2, kHome, 24, 17, 1, 3.5f);
  EXPECT_EQ(SeriesGameLineText(fixture.sport.data, kHome, kVisitor, 1, game),
            "@NYG  NYG - 3" + kHalf + " NYG  24-DAL  17");
  // The same record with 0 as the fourth argument is read from the home team's side, so site,
  // favourite and the 24 points move from NYG to DAL.
  EXPECT_EQ(SeriesGameLineText(fixture.sport.data, kHome, kVisitor, 0, game),
            "@DAL  DAL - 3" + kHalf + " DAL  24-NYG  17");
  // A team number outside the table shows an empty short name.
  EXPECT_EQ(StatsGameLineText(fixture.sport.data, 2, 1, 99, kHome, 1, 0, 1),
            "@" + std::string(10, ' ') + "- 1" + std::string(8, ' ') + "1-DAL   0");
}

TEST(TeamStats, SeriesReadFromTheVisitorsSide) {
  BettingFixture fixture(true);
  // There is no file for the home team, which is what makes the view turn to the visitor's. The
  // game against team 9 must not count, so two covered and one not covered give 2-1-0.
  fixture.packet.series[kVisitor] = {
      Game(92, 10, 2, kHome, 24, 17, 1, 3.5f),  // covered
      Game(93, 2, 1, kHome, 20, 24, 2, 3.0f),   // not covered
      Game(93, 4, 1, 9, 30, 0, 1, 3.0f),        // another opponent
      Game(93, 6, 2, kHome, 10, 3, 0, 0.0f),    // covered
  };
  fixture.Install();
  Locate(5, 1);
  SeriesView(fixture.sport, kHome, kVisitor);

  std::string summary = "Series Record - To Date - Team 5 Lead Series 2-1-0";
  // The summary has 50 characters, which leaves 15 blanks on both sides. Taking the right side as
  // the remainder keeps the row at 80 even if the length were odd.
  EXPECT_EQ(ScreenRowText(5),
            std::string((80 - summary.size()) / 2, ' ') + summary +
                std::string(80 - (80 - summary.size()) / 2 - summary.size(), ' '));
  EXPECT_EQ(ScreenAttr(5, 20), MakeAttr(10, 0));
  EXPECT_EQ(Row(6, 1, 73),
            " Yr  Cd Site    Line        Score        Yr  Cd Site    Line        Score");
  const auto& games = fixture.packet.series[kVisitor];
  // The left game with its separator fills 40 columns, the right one 39, and a blank ends the row.
  // The expected rows use games[3] after games[1], since games[2] has another opponent.
  std::string first =
      " 92  10 " + SeriesGameLineText(fixture.sport.data, kHome, kVisitor, 1, games[0]) + " \xB3";
  std::string second =
      " 93   2 " + SeriesGameLineText(fixture.sport.data, kHome, kVisitor, 1, games[1]) + " ";
  std::string third =
      " 93   6 " + SeriesGameLineText(fixture.sport.data, kHome, kVisitor, 1, games[3]) + " \xB3";
  EXPECT_EQ(ScreenRowText(7), first + second + " ");
  EXPECT_EQ(ScreenRowText(8), third + std::string(40, ' '));
  EXPECT_EQ(ScreenChar(7, 40), 0xB3);
  EXPECT_EQ(ScreenAttr(7, 1), MakeAttr(0, 7));
  EXPECT_EQ(ScreenAttr(8, 1), MakeAttr(0, 2));
  EXPECT_EQ(ScreenAttr(8, 79), MakeAttr(0, 2));  // the 39 blanks that end the last row
  // The view leaves the cursor on the row below its last game, where further output can go on.
  EXPECT_EQ(CursorRow(), 9);
}

TEST(TeamStats, NoSeries) {
  struct Case {
    std::map<int, std::vector<SeriesRecord>> series;
  };
  // No file; the home file exists without a game against the visitor (the visitor's is not
  // read then); a file without a whole record.
  std::vector<Case> cases = {
      {{}},
      {{{kHome, {Game(93, 1, 2, 9, 1, 0, 1, 1)}}, {kVisitor, {Game(93, 1, 2, kHome, 1, 0, 1, 1)}}}},
  };
  for (const Case& c : cases) {
    BettingFixture fixture(true);
    fixture.packet.series = c.series;
    fixture.Install();
    Locate(5, 1);
    SeriesView(fixture.sport, kHome, kVisitor);
    EXPECT_NE(ScreenRowText(6).find("No Series Data Available"), std::string::npos);
  }
  BettingFixture fixture(true);
  fixture.Install();
  // One byte short of a record: the seven 16-bit values and a 4-byte spread come to 18 bytes.
  WriteFileBytes(fixture.File("SERIES.006"), std::string(17, '\1'));
  Locate(5, 1);
  SeriesView(fixture.sport, kHome, kVisitor);
  EXPECT_NE(ScreenRowText(6).find("No Series Data Available"), std::string::npos);
}

TEST(TeamStats, GameLogOfThirteenRowsPages) {
  BettingFixture fixture(true);
  std::vector<SeriesRecord> visitor;
  for (int16_t k = 1; k <= 13; ++k) {
    // Cards 1 to 12 score 20 + k against 17 and cover 3.5, the closest being 21-17 with a margin
    // of 4. Card 13 loses 10-17, so the visitor's tally must be 12-1-0.
    visitor.push_back(Game(93, k, k % 2 == 0 ? 2 : 1, static_cast<int16_t>(7 + k % 4),
                           k == 13 ? 10 : static_cast<int16_t>(20 + k), 17, 1, 3.5f));
  }
  // Placed among this season's games, so that leaving it out has to skip a record and not just
  // stop early. If it counted, its 0-50 would turn the tally into 12-2-0. From here on card 4 is
  // at index 4 and card 13 at index 13.
  visitor.insert(visitor.begin() + 3, Game(92, 5, 2, 7, 0, 50, 1, 3.5f));  // last season
  fixture.packet.series[kVisitor] = visitor;
  // 24-17 with 7 given is a push and 20-24 with 3 taken falls short by 1, which gives the home
  // team 0-1-1.
  fixture.packet.series[kHome] = {Game(93, 1, 2, 1, 24, 17, 1, 7.0f),
                                  Game(93, 2, 1, 3, 20, 24, 2, 3.0f)};
  fixture.Install();

  std::vector<std::string> rowsAtPrompt;  // rows 5 to 20 at each page prompt
  std::vector<std::vector<unsigned char>> attrs;
  SetKeyWaitObserver([&] {
    if (ScreenText().find("Page ") == std::string::npos) return;
    std::string rows;
    for (int r = 5; r <= 20; ++r) rows += ScreenRowText(r) + "\n";
    // A prompt can wait for more than one key on an unchanged screen. Comparing with the last
    // entry stores such a page once, so index 1 is the second page.
    if (rowsAtPrompt.empty() || rowsAtPrompt.back() != rows) {
      rowsAtPrompt.push_back(rows);
      attrs.push_back({ScreenAttr(7, 3), ScreenAttr(8, 3), ScreenAttr(7, 1)});
    }
  });
  Locate(5, 1);
  Answer("Y", 2);
  Answer("G", 2);
  Answer("", 1);  // next page
  Answer("", 1);  // past the last page
  Answer("", 2);  // leave the dialog
  FieldEnd ending = TeamStatsDialog(fixture.sport, kHome, kVisitor);
  SetKeyWaitObserver(nullptr);
  EXPECT_EQ(KeysLeft(), 0u);
  // The dialog was left by an empty answer, which must be told apart from Esc.
  EXPECT_NE(ending, FieldEnd::kEscape);
  ASSERT_GE(rowsAtPrompt.size(), 2u);

  // Splits the stored text at its line ends. The observer ends rows with a newline, the last one
  // too, so no row is lost when the search finds no more.
  auto lines = [](const std::string& rows) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = rows.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(rows.substr(start, end - start));
    }
    return out;
  };
  std::vector<std::string> page1 = lines(rowsAtPrompt[0]);  // page1[0] is row 5
  std::string visitorHead = "NYG vs Spread 12-1-0";
  std::string homeHead = "DAL vs Spread 0-1-1";
  EXPECT_EQ(page1[0].substr(10, visitorHead.size()), visitorHead);
  EXPECT_EQ(page1[0].substr(50, homeHead.size()), homeHead);
  EXPECT_EQ(page1[1].substr(0, 72),
            "    Cd Site     Line        Score          Cd Site     Line        Score");
  // Builds the 37 columns of one game: a blank, the card in three columns, a blank, the
  // 31-character line and a blank. The visitor's cells start in column 3 and the home team's in
  // column 42.
  auto cell = [&fixture](const SeriesRecord& g, int team) {
    return " " + RightJustify(std::to_string(g.card), 3) + " " +
           StatsGameLineText(fixture.sport.data, g.siteCode, g.favoriteCode,
                             static_cast<int16_t>(team), g.opponent, g.ownScore, g.opponentScore,
                             g.spread) +
           " ";
  };
  const auto& home = fixture.packet.series[kHome];
  EXPECT_EQ(page1[2].substr(2, 37), cell(visitor[0], kVisitor));
  EXPECT_EQ(page1[2].substr(41, 37), cell(home[0], kHome));
  EXPECT_EQ(page1[3].substr(41, 37), cell(home[1], kHome));
  EXPECT_EQ(page1[4].substr(2, 37), cell(visitor[2], kVisitor));
  EXPECT_EQ(page1[5].substr(2, 37), cell(visitor[4], kVisitor));  // last season's is left out
  // The home team has two games, so its side is blank from the third row on while the visitor's
  // list continues.
  EXPECT_EQ(page1[4].substr(41, 37), std::string(37, ' '));
  EXPECT_EQ(page1[13].substr(2, 37), cell(visitor[12], kVisitor));  // row 18: the 12th game
  EXPECT_NE(page1[15].find("Page 1 Of 2"), std::string::npos);      // row 20
  EXPECT_EQ(attrs[0][0], MakeAttr(0, 7));
  EXPECT_EQ(attrs[0][1], MakeAttr(0, 2));

  std::vector<std::string> page2 = lines(rowsAtPrompt[1]);
  // Rows 7 to 18 hold twelve games, so the thirteenth opens page 2. The colours start over there
  // too, and the home side stays empty.
  EXPECT_EQ(page2[2].substr(2, 37), cell(visitor[13], kVisitor));  // the 13th on row 7
  EXPECT_EQ(page2[2].substr(41, 37), std::string(37, ' '));
  EXPECT_EQ(page2[3], std::string(80, ' '));
  EXPECT_EQ(page2[13], std::string(80, ' '));
  EXPECT_EQ(attrs[1][0], MakeAttr(0, 7));
  // Leaving the dialog clears the statistics area.
  for (int r = 5; r <= 25; ++r) EXPECT_EQ(ScreenRowText(r), std::string(80, ' ')) << r;
}

TEST(TeamStats, NoGameLogEndsTheDialog) {
  BettingFixture fixture(true);
  // The one game is from season 92, not the current one, so the log is empty although the file
  // exists.
  fixture.packet.series[kVisitor] = {Game(92, 1, 2, kHome, 1, 0, 1, 1)};
  fixture.Install();
  Locate(5, 1);
  // No answer is queued for a further question, because the dialog ends by itself after the
  // message.
  Answer("Y", 2);
  Answer("G", 2);
  TeamStatsDialog(fixture.sport, kHome, kVisitor);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_NE(ScreenText().find("No Data Available"), std::string::npos);
}

TEST(TeamStats, TotalsForFootball) {
  BettingFixture fixture(true);
  // Six W-L-T groups come first, for home, away, grass, turf, division and conference, followed by
  // six pairs of points for and against in the same order.
  SpreadStatRecord nyg{3, 1, 0, 2,   2,  1,  4,  1,   0,   1,  2,  1,  2,  0,   0,
                       3, 3, 1, 100, 80, 90, 95, 150, 120, 40, 55, 60, 30, 120, 130};
  // Four empty records put the next one in fifth place, which belongs to team 5.
  fixture.packet.spreadStats.assign(4, SpreadStatRecord{});
  fixture.packet.spreadStats.push_back(nyg);  // team 5; team 6 is past the last record
  fixture.Install();
  Locate(5, 1);
  TotalsView(fixture.sport, kHome, kVisitor);
  EXPECT_EQ(Row(5, 1, 68),
            std::string(11, ' ') + "Current Season W-L-T Against The Spread And Scoring PF-PA");
  EXPECT_EQ(
      Row(6, 1, 76),
      std::string(9, ' ') + "Overall     Home      Away     Grass      Turf       Div       Conf");
  // Overall is not stored but added up from home and away: 3-1-0 and 2-2-1 give 5-3-1. The points
  // on the next row follow the same way, 100 + 90 = 190 and 80 + 95 = 175.
  EXPECT_EQ(Row(7, 1, 77),
            "   NYG   5- 3- 1   3- 1- 0   2- 2- 1   4- 1- 0   1- 2- 1   2- 0- 0   3- 3- 1 ");
  EXPECT_EQ(Row(8, 1, 77),
            "         190-175   100- 80    90- 95   150-120    40- 55    60- 30   120-130 ");
  // A team past the end of the file gets zeros in both rows and no message.
  EXPECT_EQ(Row(9, 1, 77),
            "   DAL   0- 0- 0   0- 0- 0   0- 0- 0   0- 0- 0   0- 0- 0   0- 0- 0   0- 0- 0 ");
  EXPECT_EQ(Row(10, 1, 77),
            "           0-  0     0-  0     0-  0     0-  0     0-  0     0-  0     0-  0 ");
  EXPECT_EQ(ScreenAttr(7, 1), MakeAttr(3, 0));
  EXPECT_EQ(ScreenAttr(7, 3), MakeAttr(0, 7));
  EXPECT_EQ(ScreenAttr(9, 1), MakeAttr(7, 0));
  EXPECT_EQ(ScreenAttr(10, 3), MakeAttr(0, 2));
}

TEST(TeamStats, TotalsForBasketballWithoutAFile) {
  BettingFixture fixture(true);
  // Basketball drops the grass and turf columns and the rows of points, so a team takes one row
  // and row 9 stays blank. The missing file shows as zeros.
  fixture.packet.kavel.sportName = "PRO BASKETBALL";
  fixture.Install();
  Locate(5, 1);
  TotalsView(fixture.sport, kHome, kVisitor);
  EXPECT_EQ(Row(5, 1, 59), std::string(20, ' ') + "Current Season W-L-T Against The Spread");
  EXPECT_EQ(Row(6, 1, 65), std::string(19, ' ') + "Overall     Home      Away      Div       Conf");
  EXPECT_EQ(Row(7, 1, 67),
            std::string(12, ' ') + " NYG   0- 0- 0   0- 0- 0   0- 0- 0   0- 0- 0   0- 0- 0 ");
  EXPECT_EQ(Row(8, 1, 16), std::string(12, ' ') + " DAL");
  EXPECT_EQ(ScreenRowText(9), std::string(80, ' '));
}

TEST(TeamStats, DialogFlow) {
  BettingFixture fixture(true);
  // NYG covers nothing here and neither does DAL: 24-17 with 7 given is a push. The series
  // therefore reads 0-0-1, although the plain score has a winner.
  fixture.packet.series[kHome] = {Game(93, 1, 2, kVisitor, 24, 17, 1, 7.0f)};
  fixture.Install();

  // Enter at the first question leaves everything as it was.
  Locate(10, 1);
  Print("MARKER");
  Locate(5, 1);
  Answer("", 2);
  FieldEnd ending = TeamStatsDialog(fixture.sport, kHome, kVisitor);
  EXPECT_EQ(ScreenRowText(10).substr(0, 6), "MARKER");
  EXPECT_EQ(KeysLeft(), 0u);

  // The series twice, each below a cleared area; Esc leaves with key 27.
  int seriesShown = 0;
  // The missing marker proves that the area was cleared before the series was drawn, and the
  // question on row 9 proves that it was drawn below and not over it. Both can be seen only during
  // the waits, since the dialog clears the area when it ends.
  SetKeyWaitObserver([&] {
    if (ScreenRowText(5).find("Series Is Tied At 0-0-1") != std::string::npos &&
        ScreenText().find("MARKER") == std::string::npos &&
        ScreenRowText(9).find("Team Stats") != std::string::npos) {
      ++seriesShown;
    }
  });
  Locate(5, 1);
  Answer("Y", 2);
  Answer("S", 2);
  Answer("S", 2);
  QueueKey(KeyEscape());
  ending = TeamStatsDialog(fixture.sport, kHome, kVisitor);
  SetKeyWaitObserver(nullptr);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(ending, FieldEnd::kEscape);
  EXPECT_EQ(seriesShown, 3);  // the waits after the first series and after the second
}

}  // namespace
