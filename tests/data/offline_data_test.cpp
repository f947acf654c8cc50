/*
 * Covers the way from the text of KAVEL.DAT to a loaded sport. The number rules are tested alone
 * first, then through whole files that KavelLines builds, AsFile joins and LoadSportData reads
 * back. Files that cannot be used end in one of two exceptions: ProgramFailure when the lines run
 * out, SportDataUnusable when the file is absent or its odds are bad. The second carries a flag
 * that selects the message screen checked here.
 */
#include <cmath>
#include <limits>

#include "data_fixture.h"
#include "services/failure.h"
#include "services/text_forms.h"
#include "shell/offline_data_message.h"

namespace {

TEST(LeadingNumberTest, ReadsTheLongestNumberAtTheStart) {
  // Reading stops at the first character that cannot continue the number, and text without a
  // leading number gives 0. An exponent without digits is left off, so "12e+" is 12; a comma ends
  // the number, so "1,000" is 1; hexadecimal is not understood, so "0x1A" is 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1234.5", 1234.5}, {"   42 dollars", 42},
      {"-7", -7},         {"+3.25", 3.25},
      {".5", 0.5},        {"5.", 5},
      {"1e3", 1000},      {"2.5E-1x", 0.25},
      {"12e", 12},        {"12e+", 12},
      {"abc", 0},         {"", 0},
      {"-", 0},           {".", 0},
      {"7-3", 7},         {"1,000", 1},
      {"\t 9", 9},        {"0x1A", 0},
      {"1 2", 1},         {"  2.6  ", 2.6},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(LeadingNumberTest, OutOfRangeNumbersAreHeldInTheirFields) {
  EXPECT_TRUE(std::isinf(LeadingNumber("1e999")));
  EXPECT_EQ(LeadingNumber("1e-999"), 0);
  // Halves go to the even neighbour: 1234.5 becomes 1234 but 1235.5 becomes 1236. Values beyond a
  // field's range stop at its limit, so 40000 is held as 32767 in 16 bits and kept whole in 32.
  // Infinity is held the same way.
  const struct {
    double value;
    int16_t as16;
    int32_t as32;
  } cases[] = {
      {1234.5, 1234, 1234},
      {1235.5, 1236, 1236},
      {-2.5, -2, -2},
      {0.5, 0, 0},
      {1.5, 2, 2},
      {2.4999, 2, 2},
      {40000, 32767, 40000},
      {-40000, -32768, -40000},
      {5e9, 32767, std::numeric_limits<int32_t>::max()},
      {-5e9, -32768, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<double>::infinity(), 32767, std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt16(c.value), c.as16) << c.value;
    EXPECT_EQ(RoundToInt32(c.value), c.as32) << c.value;
  }
}

// Gives the fifteen leading lines and then the teams, without odds: a caller passing "Y" for
// parlays must append those itself. Tests change lines by their 0-based place, such as 2 for the
// balance, 3 for the season and 14 for the team count.
std::vector<std::string> KavelLines(const std::string& sport, int teams,
                                    const std::string& parlays) {
  std::vector<std::string> lines = {"first line", sport, "1500",  "93",  "7",
                                    "500",        "2",   parlays, "200", "3",
                                    "y",          "100", "4",     "12",  std::to_string(teams)};
  // A pro sport has a second line per team for its code, so three teams take six lines instead of
  // three.
  const bool pro = UpperCase(sport).find("PRO") != std::string::npos;
  for (int t = 1; t <= teams; ++t) {
    lines.push_back("Team, \"" + std::to_string(t) + "\"");
    if (pro) lines.push_back("t" + std::to_string(t));
  }
  return lines;
}

std::string AsFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class LoadOfflineDataTest : public DataFixture {
 protected:
  void Load(const std::vector<std::string>& lines) {
    Write("KAVEL.DAT", AsFile(lines));
    // Pro football is requested whatever the lines say; the college test shows that the loaded
    // kind follows the name in the file.
    sport = LoadSportData(Sport::kProFootball, dir.path);
  }
};

TEST_F(LoadOfflineDataTest, ReadsEveryFieldOfAProSport) {
  std::vector<std::string> lines = KavelLines("pro football", 3, "y");
  // Nine lines hold the odds for parlays of 2 to 10 teams, so the first lands in parlayOdds[2] and
  // the last in parlayOdds[10].
  for (const char* odds : {"  2.6  ", "6", "10", "20", "40", "80", "150", "300", "600"})
    lines.push_back(odds);
  // Lines after the last odds must not disturb the load.
  lines.push_back("not read");
  Load(lines);
  EXPECT_EQ(sport.data.firstLine, "FIRST LINE");
  EXPECT_EQ(sport.data.sportName, "PRO FOOTBALL");
  EXPECT_EQ(sport.data.accountBalance, 1500);
  EXPECT_EQ(sport.data.seasonYear, 93);
  EXPECT_EQ(sport.data.currentCard, 7);
  EXPECT_EQ(sport.card, 7);  // the card whose files are used
  EXPECT_EQ(sport.workDir, dir.path);
  EXPECT_EQ(sport.data.maxStraightBet, 500);
  EXPECT_EQ(sport.data.maxStraightBets, 2);
  EXPECT_EQ(sport.data.parlaysAllowed, "Y");
  EXPECT_EQ(sport.data.maxParlayBet, 200);
  EXPECT_EQ(sport.data.maxParlays, 3);
  EXPECT_EQ(sport.data.teasersAllowed, "Y");
  EXPECT_EQ(sport.data.maxTeaserBet, 100);
  EXPECT_EQ(sport.data.maxTeasers, 4);
  EXPECT_EQ(sport.data.playerNumber, 12);
  ASSERT_EQ(sport.data.teamCount, 3);
  EXPECT_EQ(TeamName(sport.data, 2), "Team, \"2\"");  // commas and quotes are ordinary characters
  EXPECT_EQ(TeamAbbrev(sport.data, 3), "t3");         // read unchanged
  EXPECT_TRUE(sport.kind.pro);
  EXPECT_FLOAT_EQ(sport.data.parlayOdds[2], 2.6f);
  EXPECT_FLOAT_EQ(sport.data.parlayOdds[10], 600.0f);
}

TEST_F(LoadOfflineDataTest, CollegeSportHasOneLinePerTeamAndNoCodes) {
  // 15 + 3 lines; the file may end right after the last team when parlays are not offered.
  Load(KavelLines("college football", 3, "N"));
  ASSERT_EQ(sport.data.teamCount, 3);
  EXPECT_EQ(TeamName(sport.data, 3), "Team, \"3\"");
  EXPECT_EQ(TeamAbbrev(sport.data, 3), "");
  EXPECT_FALSE(sport.kind.pro);
}

TEST_F(LoadOfflineDataTest, NumberLinesFollowTheNumberRules) {
  // Balance and season differ in width: 99999999999 stops at the 32-bit limit, while 70000 already
  // stops at 32767.
  const struct {
    int line;  // 0-based
    const char* text;
    int32_t balance;
    int16_t season;
  } cases[] = {
      {2, "1234.5", 1234, 93},      {2, "1235.5", 1236, 93},
      {2, "no money", 0, 93},       {2, "99999999999", std::numeric_limits<int32_t>::max(), 93},
      {3, "  94 season", 1500, 94}, {3, "70000", 1500, 32767},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = KavelLines("PRO FOOTBALL", 1, "N");
    lines[static_cast<size_t>(c.line)] = c.text;
    Load(lines);
    EXPECT_EQ(sport.data.accountBalance, c.balance) << c.text;
    EXPECT_EQ(sport.data.seasonYear, c.season) << c.text;
  }
}

TEST_F(LoadOfflineDataTest, TeamNumbersOutsideTheTableGiveEmptyNames) {
  std::vector<std::string> lines = KavelLines("PRO FOOTBALL", 0, "N");
  lines[14] = "-5";  // a negative count means no teams
  Load(lines);
  EXPECT_EQ(sport.data.teamCount, 0);
  // Slot 0 is kept even without teams, because team numbers start at 1.
  EXPECT_EQ(sport.data.teamName.size(), 1u);
  for (int team : {-1, 0, 1, 32767}) {
    EXPECT_EQ(TeamName(sport.data, team), "") << team;
    EXPECT_EQ(TeamAbbrev(sport.data, team), "") << team;
  }
}

TEST_F(LoadOfflineDataTest, FileEndingEarlyIsInputPastEndOfFile) {
  std::vector<std::string> lastCodeMissing = KavelLines("PRO FOOTBALL", 3, "N");
  lastCodeMissing.pop_back();
  // The files end in the leading lines, at the last team's code, and where the parlay odds should
  // begin. All three must give the same failure number.
  const std::vector<std::string> cases[] = {
      {"only", "two"},
      lastCodeMissing,
      KavelLines("COLLEGE BASKETBALL", 2, "Y"),  // no odds lines at all
  };
  for (const auto& lines : cases) {
    Write("KAVEL.DAT", AsFile(lines));
    try {
      sport = LoadSportData(Sport::kProFootball, dir.path);
      ADD_FAILURE() << "loaded " << lines.size() << " lines";
    } catch (const ProgramFailure& failure) {
      EXPECT_EQ(failure.number, kFailPastEndOfFile);
    }
  }
}

TEST_F(LoadOfflineDataTest, BadParlayOddsShowTheInvalidFileScreen) {
  // Odds must be above zero; "letters" is refused because it reads as 0.
  for (const char* badOdds : {"0", "-1", "letters", ""}) {
    std::vector<std::string> lines = KavelLines("PRO BASKETBALL", 1, "Y");
    lines.push_back("2.6");
    // With only two of nine odds lines present, reading on would end in the past-end failure
    // instead. The bad value must therefore be refused as soon as it is read.
    lines.push_back(badOdds);  // the odds of three teams; the rest are never read
    Write("KAVEL.DAT", AsFile(lines));
    StartHeadlessConsole();
    try {
      sport = LoadSportData(Sport::kProBasketball, dir.path);
      ADD_FAILURE() << "loaded with odds " << badOdds;
    } catch (const SportDataUnusable& unusable) {
      EXPECT_EQ(unusable.sport, 3);
      EXPECT_TRUE(unusable.invalid);
      ShowOfflineDataMessage("Pro Basketball", unusable.invalid);
    }
    EXPECT_EQ(ScreenRowText(8),
              std::string(25, ' ') + "Offline Data File Is Invalid" + std::string(27, ' '));
    EXPECT_EQ(ScreenRowText(9).substr(0, 62),
              std::string(18, ' ') + "You Need To Call Your BBS and Download Again");
    EXPECT_EQ(ScreenAttr(8, 30), 12);
  }
}

TEST_F(LoadOfflineDataTest, MissingFileNamesTheSport) {
  try {
    sport = LoadSportData(Sport::kProFootball, dir.path);
    ADD_FAILURE() << "no end";
  } catch (const SportDataUnusable& unusable) {
    // No KAVEL.DAT was written, so the flag is false and the screen names the file and the sport
    // instead of calling the data invalid.
    EXPECT_FALSE(unusable.invalid);
    ShowOfflineDataMessage("Pro Football", unusable.invalid);
  }
  EXPECT_EQ(ScreenRowText(8).substr(0, 65),
            std::string(19, ' ') + "Cannot Find 'KAVEL.DAT' File For Pro Football!");
  EXPECT_EQ(ScreenRowText(9).substr(0, 60),
            std::string(21, ' ') + "You Need To Call Your BBS and Download.");
  EXPECT_NE(ScreenText().find("Tallyroom"), std::string::npos);
}

}  // namespace

// A name with none of the known words is accepted and leaves all four flags false.
TEST(SportKind, TheWordsOfTheNameMakeTheKind) {
  const struct {
    const char* name;
    bool pro, college, football, basketball;
  } cases[] = {
      {"PRO FOOTBALL", true, false, true, false},
      {"COLLEGE BASKETBALL", false, true, false, true},
      {"WEEKEND LEAGUE", false, false, false, false},  // a packet of some other board
  };
  for (const auto& c : cases) {
    const SportKind kind = SportKindOfName(c.name);
    EXPECT_EQ(kind.pro, c.pro) << c.name;
    EXPECT_EQ(kind.college, c.college) << c.name;
    EXPECT_EQ(kind.football, c.football) << c.name;
    EXPECT_EQ(kind.basketball, c.basketball) << c.name;
  }
}
