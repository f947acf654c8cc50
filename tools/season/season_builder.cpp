/*
 * Builds a repeatable sample season packet for each sport and writes the packets into a folder. A
 * fixed plan per sport sets the limits and the range of lines, and a generator seeded from seed,
 * date and sport draws the games. The current card is drawn first and some of its lines are then
 * set by hand, because the schedule records and the graded bets are both read from those finished
 * games. Past meetings and earlier cards follow, and each team's totals and spread splits are
 * counted from that series, so the statistics agree with the listed games.
 */
#include "season_builder.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "data/sport.h"
#include "season_grading.h"
#include "season_random.h"
#include "season_teams.h"
#include "services/files.h"

namespace {

// PlanFor fills this by position, so the order of the fields is part of the contract: swapping two
// neighbouring numbers here would still compile and quietly exchange their values in each plan.
struct SportPlan {
  std::string title;
  bool football = false;
  bool pro = false;
  int16_t currentCard = 1;
  int cardGames = 0;
  int32_t balance = 0;
  int16_t maxStraightBet = 0;
  int16_t maxStraightBets = 0;
  bool parlays = false;
  int16_t maxParlayBet = 0;
  // Zero means no cap for KeepUnderLimit, which then leaves the list of sample parlays as it is;
  // maxTeasers works the same way.
  int16_t maxParlays = 0;
  bool teasers = false;
  int16_t maxTeaserBet = 0;
  int16_t maxTeasers = 0;
  // Empty for a sport without parlay odds. Otherwise entry 0 belongs to 2 picks, so the nine
  // values of pro football run up to 10 picks.
  std::vector<float> odds;  // 2 .. 10 picks
  // Lines and scores: a whole spread of the games, totals between the bounds (halves).
  int spreadHalvesMax = 27;
  // Both bounds count half points: pro football's 74 and 104 stand for totals from 37 to 52.
  int totalHalvesLow = 0;
  int totalHalvesHigh = 0;
};

// Goes into the packet's own player number and into each bet, so that the bets on file belong to
// the player of the packet.
constexpr int16_t kSamplePlayer = 1207;
// CurrentCardGames shapes exactly these games by index and CardRecord has one start time for each,
// so a change here must be carried into both.
constexpr int kPlayedGames = 3;  // the first games of the card, played yesterday
// Also the base of the sort key: this season's games get 6 * 1000 plus the card, which places them
// after those of all earlier seasons.
constexpr int kEarlierSeasons = 6;

SportPlan PlanFor(Sport sport) {
  SportPlan plan;
  switch (sport) {
    case Sport::kProFootball:
      plan = {"PRO FOOTBALL",
              true,
              true,
              14,
              14,
              2500,
              500,
              0,
              true,
              200,
              0,
              true,
              200,
              0,
              {2.6f, 6, 10, 20, 40, 75, 150, 300, 700},
              27,
              74,
              104};
      break;
    case Sport::kCollegeFootball:
      plan = {"COLLEGE FOOTBALL",
              true,
              false,
              12,
              18,
              1800,
              300,
              2,
              false,
              0,
              0,
              true,
              150,
              0,
              {},
              35,
              90,
              128};
      break;
    case Sport::kProBasketball:
      plan = {"PRO BASKETBALL",
              false,
              true,
              24,
              11,
              3000,
              400,
              0,
              true,
              150,
              3,
              false,
              0,
              0,
              {2.6f, 6, 10, 18, 35, 70, 140, 280, 600},
              27,
              392,
              464};
      break;
    default:
      plan = {"COLLEGE BASKETBALL",
              false,
              false,
              20,
              16,
              1200,
              250,
              0,
              false,
              0,
              0,
              false,
              0,
              0,
              {},
              35,
              256,
              304};
      break;
  }
  return plan;
}

// Draws from a list of plausible final scores instead of a plain range, so that a total such as 1
// or 4 points does not turn up.
int FootballScore(SeasonRandom& random) {
  static const int kScores[] = {0,  3,  6,  7,  10, 13, 14, 16, 17, 20, 21, 23,
                                24, 26, 27, 28, 30, 31, 34, 35, 38, 41, 45};
  return kScores[RandomBelow(random, static_cast<int>(std::size(kScores)))];
}

// Plays a game between the two teams with a line of the sport.
SampleGame PlayGame(SeasonRandom& random, const SportPlan& plan, int home, int visitor) {
  // Scores are drawn even for games that will be shown as not yet played; the caller clears the
  // played flag afterwards.
  SampleGame game;
  game.home = home;
  game.visitor = visitor;
  // One game in twelve is a pick, marked by favourite 0 together with spread 0. Otherwise the home
  // team is favoured three times in five.
  if (RandomBelow(random, 12) == 0) {
    game.favorite = 0;
    game.spread = 0;
  } else {
    game.favorite = RandomBelow(random, 5) < 3 ? home : visitor;
    // Drawing whole numbers of halves keeps the spread on a half-point grid: 2 gives 1.0 and 27
    // gives 13.5.
    game.spread = static_cast<float>(RandomBetween(random, 2, plan.spreadHalvesMax)) / 2.0f;
  }
  game.total =
      static_cast<float>(RandomBetween(random, plan.totalHalvesLow, plan.totalHalvesHigh)) / 2.0f;
  game.played = true;
  if (plan.football) {
    // The home side gets an extra field goal half of the time, a small home advantage.
    game.homeScore = FootballScore(random) + RandomBelow(random, 2) * 3;
    game.visitorScore = FootballScore(random);
    // Most level games are settled in overtime by a field goal.
    if (game.homeScore == game.visitorScore && RandomBelow(random, 6) != 0) {
      (RandomBelow(random, 2) == 0 ? game.homeScore : game.visitorScore) += 3;
    }
  } else {
    // A pro visitor scores 92 to 125 and the home team 95 to 128; college scores start from 58 in
    // the same way.
    int base = plan.pro ? 92 : 58;
    game.homeScore = base + RandomBelow(random, 34) + 3;
    game.visitorScore = base + RandomBelow(random, 34);
    // Basketball has no level final scores, so the home team gets a few more points when the draw
    // ends even.
    if (game.homeScore == game.visitorScore) game.homeScore += RandomBetween(random, 1, 6);
  }
  return game;
}

// The teams in random pairs (home, visitor); with an odd count one team sits the card out.
std::vector<std::pair<int, int>> RandomPairs(SeasonRandom& random, int teamCount, int pairCount) {
  std::vector<int> teams;
  for (int t = 1; t <= teamCount; ++t) teams.push_back(t);
  ShuffleInPlace(random, teams);
  std::vector<std::pair<int, int>> pairs;
  // The second test stops when no full pair is left: 7 teams give at most 3 pairs and the last
  // shuffled team stays out. Asking for too many pairs returns fewer, and no team appears twice.
  for (int i = 0; i < pairCount && 2 * i + 1 < teamCount; ++i) {
    pairs.emplace_back(teams[2 * static_cast<size_t>(i)], teams[2 * static_cast<size_t>(i) + 1]);
  }
  return pairs;
}

// Keeps the last width characters, so 7 in a width of 3 becomes two blanks and a 7, while a longer
// text loses its beginning.
std::string RightJustified(const std::string& text, size_t width) {
  std::string padded = std::string(width, ' ') + text;
  return padded.substr(padded.size() - width);
}

// Pads on the right or cuts the end, so the result has exactly the given width.
std::string FilledTo(const std::string& text, size_t width) {
  return (text + std::string(width, ' ')).substr(0, width);
}

// The remainder lets k run past the end of a list: with seven football remarks, k = 7 starts again
// at the first.
const char* RemarkFor(const SportPlan& plan, int k) {
  static const char* const kFootball[] = {"NATIONALLY TELEVISED", "AT WEXMOUTH DOME (NEUTRAL)",
                                          "TV: CHANNEL 9",        "QB QUESTIONABLE",
                                          "LINE OPENED AT 3",     "HOMECOMING",
                                          "RIVALRY GAME"};
  static const char* const kBasketball[] = {
      "SECOND NIGHT OF BACK TO BACK", "DOUBLEHEADER GAME 1", "NEUTRAL COURT",
      "STAR GUARD OUT - CIRCLED",     "TV: CHANNEL 4",       "HOLIDAY TOURNAMENT"};
  if (plan.football) return kFootball[k % std::size(kFootball)];
  return kBasketball[k % std::size(kBasketball)];
}

// Rewrites a game as one team sees it. Site code 2 is the home side and 1 the visitor; favourite
// code 1 means this team, 2 the opponent and 0 nobody. The spread stays an unsigned size, so it
// only has meaning together with the favourite code.
SeriesRecord SideOf(const SampleGame& game, bool homeSide, int16_t season, int16_t card) {
  SeriesRecord record;
  record.season = season;
  record.card = card;
  record.siteCode = homeSide ? 2 : 1;
  int own = homeSide ? game.home : game.visitor;
  record.opponent = static_cast<int16_t>(homeSide ? game.visitor : game.home);
  record.ownScore = static_cast<int16_t>(homeSide ? game.homeScore : game.visitorScore);
  record.opponentScore = static_cast<int16_t>(homeSide ? game.visitorScore : game.homeScore);
  if (game.favorite == 0) {
    record.favoriteCode = 0;
    record.spread = 0;
  } else {
    record.favoriteCode = game.favorite == own ? 1 : 2;
    record.spread = game.spread;
  }
  return record;
}

// The order is needed only for sorting; BuildSamplePacket drops it when it copies the records into
// the packet.
struct SeriesEntry {
  int order = 0;  // oldest first
  SeriesRecord record;
};

// Each game is filed twice, once under each team with the scores and codes mirrored, so both
// teams' histories tell the same result.
void AddToSeries(std::map<int, std::vector<SeriesEntry>>& series, const SampleGame& game, int order,
                 int16_t season, int16_t card) {
  series[game.home].push_back({order, SideOf(game, true, season, card)});
  series[game.visitor].push_back({order, SideOf(game, false, season, card)});
}

// Cover codes: 1 is a win against the spread, 2 a loss, 3 a tie. Another value counts nowhere.
void Tally(int cover, int16_t& wins, int16_t& losses, int16_t& ties) {
  if (cover == 1) ++wins;
  if (cover == 2) ++losses;
  if (cover == 3) ++ties;
}

void AddPoints(const SeriesRecord& record, int16_t& pointsFor, int16_t& pointsAgainst) {
  pointsFor = static_cast<int16_t>(pointsFor + record.ownScore);
  pointsAgainst = static_cast<int16_t>(pointsAgainst + record.opponentScore);
}

// TEAMS.DAT and the SPSTAT records of the team from its games of the current season.
void SeasonStatistics(Sport sport, const SportPlan& plan, const std::vector<SampleTeam>& teams,
                      int team, const std::vector<SeriesRecord>& records, int16_t season,
                      TeamRecord& totals, SpreadStatRecord& splits) {
  for (const SeriesRecord& r : records) {
    // The series also holds earlier seasons, which must not enter this season's totals.
    if (r.season != season) continue;
    if (r.ownScore > r.opponentScore) ++totals.wins;
    if (r.ownScore < r.opponentScore) ++totals.losses;
    if (r.ownScore == r.opponentScore) ++totals.ties;
    // Wins and losses above go by the final score, but the splits below go by the spread: a
    // favourite of 7 that wins by 3 adds a win there and a spread loss here.
    int cover = CoverResult(r);
    Tally(cover, totals.spreadWins, totals.spreadLosses, totals.spreadTies);
    AddPoints(r, totals.pointsFor, totals.pointsAgainst);
    if (r.siteCode == 2) {
      Tally(cover, splits.homeWins, splits.homeLosses, splits.homeTies);
      AddPoints(r, splits.homePointsFor, splits.homePointsAgainst);
    } else {
      Tally(cover, splits.awayWins, splits.awayLosses, splits.awayTies);
      AddPoints(r, splits.awayPointsFor, splits.awayPointsAgainst);
    }
    if (plan.football) {
      // The surface is that of the home team's field, so for an away game the opponent's entry
      // decides. Team numbers start at 1 while the vector starts at 0, hence the subtraction.
      int siteTeam = r.siteCode == 2 ? team : r.opponent;
      if (teams[siteTeam - 1].turf) {
        Tally(cover, splits.turfWins, splits.turfLosses, splits.turfTies);
        AddPoints(r, splits.turfPointsFor, splits.turfPointsAgainst);
      } else {
        Tally(cover, splits.grassWins, splits.grassLosses, splits.grassTies);
        AddPoints(r, splits.grassPointsFor, splits.grassPointsAgainst);
      }
    }
    // Tested separately from the conference below, so one game can count in both splits.
    if (DivisionOf(sport, team) == DivisionOf(sport, r.opponent)) {
      Tally(cover, splits.divisionWins, splits.divisionLosses, splits.divisionTies);
      AddPoints(r, splits.divisionPointsFor, splits.divisionPointsAgainst);
    }
    if (ConferenceOf(sport, team) == ConferenceOf(sport, r.opponent)) {
      Tally(cover, splits.conferenceWins, splits.conferenceLosses, splits.conferenceTies);
      AddPoints(r, splits.conferencePointsFor, splits.conferencePointsAgainst);
    }
  }
}

// The card's schedule: three games played yesterday, two late tonight, the rest over the
// next three days, with the lines that every screen must cope with.
std::vector<SampleGame> CurrentCardGames(SeasonRandom& random, const SportPlan& plan,
                                         int teamCount) {
  // The fixed indexes here and in AddBetsOnFile need a card of at least eight games; with fewer,
  // the hand-made games at the front and back would overlap or lie outside the vector.
  std::vector<SampleGame> games;
  for (auto [home, visitor] : RandomPairs(random, teamCount, plan.cardGames)) {
    games.push_back(PlayGame(random, plan, home, visitor));
  }
  int n = static_cast<int>(games.size());
  // Only the flag changes. The drawn scores stay in the game, and CardRecord hides them by looking
  // at the flag.
  for (int i = kPlayedGames; i < n; ++i) games[i].played = false;
  // Game 1: the favourite wins by exactly the spread (a push).
  SampleGame& push = games[0];
  push.favorite = push.home;
  push.spread = plan.football ? 3.0f : 4.0f;
  // With a football spread of 3 and a visitor score of 17 the home team gets 20, so neither side
  // covers. The score must be set after the spread.
  push.homeScore = push.visitorScore + static_cast<int>(push.spread);
  // Dropping the fraction and adding a half turns both 45.0 and 45.5 into 45.5. No final score can
  // equal that, so the over or the under must win, as SideWithResult requires.
  push.total = static_cast<float>(static_cast<int>(push.total)) + 0.5f;
  // Game 2: the total lands exactly on the final score; game 3 has half points everywhere.
  SampleGame& exactTotal = games[1];
  // A favourite and a half-point spread guarantee a winner and a loser against the line, which
  // TeamWithResult relies on; only the total of this game ends in a push.
  if (exactTotal.favorite == 0) exactTotal.favorite = exactTotal.home;
  exactTotal.spread = static_cast<float>(static_cast<int>(exactTotal.spread)) + 0.5f;
  exactTotal.total = static_cast<float>(exactTotal.homeScore + exactTotal.visitorScore);
  SampleGame& halves = games[2];
  if (halves.favorite == 0) halves.favorite = halves.visitor;
  halves.spread = static_cast<float>(static_cast<int>(halves.spread)) + 0.5f;
  halves.total = static_cast<float>(static_cast<int>(halves.total)) + 0.5f;
  // The last three: no point spread, no total, a pick.
  SampleGame& noSpread = games[n - 1];
  // Favourite 0 is shared with the pick two games earlier; the spread of -1 instead of 0 is what
  // tells a missing line from an even one.
  noSpread.favorite = 0;
  noSpread.spread = -1;
  SampleGame& noTotal = games[n - 2];
  if (noTotal.favorite == 0) noTotal.favorite = noTotal.home;
  if (noTotal.spread <= 0) noTotal.spread = 2.5f;
  // Zero stands for no total. The game keeps a real favourite and spread, so only one of its two
  // lines is missing.
  noTotal.total = 0;
  SampleGame& pick = games[n - 3];
  pick.favorite = 0;
  pick.spread = 0;
  // Gives the open games in between a real favourite and spread, so that the even and the missing
  // lines occur only at the end of the card.
  for (int i = kPlayedGames; i < n - 3; ++i) {
    if (games[i].favorite == 0) games[i].favorite = games[i].home;
    if (games[i].spread <= 0) games[i].spread = 1.5f;
  }
  return games;
}

// The index counts from 0 and decides date, time and remark: yesterday for the played games,
// tonight for the next two, later days for the others.
GameRecord CardRecord(const SampleGame& game, const SportPlan& plan, const CivilDate& date,
                      int index, int count) {
  static const char* const kPlayedTimes[2][kPlayedGames] = {{"1300", "1605", "2020"},
                                                            {"1900", "1930", "2200"}};
  static const char* const kTonight[2] = {"2330", "2345"};
  // Each row rises through the day, so games of the same date keep ascending start times in card
  // order.
  static const char* const kDayTimes[2][11] = {
      {"1200", "1300", "1300", "1405", "1605", "1625", "1900", "1930", "2020", "2030", "2115"},
      {"1200", "1400", "1600", "1900", "1900", "1930", "1930", "2000", "2030", "2100", "2230"}};
  int times = plan.football ? 0 : 1;
  GameRecord record;
  int open = index - kPlayedGames;
  if (open < 0) {
    record.gameDate = GameDateText(AddDays(date, -1));
    record.gameTime = kPlayedTimes[times][index];
  } else if (open < 2) {
    record.gameDate = GameDateText(date);
    record.gameTime = kTonight[open];
  } else {
    // Here index is at least 5 and below count, so later is at least 1 and the divisions are
    // valid.
    int later = count - kPlayedGames - 2;
    int k = open - 2;
    // Splits the remaining games into three runs of nearly equal size. A card of 18 has 13 of
    // them: k from 0 to 4 falls on day 1, 5 to 8 on day 2 and 9 to 12 on day 3.
    int day = 1 + k * 3 / later;
    int firstOfDay = 0;
    while ((firstOfDay * 3) / later + 1 < day) ++firstOfDay;
    // The slot is the position within the day: with 13 later games, k = 7 is on day 2, which
    // begins at k = 5, so it takes slot 2. A day with more games than slots repeats the last time.
    size_t slot = std::min(static_cast<size_t>(k - firstOfDay), std::size(kDayTimes[0]) - 1);
    record.gameDate = GameDateText(AddDays(date, day));
    record.gameTime = kDayTimes[times][slot];
  }
  // Every third game from the second on carries a remark: indexes 1, 4 and 7 take remarks 0, 1 and
  // 2. The others hold the word BLANK, padded to the same 30 characters.
  record.note = FilledTo(index % 3 == 1 ? RemarkFor(plan, index / 3) : "BLANK", 30);
  record.homeTeam = static_cast<int16_t>(game.home);
  record.visitorTeam = static_cast<int16_t>(game.visitor);
  record.favoriteTeam = static_cast<int16_t>(game.favorite);
  record.spread = game.spread;
  record.total = game.total;
  // Both forms are three characters wide for scores below 1000.
  record.homeScore = game.played ? RightJustified(std::to_string(game.homeScore), 3) : "n/a";
  record.visitorScore = game.played ? RightJustified(std::to_string(game.visitorScore), 3) : "n/a";
  return record;
}

// The team of a played game whose straight bet has the wanted result (the game's line has
// half points, so one side won and the other lost).
int TeamWithResult(const SampleGame& game, int16_t wanted) {
  // Only the home side is graded and the visitor is taken as the other outcome. On a push that
  // would return the visitor for either wanted result, hence the need for a half-point line.
  return GradeTeamPick(game, game.home, game.favorite, game.spread) == wanted ? game.home
                                                                              : game.visitor;
}

// Works like TeamWithResult for the total: the over is graded and the under assumed otherwise, so
// the total must not equal the final score.
char SideWithResult(const SampleGame& game, int16_t wanted) {
  return GradeOverUnder(game, 'O', game.total) == wanted ? 'O' : 'U';
}

// The bet keeps its own copy of favourite and spread and is graded against these same values. The
// game number counts from 1, unlike the index into the games.
StraightBetRecord StraightBet(const SampleGame& game, int gameNumber, int team, int32_t amount) {
  StraightBetRecord bet;
  bet.playerNumber = kSamplePlayer;
  bet.game = static_cast<int16_t>(gameNumber);
  bet.team = static_cast<int16_t>(team);
  bet.favoriteTeam = static_cast<int16_t>(game.favorite);
  bet.spread = game.spread;
  bet.result = GradeTeamPick(game, team, game.favorite, game.spread);
  bet.amount = amount;
  return bet;
}

OverUnderBetRecord OverBet(const SampleGame& game, int gameNumber, char side, int32_t amount) {
  OverUnderBetRecord bet;
  bet.playerNumber = kSamplePlayer;
  bet.game = static_cast<int16_t>(gameNumber);
  bet.side = side;
  bet.total = game.total;
  bet.result = GradeOverUnder(game, side, game.total);
  bet.amount = amount;
  return bet;
}

struct PickChoice {
  // Starts at 0; Combo adds 1 when it writes the pick.
  int game = 0;  // index into the card's games
  int team = 0;  // 0: a side of the total
  char side = '*';
};

// Builds a parlay, or a teaser when the flag is set. The picks are graded one by one, and the
// header result comes last because GradeCombo takes the bet with its finished picks.
ComboBet Combo(const std::vector<SampleGame>& games, const std::vector<PickChoice>& choices,
               int32_t amount, bool teaser) {
  // Indexed by the number of picks: two move the line by 3 points, three by 6, and four or more by
  // 9. A parlay looks the value up but does not use it.
  static const float kTeaserPoints[5] = {0, 0, 3, 6, 9};
  float teaserPoints = kTeaserPoints[std::min<size_t>(choices.size(), 4)];
  ComboBet bet;
  bet.header.playerNumber = kSamplePlayer;
  bet.header.pickCount = static_cast<int16_t>(choices.size());
  bet.header.amount = amount;
  for (const PickChoice& choice : choices) {
    const SampleGame& game = games[choice.game];
    ComboPick pick;
    pick.game = static_cast<int16_t>(choice.game + 1);
    pick.team = static_cast<int16_t>(choice.team);
    pick.side = choice.side;
    if (choice.team == 0) {
      pick.favoriteTeam = 0;
      pick.points = teaser ? TeasedTotal(game.total, choice.side, teaserPoints) : game.total;
      pick.result = GradeOverUnder(game, choice.side, pick.points);
    } else {
      if (teaser) {
        // The shifted line is written into the pick, favourite included, so the grading below must
        // use the pick's values and not those of the game.
        TeasedLine(game, choice.team, teaserPoints, pick.favoriteTeam, pick.points);
      } else {
        pick.favoriteTeam = static_cast<int16_t>(game.favorite);
        pick.points = game.spread;
      }
      pick.result = GradeTeamPick(game, choice.team, pick.favoriteTeam, pick.points);
    }
    bet.picks.push_back(pick);
  }
  bet.header.result = GradeCombo(bet, teaser);
  return bet;
}

// Keeps room for one more parlay or teaser under the card's limit.
void KeepUnderLimit(std::vector<ComboBet>& bets, int16_t limit) {
  // Cuts from the end of the list. Pro basketball allows 3 parlays, so the three that are built
  // shrink to two; a limit of 0 changes nothing.
  if (limit > 0 && static_cast<int>(bets.size()) >= limit)
    bets.resize(static_cast<size_t>(limit - 1));
}

// Must run after CurrentCardGames has set the special lines, because the teams and sides are
// chosen by how those lines grade.
void AddBetsOnFile(DownloadPacket& packet, const SportPlan& plan,
                   const std::vector<SampleGame>& games) {
  int n = static_cast<int>(games.size());
  const SampleGame& push = games[0];
  const SampleGame& exactTotal = games[1];
  const SampleGame& halves = games[2];
  // The half-point spreads of games 2 and 3 leave exactly one winner and one loser in each, so the
  // other team can be taken as the opposite result.
  int winner1 = TeamWithResult(exactTotal, kResultWon);
  int loser1 = winner1 == exactTotal.home ? exactTotal.visitor : exactTotal.home;
  int loser2 = TeamWithResult(halves, kResultLost);
  int winner2 = loser2 == halves.home ? halves.visitor : halves.home;
  // Covers a push, a win, a loss, two open games and the pick. The last game of the card has no
  // spread and is left out.
  packet.xStraight = {StraightBet(push, 1, push.favorite, 100),
                      StraightBet(exactTotal, 2, winner1, 50),
                      StraightBet(halves, 3, loser2, 75),
                      StraightBet(games[3], 4, games[3].visitor, 40),
                      StraightBet(games[5], 6, games[5].home, 60),
                      StraightBet(games[n - 3], n - 2, games[n - 3].home, 25)};
  // Covers a win, a push on the exact total, a loss and two open games. The second to last game
  // has no total and is left out.
  packet.xOver = {OverBet(push, 1, SideWithResult(push, kResultWon), 30),
                  OverBet(exactTotal, 2, 'O', 45),
                  OverBet(halves, 3, SideWithResult(halves, kResultLost), 55),
                  OverBet(games[4], 5, 'U', 35), OverBet(games[n - 1], n, 'O', 20)};
  char pushWinningSide = SideWithResult(push, kResultWon);
  if (plan.parlays) {
    // In turn: a won pick with two open ones, two won picks, and a lost pick beside a won and an
    // open one.
    packet.xParlay = {
        Combo(games, {{1, winner1, '*'}, {6, games[6].visitor, '*'}, {4, 0, 'O'}}, 20, false),
        Combo(games, {{2, winner2, '*'}, {0, 0, pushWinningSide}}, 25, false),
        Combo(games, {{2, loser2, '*'}, {1, winner1, '*'}, {3, games[3].home, '*'}}, 10, false),
    };
    KeepUnderLimit(packet.xParlay, plan.maxParlays);
  }
  if (plan.teasers) {
    // The teams are chosen by their result on the normal line, but Combo grades them again on the
    // teased line, where a loser may come out differently.
    packet.xTeaser = {
        Combo(games, {{1, winner1, '*'}, {7, games[7].home, '*'}}, 30, true),
        Combo(games, {{2, winner2, '*'}, {0, 0, pushWinningSide}}, 60, true),
        Combo(games, {{0, push.favorite, '*'}, {1, loser1, '*'}, {2, loser2, '*'}}, 12, true),
    };
    KeepUnderLimit(packet.xTeaser, plan.maxTeasers);
  }
  // One entry per game, in card order, so game number minus 1 finds it. Only straight and
  // over/under bets are counted; parlays and teasers add nothing.
  packet.gameStats.assign(games.size(), GameBetTotals{});
  for (const StraightBetRecord& bet : packet.xStraight) {
    GameBetTotals& totals = packet.gameStats[bet.game - 1];
    if (bet.team == games[bet.game - 1].home) {
      ++totals.homeBets;
      totals.homeAmount += bet.amount;
    } else {
      ++totals.visitorBets;
      totals.visitorAmount += bet.amount;
    }
  }
  for (const OverUnderBetRecord& bet : packet.xOver) {
    GameBetTotals& totals = packet.gameStats[bet.game - 1];
    if (bet.side == 'O') {
      ++totals.overBets;
      totals.overAmount += bet.amount;
    } else {
      ++totals.underBets;
      totals.underAmount += bet.amount;
    }
  }
}

// The same seed, date and sport give the same packet again. The sport number is moved into the top
// eight bits, which separates the sports of one day, and the day number changes the sequence from
// date to date.
uint64_t SportSeed(uint64_t seed, const CivilDate& date, Sport sport) {
  SeasonRandom mix{seed};
  uint64_t a = NextRandom(mix);
  return a ^ (static_cast<uint64_t>(DaysFromCivil(date)) * 0x100000001B3ull) ^
         (static_cast<uint64_t>(SportNumber(sport)) << 56);
}

}  // namespace

// All draws share one generator, so their order fixes the content: an extra draw in the card would
// change each past game after it.
DownloadPacket BuildSamplePacket(Sport sport, const CivilDate& date, uint64_t seed) {
  SportPlan plan = PlanFor(sport);
  std::vector<SampleTeam> teams = SampleTeams(sport);
  int teamCount = static_cast<int>(teams.size());
  SeasonRandom random{SportSeed(seed, date, sport)};
  // Two digits only, so 2003 is stored as 3.
  int16_t season = static_cast<int16_t>(date.year % 100);

  DownloadPacket packet;
  OfflineData& kavel = packet.kavel;
  kavel.firstLine = "THE TALLYROOM SAMPLE SEASON";
  kavel.sportName = plan.title;
  kavel.accountBalance = plan.balance;
  kavel.seasonYear = season;
  kavel.currentCard = plan.currentCard;
  kavel.maxStraightBet = plan.maxStraightBet;
  kavel.maxStraightBets = plan.maxStraightBets;
  kavel.parlaysAllowed = plan.parlays ? "Y" : "N";
  kavel.maxParlayBet = plan.maxParlayBet;
  kavel.maxParlays = plan.maxParlays;
  kavel.teasersAllowed = plan.teasers ? "Y" : "N";
  kavel.maxTeaserBet = plan.maxTeaserBet;
  kavel.maxTeasers = plan.maxTeasers;
  kavel.playerNumber = kSamplePlayer;
  kavel.teamCount = static_cast<int16_t>(teamCount);
  // Entry 0 stays blank because teams are numbered from 1 and their number is used as the index.
  kavel.teamName.assign(1, "");
  kavel.teamAbbrev.assign(1, "");
  for (const SampleTeam& team : teams) {
    kavel.teamName.push_back(team.name);
    // College teams still get an empty entry, which keeps this list in step with the names.
    kavel.teamAbbrev.push_back(plan.pro ? team.abbrev : "");
  }
  // The first odds are for two picks and go to index 2; a sport without odds leaves the defaults
  // in place.
  for (size_t k = 0; k < plan.odds.size(); ++k) kavel.parlayOdds[k + 2] = plan.odds[k];

  std::vector<SampleGame> games = CurrentCardGames(random, plan, teamCount);
  for (size_t i = 0; i < games.size(); ++i) {
    packet.games.push_back(
        CardRecord(games[i], plan, date, static_cast<int>(i), static_cast<int>(games.size())));
  }
  AddBetsOnFile(packet, plan, games);

  // Earlier seasons' meetings of this card's pairs, then this season's earlier cards.
  std::map<int, std::vector<SeriesEntry>> series;
  for (const SampleGame& game : games) {
    int meetings = RandomBetween(random, 1, 4);
    for (int m = 0; m < meetings; ++m) {
      int age = RandomBetween(random, 1, kEarlierSeasons);
      int16_t card = static_cast<int16_t>(RandomBetween(random, 1, plan.football ? 17 : 60));
      bool swapSites = RandomBelow(random, 2) == 0;
      SampleGame past = PlayGame(random, plan, swapSites ? game.visitor : game.home,
                                 swapSites ? game.home : game.visitor);
      // Adding 100 before the remainder carries the season across the century: season 3 with age 5
      // gives 98, not -2.
      int16_t pastSeason = static_cast<int16_t>((season - age + 100) % 100);
      // Seasons are 1000 apart and cards stay far below that, so they cannot mix: card 17 of six
      // seasons ago gets 17, card 5 of last season 5005, and card 1 of this season 6001.
      AddToSeries(series, past, (kEarlierSeasons - age) * 1000 + card, pastSeason, card);
    }
  }
  // Stops before the current card, so even its games already played are not part of the series or
  // the statistics.
  for (int16_t card = 1; card < plan.currentCard; ++card) {
    for (auto [home, visitor] : RandomPairs(random, teamCount, teamCount / 2)) {
      AddToSeries(series, PlayGame(random, plan, home, visitor), kEarlierSeasons * 1000 + card,
                  season, card);
    }
  }
  for (int team = 1; team <= teamCount; ++team) {
    std::vector<SeriesEntry>& entries = series[team];
    // A stable sort keeps meetings with the same season and card in the order they were drawn, so
    // the packet stays repeatable.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SeriesEntry& a, const SeriesEntry& b) { return a.order < b.order; });
    std::vector<SeriesRecord>& records = packet.series[team];
    for (const SeriesEntry& entry : entries) records.push_back(entry.record);
    // Fresh counters for each team; both lists are filled in order of team number, so they stay
    // parallel.
    TeamRecord totals;
    SpreadStatRecord splits;
    SeasonStatistics(sport, plan, teams, team, records, season, totals, splits);
    packet.teams.push_back(totals);
    packet.spreadStats.push_back(splits);
  }
  return packet;
}

// The names must stand in the order of SportIndex.
std::string SamplePacketName(Sport sport) {
  static const char* const kNames[kSportCount] = {"WGR_PFB.DWN", "WGR_CFB.DWN", "WGR_PBB.DWN",
                                                  "WGR_CBB.DWN"};
  return kNames[SportIndex(sport)];
}

// Stops at the first packet that cannot be written and names its path in error. Packets written
// before that stay in the folder and in the list, which is added to and not cleared.
bool WriteSampleSeason(std::string_view folder, const CivilDate& date, uint64_t seed,
                       std::vector<std::string>& written, std::string& error) {
  for (const Sport sport : kSports) {
    std::string path = JoinPath(folder, SamplePacketName(sport));
    const DownloadPacket packet = BuildSamplePacket(sport, date, seed);
    if (!WriteDownloadPacket(path, packet)) {
      error = "cannot write " + path;
      return false;
    }
    written.push_back(path + ": " + packet.kavel.sportName + ", card #" +
                      std::to_string(packet.kavel.currentCard) + ", " +
                      std::to_string(packet.games.size()) + " games");
  }
  return true;
}
