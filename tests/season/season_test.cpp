// The sample season written by build/kvseason, unpacked and read back with the program's own
// readers: it must be a season the program can show and bet on, and it must add up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "data/loaded_sport.h"
#include "data/schedule_file.h"
#include "data/stats_files.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"
#include "shell/run_state.h"
#include "support/shell_quote.h"
#include "support/temp_dir.h"
#include "testing/headless_console.h"

namespace {

// The sports by their number, 1 to 4, as the tables below take them.
constexpr int kSports = 4;
// Only the sports a test branches on get a name here. Sport 4 is reached through the loops that
// run up to kSports.
constexpr int kProFootball = 1;
constexpr int kCollegeFootball = 2;
constexpr int kProBasketball = 3;

// Entry 0 is a filler, so the sport number indexes the table directly and every loop over it
// starts at 1.
const char* const kPacketNames[kSports + 1] = {"", "WGR_PFB.DWN", "WGR_CFB.DWN", "WGR_PBB.DWN",
                                               "WGR_CBB.DWN"};
// These titles are compared with the name stored in KAVEL.DAT and with the builder's printed
// lines, so their spelling must match both exactly.
const char* const kTitles[kSports + 1] = {"", "PRO FOOTBALL", "COLLEGE FOOTBALL", "PRO BASKETBALL",
                                          "COLLEGE BASKETBALL"};
// The builder takes the day as YYYY-MM-DD, while game records hold it as YYMMDD: 2026-10-04 is
// 261004. The three constants must move together, because the card checks compare game dates with
// them as strings.
constexpr const char* kDate = "2026-10-04";
constexpr const char* kToday = "261004";
constexpr const char* kYesterday = "261003";

// std::system gives a wait status, not an exit code, so the code has to be taken out of it. A
// shell ended by a signal yields -1, which no real exit code (0 to 255) can equal.
int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The arguments go to the shell as they are, so callers quote any path in them. Both output
// streams are thrown away, which leaves the exit code as the only answer.
int RunSeasonBuilder(const std::string& arguments) {
  return RunCommand(ShellQuote(JoinPath(TALLYROOM_BUILD_DIR, "kvseason")) + " " + arguments +
                    " >/dev/null 2>&1");
}

// The date is always kDate, so two seasons built through here can differ only by their seed.
std::string SeasonArguments(const std::string& folder, const std::string& seed) {
  return ShellQuote(folder) + " --date " + kDate + " --seed " + seed;
}

// The -o flag overwrites without asking; otherwise unzip could stop for an answer when a file is
// already there. Any exit code but 0 counts as a failure, including the 1 that unzip gives for
// mere warnings.
bool Unpack(const std::string& zip, const std::string& dir) {
  return RunCommand("unzip -q -o " + ShellQuote(zip) + " -d " + ShellQuote(dir)) == 0;
}

// Every file of an unpacked packet by name.
std::map<std::string, std::string> FilesOf(const std::string& dir) {
  // Keyed by name with the whole contents as the value, so comparing two of these maps checks the
  // set of files and their bytes in one step.
  std::map<std::string, std::string> files;
  SearchBuffer search;
  for (int code = FindFirst(search, JoinPath(dir, "*.*"), 0); code == 0; code = FindNext(search)) {
    files[FoundName(search)] = ReadFileBytes(JoinPath(dir, FoundName(search)));
  }
  return files;
}

// Accepts leading blanks followed by digits up to the end: " 21" passes, while "21 ", "n/a" and a
// field of blanks alone do not.
bool IsScore(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else if (c != ' ' || digit) {
      return false;
    }
  }
  return digit;
}

// std::atoi skips the leading blanks that IsScore allows, so " 7" gives 7. It would also turn
// "n/a" into 0, which is why the grading functions ask IsScore first.
int Score(const std::string& text) { return std::atoi(text.c_str()); }

// The board's grading, written out again: 1 won, 2 lost, 3 tie, 0 while unplayed.
int16_t Graded(double margin) { return margin > 0 ? 1 : margin < 0 ? 2 : 3; }

int16_t GradeTeam(const GameRecord& game, int team, int favorite, double points) {
  if (!IsScore(game.homeScore)) return 0;
  int own = Score(team == game.homeTeam ? game.homeScore : game.visitorScore);
  int other = Score(team == game.homeTeam ? game.visitorScore : game.homeScore);
  double margin = own - other;
  // The favorite gives the points and the other team receives them. Without a favorite the points
  // are ignored and the plain score decides.
  if (favorite != 0) margin += favorite == team ? -points : points;
  return Graded(margin);
}

// Home 24 and visitor 20 against a total of 41.5 leave 2.5 over, so 'O' wins and the under side,
// whose margin is the negated one, loses. A total of 44 ties both. Any side other than 'O' is
// graded as an under.
int16_t GradeTotal(const GameRecord& game, char side, double total) {
  if (!IsScore(game.homeScore)) return 0;
  double over = Score(game.homeScore) + Score(game.visitorScore) - total;
  return Graded(side == 'O' ? over : -over);
}

// Covered 1, not covered 2, push 3, from the record's own side.
int Cover(const SeriesRecord& r) {
  // Code 1 means the record's own team was favored, so the opponent gets the spread; code 2 is the
  // reverse, and any other code leaves the scores alone. Own 20, opponent 17, code 1 and spread 3
  // compares 20 with 20, a push.
  double own = r.ownScore;
  double opponent = r.opponentScore;
  if (r.favoriteCode == 1) opponent += r.spread;
  if (r.favoriteCode == 2) own += r.spread;
  return own > opponent ? 1 : own < opponent ? 2 : 3;
}

// The field order matters: the tests fill expected tallies by position as wins, losses, ties. The
// defaulted comparison lets one EXPECT_EQ check all three.
struct Tally {
  int wins = 0, losses = 0, ties = 0;
  bool operator==(const Tally&) const = default;
};

// Takes the codes that Graded and Cover return. Any other code, such as the 0 of an unplayed game,
// changes nothing.
void Count(Tally& tally, int code) {
  if (code == 1) ++tally.wins;
  if (code == 2) ++tally.losses;
  if (code == 3) ++tally.ties;
}

// One season is built for the whole suite and shared through static members. Each test calls Load
// for a sport before it uses loaded, which the next Load replaces.
class SampleSeasonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    season = new TempDir;
    // Seed 7 is repeated by the tests that build the season again and compare it with this one, so
    // it must change in all of them together.
    built = RunSeasonBuilder(SeasonArguments(season->Join("download"), "7")) == 0;
    // The loop condition includes built, so the first packet that fails to unzip ends the loop and
    // its failure is not overwritten by a later success.
    for (int s = 1; s <= kSports && built; ++s) {
      built = Unpack(JoinPath(season->Join("download"), kPacketNames[s]), WorkDir(s));
    }
  }
  static void TearDownTestSuite() {
    delete season;
    season = nullptr;
  }
  // SetUpTestSuite only records whether the build worked. A fatal failure here keeps the test body
  // from running, so no test reads folders that were never filled.
  void SetUp() override { ASSERT_TRUE(built) << "kvseason did not write four packets that unzip"; }

  // Adding the number to '0' gives a single digit, "sport1" to "sport4"; it would not work for a
  // sport above 9.
  static std::string WorkDir(int sport) {
    return season->Join(std::string("sport") + char('0' + sport));
  }

  // Loads the sport's KAVEL.DAT as the program does; false (with the screen) when it ends
  // the program.
  static void Load(int sport) {
    // The console comes first, so that whatever the loader shows before ending the program can be
    // quoted through ScreenText.
    StartHeadlessConsole();
    try {
      loaded = LoadSportData(SportOfNumber(sport), WorkDir(sport));
    } catch (const ProgramEnded&) {
      // FAIL returns only from Load, not from the test that called it. A test that must not go on
      // with the previously loaded sport wraps the call in ASSERT_NO_FATAL_FAILURE.
      FAIL() << "KAVEL.DAT of " << kTitles[sport] << " ended the program:\n" << ScreenText();
    }
  }

  static TempDir* season;
  static bool built;
  static LoadedSport loaded;  // the sport Load loaded last
};

TempDir* SampleSeasonTest::season = nullptr;
bool SampleSeasonTest::built = false;
LoadedSport SampleSeasonTest::loaded;

TEST_F(SampleSeasonTest, EverySportLoadsWithItsTeamsAndLimits) {
  // These flags gather over all four sports and are checked after the loop: each trait must turn
  // up in at least one sport, not in each of them.
  bool straightLimit = false, parlayLimit = false, bothCombos = false, noCombos = false;
  for (int s = 1; s <= kSports; ++s) {
    SCOPED_TRACE(kTitles[s]);
    ASSERT_NO_FATAL_FAILURE(Load(s));
    EXPECT_EQ(loaded.data.sportName, kTitles[s]);
    EXPECT_EQ(loaded.data.playerNumber, 1207);
    EXPECT_GT(loaded.data.accountBalance, 0);
    // Professional teams must have three-letter uppercase codes, unique within the sport; college
    // teams must have none.
    bool pro = s == kProFootball || s == kProBasketball;
    if (s == kProFootball) {
      EXPECT_EQ(loaded.data.teamCount, 30);
    }
    if (s == kProBasketball) {
      EXPECT_EQ(loaded.data.teamCount, 27);
    }
    if (!pro) {
      EXPECT_GT(loaded.data.teamCount, 15);
    }
    std::set<std::string> names, codes;
    // Team numbers start at 1, so the last one is teamCount itself.
    for (int t = 1; t <= loaded.data.teamCount; ++t) {
      const std::string& name = loaded.data.teamName[t];
      EXPECT_TRUE(!name.empty() && name.size() <= 24) << name;
      names.insert(name);
      const std::string& code = loaded.data.teamAbbrev[t];
      if (pro) {
        EXPECT_EQ(code.size(), 3u) << name;
        for (char c : code) {
          EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c))) << code;
        }
        codes.insert(code);
      } else {
        EXPECT_EQ(code, "");
      }
    }
    // A set drops duplicates, so its size equals the team count only when no two teams share a
    // name.
    EXPECT_EQ(names.size(), static_cast<size_t>(loaded.data.teamCount));
    if (pro) {
      EXPECT_EQ(codes.size(), static_cast<size_t>(loaded.data.teamCount));
    }
    bool parlays = loaded.data.parlaysAllowed == "Y";
    bool teasers = loaded.data.teasersAllowed == "Y";
    if (parlays) {
      // Each added pick must pay strictly more. The first step compares entry 2 with entry 1, so
      // entry 1 is read as well.
      for (int k = 2; k <= 10; ++k) {
        EXPECT_GT(loaded.data.parlayOdds[k], loaded.data.parlayOdds[k - 1]);
      }
    }
    straightLimit = straightLimit || loaded.data.maxStraightBets == 2;
    // A parlay limit counts only where parlays are allowed; a limit stored for a sport without
    // them would prove nothing.
    parlayLimit = parlayLimit || (parlays && loaded.data.maxParlays == 3);
    bothCombos = bothCombos || (parlays && teasers);
    noCombos = noCombos || (!parlays && !teasers);
  }
  EXPECT_TRUE(straightLimit && parlayLimit && bothCombos && noCombos);
}

TEST_F(SampleSeasonTest, CardsHoldTheTableTeamsAndEveryKindOfLine) {
  for (int s = 1; s <= kSports; ++s) {
    SCOPED_TRACE(kTitles[s]);
    ASSERT_NO_FATAL_FAILURE(Load(s));
    std::vector<GameRecord> games = ReadAllGames(loaded.workDir, loaded.data.currentCard);
    EXPECT_GT(games.size(), 7u);
    std::set<int> teams;
    int played = 0, noSpread = 0, noTotal = 0, picks = 0, remarks = 0, blanks = 0;
    std::string previous;
    for (const GameRecord& g : games) {
      for (int team : {g.homeTeam, g.visitorTeam}) {
        EXPECT_TRUE(team >= 1 && team <= loaded.data.teamCount) << team;
        // The insert reports false for a number already in the set, so this holds each team to one
        // game on the card across both home and visitor places.
        EXPECT_TRUE(teams.insert(team).second) << "team " << team << " plays twice";
      }
      EXPECT_TRUE(g.favoriteTeam == 0 || g.favoriteTeam == g.homeTeam ||
                  g.favoriteTeam == g.visitorTeam);
      // Date and time are joined and compared as text, which follows the calendar because the date
      // leads with the year. Equal times are allowed, and the first game passes against the empty
      // start value.
      EXPECT_GE(g.gameDate + g.gameTime, previous) << "card out of date order";
      previous = g.gameDate + g.gameTime;
      // The home score alone decides whether a game counts as played; the visitor's must then
      // agree. Played games lie on the day before the build date, and unplayed ones on that day or
      // later.
      if (IsScore(g.homeScore)) {
        ++played;
        EXPECT_TRUE(IsScore(g.visitorScore));
        EXPECT_EQ(g.gameDate, kYesterday);
      } else {
        EXPECT_EQ(g.homeScore, "n/a");
        EXPECT_EQ(g.visitorScore, "n/a");
        EXPECT_GE(g.gameDate, kToday);
      }
      // Each comparison adds 0 or 1. A negative spread marks a game without a spread line and a
      // total of 0 one without a total. A pick has no favorite but does have a spread line, so a
      // game without one is not counted as a pick.
      noSpread += g.spread < 0;
      noTotal += g.total == 0;
      picks += g.favoriteTeam == 0 && g.spread >= 0;
      (HasNoRemark(g) ? blanks : remarks) += 1;
    }
    EXPECT_GE(played, 1);
    // More games must be open than played: with 10 games, 4 played leave 6 and pass, while 5
    // played leave 5 and fail.
    EXPECT_GT(static_cast<int>(games.size()) - played, played);
    EXPECT_GE(noSpread, 1);
    EXPECT_GE(noTotal, 1);
    EXPECT_GE(picks, 1);
    EXPECT_GE(remarks, 1);
    EXPECT_GE(blanks, 1);
    // With the order checked above, the first and last games show that the card reaches from
    // yesterday to beyond today.
    EXPECT_TRUE(games.front().gameDate == kYesterday && games.back().gameDate > kToday);
  }
}

TEST_F(SampleSeasonTest, BetsOnFileMatchGameStatAndTheScores) {
  // The results of all sports are pooled, because one sport's few bets need not show every
  // outcome. The checks after the loop ask for the full range.
  std::set<int> straightResults, overResults, comboResults;
  for (int s = 1; s <= kSports; ++s) {
    SCOPED_TRACE(kTitles[s]);
    ASSERT_NO_FATAL_FAILURE(Load(s));
    std::vector<GameRecord> games = ReadAllGames(loaded.workDir, loaded.data.currentCard);
    std::vector<uint8_t> statBytes = ReadWholeFile(BetFilePath(loaded, kGameStatBase));
    // The file holds one fixed-size record per game in card order. This must stop the test on a
    // mismatch, since the decoding below steps through the bytes by game index.
    ASSERT_EQ(statBytes.size(), games.size() * kGameBetTotalsSize);
    // The bets on file are added up here game by game, then compared with the stored totals.
    std::vector<GameBetTotals> expected(games.size());
    // Bets number their games from 1, so game 1 is games[0]. A number outside the card is reported
    // first, and then at() throws instead of reading past the end.
    auto gameOf = [&](int number) -> const GameRecord& {
      EXPECT_TRUE(number >= 1 && number <= static_cast<int>(games.size()));
      return games.at(static_cast<size_t>(number - 1));
    };
    for (const StraightBetRecord& bet : ReadStraightBets(BetFilePath(loaded, kXStraitBase))) {
      const GameRecord& g = gameOf(bet.game);
      EXPECT_EQ(bet.playerNumber, loaded.data.playerNumber);
      EXPECT_TRUE(bet.team == g.homeTeam || bet.team == g.visitorTeam);
      // The bet carries its own copy of the line, which must equal the card's. A game without a
      // spread line, marked by a negative spread, may have no such bet.
      EXPECT_TRUE(bet.favoriteTeam == g.favoriteTeam && bet.spread == g.spread && g.spread >= 0);
      EXPECT_EQ(bet.result, GradeTeam(g, bet.team, bet.favoriteTeam, bet.spread));
      straightResults.insert(bet.result);
      GameBetTotals& t = expected[bet.game - 1];
      if (bet.team == g.homeTeam) {
        ++t.homeBets;
        t.homeAmount += bet.amount;
      } else {
        ++t.visitorBets;
        t.visitorAmount += bet.amount;
      }
    }
    for (const OverUnderBetRecord& bet : ReadOverUnderBets(BetFilePath(loaded, kXOverBase))) {
      const GameRecord& g = gameOf(bet.game);
      EXPECT_TRUE(bet.total == g.total && g.total > 0);
      EXPECT_EQ(bet.result, GradeTotal(g, bet.side, bet.total));
      overResults.insert(bet.result);
      GameBetTotals& t = expected[bet.game - 1];
      ASSERT_TRUE(bet.side == 'O' || bet.side == 'U');
      (bet.side == 'O' ? t.overBets : t.underBets) += 1;
      (bet.side == 'O' ? t.overAmount : t.underAmount) += bet.amount;
    }
    // The record of index k starts at k times the record size. Games nobody bet on are compared
    // too, and their stored counts and amounts must be zero.
    for (size_t k = 0; k < games.size(); ++k) {
      GameBetTotals stored;
      DecodeGameBetTotals(statBytes.data() + k * kGameBetTotalsSize, stored);
      SCOPED_TRACE("game " + std::to_string(k + 1));
      EXPECT_EQ(stored.homeBets, expected[k].homeBets);
      EXPECT_EQ(stored.visitorBets, expected[k].visitorBets);
      EXPECT_EQ(stored.homeAmount, expected[k].homeAmount);
      EXPECT_EQ(stored.visitorAmount, expected[k].visitorAmount);
      EXPECT_EQ(stored.overBets, expected[k].overBets);
      EXPECT_EQ(stored.underBets, expected[k].underBets);
      EXPECT_EQ(stored.overAmount, expected[k].overAmount);
      EXPECT_EQ(stored.underAmount, expected[k].underAmount);
    }
    // Picks are graded on their stored lines; a parlay or teaser is open while a pick is.
    for (bool teaser : {false, true}) {
      std::vector<ComboBet> combos =
          ReadComboBets(BetFilePath(loaded, teaser ? kXTeaserBase : kXParlayBase));
      bool offered = (teaser ? loaded.data.teasersAllowed : loaded.data.parlaysAllowed) == "Y";
      // A sport that does not offer this kind of bet must have none on file.
      if (!offered) {
        EXPECT_TRUE(combos.empty());
      }
      int16_t limit = teaser ? loaded.data.maxTeasers : loaded.data.maxParlays;
      // A limit of 0 or less is not checked. Otherwise the count must stay strictly below it, so a
      // limit of 3 allows 2 on file and leaves room for another bet.
      if (limit > 0) {
        EXPECT_LT(static_cast<int>(combos.size()), limit);
      }
      for (const ComboBet& combo : combos) {
        ASSERT_EQ(combo.header.pickCount, static_cast<int16_t>(combo.picks.size()));
        bool open = false, lost = false;
        // A side of '*' marks a pick on a team, graded with the pick's own points and favorite;
        // any other side is graded as a total.
        for (const ComboPick& pick : combo.picks) {
          const GameRecord& g = gameOf(pick.game);
          int16_t result = pick.side == '*'
                               ? GradeTeam(g, pick.team, pick.favoriteTeam, pick.points)
                               : GradeTotal(g, pick.side, pick.points);
          EXPECT_EQ(pick.result, result);
          open = open || result == 0;
          lost = lost || result == 2;
        }
        // One lost pick loses the whole bet even while others are open: results 2 and 0 give lost,
        // 1 and 0 give open. When all picks are settled without a loss, the header's result is not
        // checked here.
        if (lost) {
          EXPECT_EQ(combo.header.result, kResultLost);
        }
        if (open && !lost) {
          EXPECT_EQ(combo.header.result, kResultOpen);
        }
        comboResults.insert(combo.header.result);
      }
    }
    // Some money must be at stake in each sport, but less than the balance.
    EXPECT_GT(PendingAmount(loaded), 0);
    EXPECT_LT(PendingAmount(loaded), loaded.data.accountBalance);
  }
  // Comparing whole sets demands that open, won, lost and tied all occur and that no other code
  // does. The combination bets below need only three outcomes to be present.
  EXPECT_EQ(straightResults, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(overResults, (std::set<int>{0, 1, 2, 3}));
  EXPECT_TRUE(comboResults.count(kResultOpen) && comboResults.count(kResultWon) &&
              comboResults.count(kResultLost));
}

TEST_F(SampleSeasonTest, TeamsFileAndSpreadSplitsAddUpTheSeasonSeries) {
  for (int s = 1; s <= kSports; ++s) {
    SCOPED_TRACE(kTitles[s]);
    ASSERT_NO_FATAL_FAILURE(Load(s));
    bool football = s == kProFootball || s == kCollegeFootball;
    std::vector<TeamRecord> teams;
    ASSERT_TRUE(ReadTeams(loaded.workDir, teams));
    ASSERT_EQ(teams.size(), static_cast<size_t>(loaded.data.teamCount));
    // All series are read before any is checked, because a game is looked up in the opponent's
    // file too, and that team may have a higher number.
    std::map<int, std::vector<SeriesRecord>> series;
    for (int t = 1; t <= loaded.data.teamCount; ++t) {
      ASSERT_TRUE(ReadSeries(loaded.workDir, t, series[t])) << "no series file of team " << t;
    }
    for (int t = 1; t <= loaded.data.teamCount; ++t) {
      SCOPED_TRACE("team " + std::to_string(t));
      Tally straightUp, spread, home, away, grass, turf;
      int pointsFor = 0, pointsAgainst = 0, homeFor = 0, awayFor = 0, seasonGames = 0;
      std::set<int> cards;
      for (const SeriesRecord& r : series[t]) {
        ASSERT_TRUE(r.opponent >= 1 && r.opponent <= loaded.data.teamCount && r.opponent != t);
        // The same game seen from the opponent's side.
        int mirrors = 0;
        for (const SeriesRecord& o : series[r.opponent]) {
          // The twin record has the scores exchanged and the same spread, exactly one of the two
          // has site code 2, and favorite codes 1 and 2 trade places. If team 5 won 24 to 20 as
          // favorite with code 1, team 9 needs 20 to 24 with code 2.
          mirrors += o.season == r.season && o.card == r.card && o.opponent == t &&
                     o.ownScore == r.opponentScore && o.opponentScore == r.ownScore &&
                     (o.siteCode == 2) != (r.siteCode == 2) && o.spread == r.spread &&
                     o.favoriteCode == (r.favoriteCode == 1   ? 2
                                        : r.favoriteCode == 2 ? 1
                                                              : 0);
        }
        EXPECT_GE(mirrors, 1) << "season " << r.season << " card " << r.card;
        // Games of earlier seasons are checked for their twin but stay out of the sums, which must
        // match this season's files.
        if (r.season != loaded.data.seasonYear) continue;
        ++seasonGames;
        // Only cards before the current one may appear, and each at most once per team, as the
        // insert fails on a repeat.
        EXPECT_TRUE(r.card >= 1 && r.card < loaded.data.currentCard && cards.insert(r.card).second);
        Count(straightUp, r.ownScore > r.opponentScore ? 1 : r.ownScore < r.opponentScore ? 2 : 3);
        int cover = Cover(r);
        Count(spread, cover);
        // Site code 2 counts as home and any other value as away, so the two tallies together hold
        // all of the season's games.
        Count(r.siteCode == 2 ? home : away, cover);
        pointsFor += r.ownScore;
        pointsAgainst += r.opponentScore;
        (r.siteCode == 2 ? homeFor : awayFor) += r.ownScore;
      }
      // The division drops the remainder: on card 7 a team needs more than 3 games.
      EXPECT_GT(seasonGames, loaded.data.currentCard / 2);
      const TeamRecord& record = teams[t - 1];
      EXPECT_EQ(straightUp, (Tally{record.wins, record.losses, record.ties}));
      EXPECT_EQ(spread, (Tally{record.spreadWins, record.spreadLosses, record.spreadTies}));
      EXPECT_EQ(pointsFor, record.pointsFor);
      EXPECT_EQ(pointsAgainst, record.pointsAgainst);
      SpreadStatRecord splits = ReadSpreadStat(loaded.workDir, loaded.data.seasonYear, t);
      EXPECT_EQ(home, (Tally{splits.homeWins, splits.homeLosses, splits.homeTies}));
      EXPECT_EQ(away, (Tally{splits.awayWins, splits.awayLosses, splits.awayTies}));
      EXPECT_EQ(homeFor, splits.homePointsFor);
      EXPECT_EQ(awayFor, splits.awayPointsFor);
      // Points against are not tallied by site here, so only the sum of the two stored halves can
      // be compared.
      EXPECT_EQ(pointsAgainst, splits.homePointsAgainst + splits.awayPointsAgainst);
      // For football, grass and turf must split the same games without gap or overlap, so their
      // sums have to give the full spread record and all points scored.
      if (football) {
        Tally surfaces{splits.grassWins + splits.turfWins, splits.grassLosses + splits.turfLosses,
                       splits.grassTies + splits.turfTies};
        EXPECT_EQ(surfaces, spread);
        EXPECT_EQ(splits.grassPointsFor + splits.turfPointsFor, pointsFor);
      }
      // Division games may not outnumber conference games.
      EXPECT_LE(splits.divisionWins + splits.divisionLosses + splits.divisionTies,
                splits.conferenceWins + splits.conferenceLosses + splits.conferenceTies);
    }
    // Every game of the card has a history between its two teams from earlier seasons.
    for (const GameRecord& g : ReadAllGames(loaded.workDir, loaded.data.currentCard)) {
      int earlier = 0;
      // Looking in the home team's file is enough, since the check above has already required each
      // record to have its twin in the opponent's.
      for (const SeriesRecord& r : series[g.homeTeam]) {
        earlier += r.opponent == g.visitorTeam && r.season != loaded.data.seasonYear;
      }
      EXPECT_GE(earlier, 1) << g.homeTeam << " v " << g.visitorTeam;
    }
  }
}

TEST_F(SampleSeasonTest, SameSeedAndDateGiveTheSameFiles) {
  TempDir again;
  ASSERT_EQ(RunSeasonBuilder(SeasonArguments(again.Join("download"), "7")), 0);
  ASSERT_EQ(RunSeasonBuilder(SeasonArguments(again.Join("other"), "8")), 0);
  for (int s = 1; s <= kSports; ++s) {
    SCOPED_TRACE(kTitles[s]);
    std::string same = again.Join(std::string("same") + char('0' + s));
    std::string other = again.Join(std::string("other") + char('0' + s));
    ASSERT_TRUE(Unpack(JoinPath(again.Join("download"), kPacketNames[s]), same));
    ASSERT_TRUE(Unpack(JoinPath(again.Join("other"), kPacketNames[s]), other));
    std::map<std::string, std::string> first = FilesOf(WorkDir(s));
    // Two empty maps would compare equal, so the packet must first be shown to hold files.
    EXPECT_GT(first.size(), 10u);
    // The unpacked contents are compared, not the archives, so data such as entry times plays no
    // part. EXPECT_TRUE keeps the raw file bytes out of a failure message.
    EXPECT_TRUE(first == FilesOf(same));
    EXPECT_FALSE(first == FilesOf(other));
  }
}

TEST_F(SampleSeasonTest, SaysWhatItWrote) {
  // One line per packet: its path, the sport, the card and its number of games, as the packet
  // itself holds them; nothing on the error output.
  TempDir again;
  const std::string out = again.Join("said.txt");
  const std::string err = again.Join("errors.txt");
  // The command is put together here because RunSeasonBuilder discards both outputs, which this
  // test has to read.
  ASSERT_EQ(RunCommand(ShellQuote(JoinPath(TALLYROOM_BUILD_DIR, "kvseason")) + " " +
                       SeasonArguments(again.Join("download"), "7") + " >" + ShellQuote(out) +
                       " 2>" + ShellQuote(err)),
            0);
  std::string expected;
  for (int s = 1; s <= kSports; ++s) {
    Load(s);
    // The count comes from the suite's own season. It holds for the packets just written because
    // both were built with the same seed and date.
    const size_t games = ReadAllGames(loaded.workDir, loaded.data.currentCard).size();
    expected += "kvseason: wrote " + JoinPath(again.Join("download"), kPacketNames[s]) + ": " +
                kTitles[s] + ", card #" + std::to_string(loaded.data.currentCard) + ", " +
                std::to_string(games) + " games\n";
  }
  EXPECT_EQ(ReadFileBytes(out), expected);
  EXPECT_EQ(ReadFileBytes(err), "");
}

// A plain TEST, as it needs no season built beforehand. Each refusal must exit with 2 and leave
// the first packet unwritten.
TEST(SeasonBuilderArguments, RefusesWhatItCannotUse) {
  TempDir dir;
  const std::vector<std::string> refused = {
      "",                                                  // no folder
      ShellQuote(dir.Join("out")) + " --date",             // a flag without its value
      ShellQuote(dir.Join("out")) + " --date 2026-02-29",  // not a day of the calendar
      ShellQuote(dir.Join("out")) + " --date 04-10-2026",  // not YYYY-MM-DD
      ShellQuote(dir.Join("out")) + " --date 1999-12-31",  // outside the two-digit years
      ShellQuote(dir.Join("out")) + " --seed twelve",
      ShellQuote(dir.Join("out")) + " --colour blue",
  };
  for (const std::string& arguments : refused) {
    EXPECT_EQ(RunSeasonBuilder(arguments), 2) << arguments;
    EXPECT_FALSE(FileExists(dir.Join("out/WGR_PFB.DWN"))) << arguments;
  }
  // 2028 is a leap year, so the day refused for 2026 is accepted here, and so is a seed of 0. This
  // run has to come last: it writes into the folder that the refusals must leave without packets.
  EXPECT_EQ(RunSeasonBuilder(ShellQuote(dir.Join("out")) + " --date 2028-02-29 --seed 0"), 0);
  EXPECT_TRUE(FileExists(dir.Join("out/WGR_CBB.DWN")));
}

}  // namespace
