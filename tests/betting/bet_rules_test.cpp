/*
 * Checks the rules behind bet entry one at a time, mostly with tables of cases that are passed
 * straight to the rule functions. Limits on cards and games work in two steps, with one function
 * counting the bets in the files and another comparing the counts with a maximum, where 0 means no
 * limit. The fixture supplies these files and the sport's settings, which the tests change in
 * memory after installing. Functions that refuse an entry return the message for the player, and
 * an empty result means it is accepted.
 */
#include "betting/bet_rules.h"

#include <gtest/gtest.h>

#include "services/screen.h"
#include "support/betting_fixture.h"
#include "testing/test_hooks.h"

namespace {

// A combination type is offered when its flag is exactly Y and the card still has room for it, so
// y and YES count as not allowed. When neither is left, the question is empty, because straight
// bets are the only choice and there is nothing to ask.
TEST(BetRules, TypeQuestionFollowsFlagsAndFullCards) {
  struct Case {
    const char* parlays;
    const char* teasers;
    int parlaysOnCard;
    int teasersOnCard;
    std::string question;
  };
  // Limits of 2 parlays and 2 teasers; 0 on card is free, 2 is full.
  std::vector<Case> cases = {
      {"Y", "Y", 0, 0, "[S]traight, [P]arlay or [T]easer?"},
      {"Y", "Y", 1, 2, "[S]traight or [P]arlay?"},
      {"Y", "Y", 2, 1, "[S]traight or [T]easer?"},
      {"Y", "Y", 2, 2, ""},
      {"Y", "N", 0, 2, "[S]traight or [P]arlay?"},
      {"Y", "N", 2, 0, ""},
      {"N", "Y", 2, 0, "[S]traight or [T]easer?"},
      {"N", "Y", 0, 2, ""},
      {"N", "N", 0, 0, ""},
      {"y", "YES", 0, 0, ""},
  };
  BettingFixture fixture;
  fixture.Install();
  fixture.sport.data.maxParlays = 2;
  fixture.sport.data.maxTeasers = 2;
  for (const Case& c : cases) {
    fixture.sport.data.parlaysAllowed = c.parlays;
    fixture.sport.data.teasersAllowed = c.teasers;
    ComboCounts onCard{c.parlaysOnCard, c.teasersOnCard};
    EXPECT_EQ(OfferedBetTypes(fixture.sport.data, onCard), c.question)
        << c.parlays << c.teasers << c.parlaysOnCard << c.teasersOnCard;
  }
  fixture.sport.data.maxParlays = 0;  // no limit
  fixture.sport.data.parlaysAllowed = "Y";
  fixture.sport.data.teasersAllowed = "N";
  // Even 500 parlays on the card do not matter when the maximum is 0.
  EXPECT_EQ(OfferedBetTypes(fixture.sport.data, {500, 0}), "[S]traight or [P]arlay?");
}

TEST(BetRules, PerCardLimitCountsPlainAndXFiles) {
  BettingFixture fixture;
  ComboBet parlay;
  parlay.header.pickCount = 2;
  parlay.header.amount = 10;
  parlay.picks.resize(2);
  ComboBet graded = parlay;
  graded.header.result = kResultLost;
  graded.header.playerNumber = 7;
  // One of the two is graded and belongs to another player, yet both count: the limit applies to
  // the card, not to a player or to open bets. Adding one to the plain file makes 2 + 1 = 3, which
  // reaches the maximum of 3.
  fixture.packet.xParlay = {parlay, graded};
  fixture.packet.kavel.maxParlays = 3;
  fixture.Install();

  ComboCounts onCard = CountCombos(fixture.sport);
  EXPECT_EQ(onCard.parlays, 2);
  EXPECT_FALSE(CardLimitReached(fixture.sport.data, 'P', onCard));
  AppendCombo(fixture.sport, kParlayBase, parlay);
  onCard = CountCombos(fixture.sport);
  EXPECT_EQ(onCard.parlays, 3);
  EXPECT_TRUE(CardLimitReached(fixture.sport.data, 'P', onCard));
  EXPECT_FALSE(CardLimitReached(fixture.sport.data, 'T', {0, 99}));  // maxTeasers 0: no limit
}

TEST(BetRules, PickCountsAndBalance) {
  BettingFixture fixture;
  fixture.Install();
  struct Case {
    int picks;
    char type;
    bool refused;
  };
  // Tests both sides of the edges: a parlay takes 2 to 10 picks and a teaser at most 4.
  std::vector<Case> cases = {{1, 'P', true}, {2, 'P', false}, {10, 'P', false}, {11, 'P', true},
                             {0, 'T', true}, {4, 'T', false}, {5, 'T', true}};
  for (const Case& c : cases) EXPECT_EQ(PickCountRefused(c.picks, c.type), c.refused) << c.picks;

  // Whole dollars are the smallest stake, so a balance of 0 is refused together with the negative
  // ones, and 1 is the first that passes.
  for (int32_t balance : {-5, 0, 1}) {
    fixture.sport.data.accountBalance = balance;
    EXPECT_EQ(NegativeBalance(fixture.sport.data), balance < 1) << balance;
  }
}

TEST(BetRules, AmountBoundsAndMoney) {
  BettingFixture fixture;
  fixture.Install();
  const std::string bad(kBadAmountMessage);
  const std::string money(kNotEnoughMoneyMessage);
  struct Case {
    double v;
    int largest;
    int32_t balance;
    int32_t pending;
    bool straight;
    std::vector<std::string> messages;
  };
  // The money left is the balance minus the pending bets: 500 - 450 = 50, so 50 passes and 51 does
  // not. For 80 against a largest bet of 50 both rules fail. A straight bet reports only the
  // first, while a parlay or teaser collects both messages in that order.
  std::vector<Case> cases = {
      {50, 100, 500, 450, true, {}},  // exactly the money left
      {51, 100, 500, 450, true, {money}},
      {100, 100, 500, 0, true, {}},  // the bounds are inclusive
      {1, 100, 500, 0, true, {}},
      {100.5, 100, 500, 0, true, {bad}},
      {0.5, 100, 500, 0, true, {bad}},
      {40, 100, 30, 0, true, {money}},          // more than the balance itself
      {80, 50, 500, 450, true, {bad}},          // a straight amount stops at the bounds
      {80, 50, 500, 450, false, {bad, money}},  // a parlay or teaser shows both
      {20, 50, 500, 450, false, {}},
  };
  for (const Case& c : cases) {
    fixture.sport.data.accountBalance = c.balance;
    EXPECT_EQ(AmountRefusals(fixture.sport.data, c.v, c.largest, c.pending, c.straight), c.messages)
        << c.v << " " << c.largest << " " << c.pending;
  }
}

// Clock and schedule write dates differently, month first against year first, so they can't be
// compared as plain text. On January 2, 1994 a game of 931231 must count as past although its
// month is higher. On the same day the minute decides: 13:59:59 is open and 14:00:00 is closed.
TEST(BetRules, BettingClosesAtTheStartingMinute) {
  struct Case {
    const char* date;
    const char* time;
    const char* gameDate;
    const char* gameTime;
    bool closed;
  };
  std::vector<Case> cases = {
      {"09-12-1993", "13:59:59", "930912", "1400", false},
      {"09-12-1993", "14:00:00", "930912", "1400", true},
      {"09-12-1993", "23:59:59", "930913", "0000", false},
      {"09-13-1993", "00:00:00", "930912", "2359", true},  // yesterday, any hour
      {"01-02-1994", "10:00:00", "931231", "2000", true},
      {"12-31-1993", "19:30:00", "931231", "1930", true},
  };
  for (const Case& c : cases) {
    SetClock(c.date, c.time);
    EXPECT_EQ(IsGameClosed(c.gameDate, c.gameTime), c.closed)
        << c.date << " " << c.time << " " << c.gameDate << " " << c.gameTime;
  }
  SetClock("", "");
  EXPECT_EQ(ClosedMessage(12), "Betting On Game #12 Has Closed");
}

TEST(BetRules, NoBettingLine) {
  struct Case {
    float spread;
    float total;
    bool refused;
  };
  // Both parts must be missing before a game is refused. A spread of -1 means none, but a spread
  // of 0 is a real line, and a total counts as missing at 0 or below.
  std::vector<Case> cases = {{-1, 0, true}, {-1, -3, true}, {-1, 44, false}, {0, 0, false}};
  for (const Case& c : cases) {
    GameRecord game;
    game.spread = c.spread;
    game.total = c.total;
    EXPECT_EQ(NoBettingLine(game), c.refused) << c.spread << " " << c.total;
  }
}

TEST(BetRules, PerGameLimitsCountPlainAndXFilesOfEveryPlayer) {
  BettingFixture fixture;
  StraightBetRecord onVisitor;
  onVisitor.game = 5;
  onVisitor.team = 9;
  onVisitor.playerNumber = 3;
  onVisitor.result = kResultWon;
  fixture.packet.xStraight = {onVisitor};
  fixture.Install();
  // Differs from the first bet in team, player and file, and that one is already graded. All of
  // this is ignored when counting: only the game matters, so the two together fill the team side
  // of game 5 and leave game 4 free.
  StraightBetRecord onHome = onVisitor;
  onHome.team = 10;
  onHome.game = 5;
  onHome.playerNumber = 42;
  AppendStraightBet(fixture.sport, onHome);

  GameFull full = PerGameLimits(CountGameBets(fixture.sport, 5), 2);
  EXPECT_TRUE(full.team);
  EXPECT_FALSE(full.overUnder);
  EXPECT_FALSE(PerGameLimits(CountGameBets(fixture.sport, 4), 2).team);

  OverUnderBetRecord over;
  over.game = 5;
  AppendOverUnderBet(fixture.sport, over);
  over.side = 'U';
  AppendOverUnderBet(fixture.sport, over);
  // An over and an under share one count, separate from the team bets, so one of each reaches the
  // limit of 2.
  full = PerGameLimits(CountGameBets(fixture.sport, 5), 2);
  EXPECT_TRUE(full.team);
  EXPECT_TRUE(full.overUnder);
  full = PerGameLimits(CountGameBets(fixture.sport, 5), 0);
  EXPECT_FALSE(full.team || full.overUnder);
}

// Several cases break two rules at once to fix which message wins. A missing line is reported
// before a full game, as with the over on a game without a total whose over/under side is also
// full.
TEST(BetRules, PickChecksInOrder) {
  GameRecord game;
  game.visitorTeam = 7;
  game.homeTeam = 8;
  game.favoriteTeam = 8;
  game.spread = 3;
  game.total = 40;
  GameRecord noSpread = game;
  noSpread.spread = -1;
  GameRecord noTotal = game;
  noTotal.total = 0;

  // Picks already made are matched by game number, so those for game 4 clash with the answer and
  // those for game 3 do not. A total and a team from the same game may stand together in one
  // combination.
  ComboPick overOf4;
  overOf4.game = 4;
  overOf4.side = 'O';
  overOf4.points = 40;
  ComboPick visitorOf4;
  visitorOf4.game = 4;
  visitorOf4.team = 7;
  visitorOf4.favoriteTeam = 8;
  ComboPick visitorOf3 = visitorOf4;
  visitorOf3.game = 3;

  const std::string max(kMaximumMessage);
  struct Case {
    std::string answer;
    // A reference, so the records above must outlive the table of cases.
    const GameRecord& record;
    BetMode mode;
    std::vector<ComboPick> picks;
    GameFull full;
    std::string refusal;
  };
  std::vector<Case> cases = {
      {"7", game, BetMode::kStraight, {}, {}, ""},
      {"O", game, BetMode::kStraight, {}, {}, ""},
      {"07", game, BetMode::kStraight, {}, {}, "Invalid Entry"},
      {"+7", game, BetMode::kStraight, {}, {}, "Invalid Entry"},
      {"9", game, BetMode::kStraight, {}, {}, "Invalid Entry"},
      {"OU", game, BetMode::kStraight, {}, {}, "Invalid Entry"},
      {"O", noTotal, BetMode::kStraight, {}, {false, true}, "No OVER/UNDER On This Game"},
      {"U", game, BetMode::kStraight, {}, {true, true}, max},
      {"8", noSpread, BetMode::kStraight, {}, {true, false}, "No POINT SPREAD On This Game"},
      {"8", game, BetMode::kStraight, {}, {true, false}, max},
      {"U", game, BetMode::kStraight, {}, {true, false}, ""},
      {"U",
       game,
       BetMode::kParlay,
       {visitorOf3, overOf4},
       {},
       "You've Already Bet This Game's OVER/UNDER In This Parlay!"},
      {"O",
       game,
       BetMode::kTeaser,
       {overOf4},
       {},
       "You've Already Bet This Game's OVER/UNDER In This Teaser!"},
      {"8", game, BetMode::kParlay, {overOf4}, {}, ""},
      {"8",
       game,
       BetMode::kParlay,
       {visitorOf4},
       {},
       "You've Already Bet A Team In This Game In This Parlay!"},
      {"7",
       game,
       BetMode::kTeaser,
       {visitorOf4},
       {},
       "You've Already Bet A Team In This Game In This Teaser!"},
      {"O", game, BetMode::kParlay, {visitorOf4}, {}, ""},
      {"8", game, BetMode::kParlay, {visitorOf3}, {}, ""},
      {"8", game, BetMode::kStraight, {visitorOf4}, {}, ""},
  };
  // The game number passed is always 4. In straight mode earlier picks are ignored, which the last
  // case shows by repeating a game that a parlay would refuse.
  for (const Case& c : cases) {
    EXPECT_EQ(PickRefusal(c.answer, 4, c.record, c.mode, c.picks, c.full), c.refusal)
        << c.answer << " picks " << c.picks.size();
  }
}

}  // namespace
