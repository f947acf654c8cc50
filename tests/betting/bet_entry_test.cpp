/*
 * Plays whole betting sessions against BetEntry and checks what they leave behind. A test adjusts
 * the fixture's packet, installs it, queues the player's keys and then calls BetEntry, which reads
 * those keys until it returns or throws. The results are read back from the screens seen at key
 * waits and from the bet files, which are often compared byte for byte with freshly encoded
 * records. A KeysLeft of zero shows that the script and the prompts stayed in step; one answer too
 * many or too few shifts all later answers to the wrong question. Some tests also move the clock
 * or cap file sizes from an observer that runs at key waits.
 */
#include "betting/bet_entry.h"

#include <gtest/gtest.h>

#include "data/open_picks.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/text_forms.h"
#include "support/betting_fixture.h"
#include "support/file_size_cap.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

namespace {

// A string rather than a char, because adding a char to a string literal would move a pointer
// instead of appending the sign.
const std::string kHalf(1, kHalfSign);

// Looks through the screens captured at key waits first and then at the current one, so a message
// that was overwritten later still counts. Text that came and went between two key waits is not
// found. A negative check therefore covers the whole session since the console was started.
bool ScreenShows(const std::string& text) {
  for (const std::string& screen : ScreensAtKeyWaits()) {
    if (screen.find(text) != std::string::npos) return true;
  }
  return ScreenText().find(text) != std::string::npos;
}

// GAMESTAT with one record replaced.
std::string GameStatWith(const BettingFixture& fixture, int game, const GameBetTotals& totals) {
  // Works on a copy, so the fixture keeps the totals it installed and can still serve as the
  // untouched reference. Games count from 1 and the vector from 0: game 3 is element 2.
  std::vector<GameBetTotals> all = fixture.packet.gameStats;
  all[game - 1] = totals;
  return EncodeGameBetTotals(all);
}

// The straight bet is the one kind that also changes GAMESTAT: the bet record goes to STRAIT.007,
// and game 3's visitor side gains one bet and 50 dollars. The schedule must stay byte for byte the
// same, and no over/under file may appear.
TEST(BetEntry, StraightBetOnTheVisitorOfGame3) {
  BettingFixture fixture;
  fixture.Install();
  std::string card = ReadFileBytes(fixture.File("CARD.007"));
  Answer("3", 2);   // game
  Answer("5", 4);   // the visitor
  Answer("50", 4);  // amount
  Answer("Y", 2);   // correct
  Answer("N", 2);   // no other bet
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);

  StraightBetRecord bet;
  bet.playerNumber = 42;
  bet.game = 3;
  bet.team = 5;
  // The record keeps the favourite beside the team that was bet. Team 5 is the underdog here,
  // which is why the stored spread of 3.5 is shown to the player with a plus sign.
  bet.favoriteTeam = 6;
  bet.spread = 3.5f;
  bet.amount = 50;
  EXPECT_EQ(ReadFileBytes(fixture.File("STRAIT.007")), EncodeStraightBets({bet}));
  GameBetTotals totals = fixture.packet.gameStats[2];
  totals.visitorBets += 1;
  totals.visitorAmount += 50;
  EXPECT_EQ(ReadFileBytes(fixture.File("GAMESTAT.007")), GameStatWith(fixture, 3, totals));
  EXPECT_EQ(ReadFileBytes(fixture.File("CARD.007")), card);
  EXPECT_FALSE(FileExists(fixture.File("OVER.007")));

  EXPECT_TRUE(ScreenShows("Straight Bet : Game # [1-5] [L]ist [Q]uit [Enter] = Next :"));
  EXPECT_TRUE(ScreenShows("Straight Bet : Team # [5] or [6], [O]ver or [U]nder [Enter] = None :"));
  EXPECT_TRUE(ScreenShows("You Have $500 To Play With."));
  EXPECT_TRUE(ScreenShows("Bet : Amount $[1-100] [Enter] = None :"));
  // A college team is named without "The ".
  EXPECT_TRUE(ScreenShows("You Bet $50 On Team 5 (+3" + kHalf + ")"));
  EXPECT_TRUE(ScreenShows("Place Another Straight Bet? [Y/N] [Enter] = Yes :"));
}

TEST(BetEntry, OverUnderBetIsRoundedWhereStored) {
  BettingFixture fixture;
  OverUnderBetRecord open;
  open.playerNumber = 42;
  open.game = 1;
  open.amount = 450;
  // This bet is already on file for the same player, so its amount is held back from the balance:
  // 500 - 450 leaves 50. That makes 51 fail by a single dollar although it lies within the bet
  // limits.
  fixture.packet.xOver = {open};
  fixture.Install();
  Answer("4", 2);
  Answer("U", 4);
  Answer("51", 4);  // only $50 left
  // Answers the amount question again after the refusal. 20.5 is accepted as typed and becomes 20
  // when stored, so the confirmation, the record and the GAMESTAT amount must all agree on 20.
  Answer("20.5", 7);
  Answer("Y", 2);
  Answer("N", 2);
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("You Have $50 To Play With."));
  EXPECT_TRUE(ScreenShows("You Don't Have That Much Money!"));
  // The confirmation names the stored whole dollars.
  EXPECT_TRUE(ScreenShows("You Bet $20 On The UNDER (44 )"));

  OverUnderBetRecord bet;
  bet.playerNumber = 42;
  bet.game = 4;
  bet.side = 'U';
  bet.total = 44;
  bet.amount = 20;  // halves to even
  EXPECT_EQ(ReadFileBytes(fixture.File("OVER.007")), EncodeOverUnderBets({bet}));
  GameBetTotals totals = fixture.packet.gameStats[3];
  totals.underBets += 1;
  totals.underAmount += 20;
  EXPECT_EQ(ReadFileBytes(fixture.File("GAMESTAT.007")), GameStatWith(fixture, 4, totals));
  EXPECT_FALSE(FileExists(fixture.File("STRAIT.007")));
}

// Mixes a visitor, an over and a home favourite to cover the forms a parlay pick can take. The
// three picks are gathered first and reach PARLAY.007 as one record only after the save question
// is answered with yes.
TEST(BetEntry, ThreePickParlay) {
  BettingFixture fixture;
  fixture.packet.kavel.parlaysAllowed = "Y";
  fixture.Install();
  Answer("P", 2);
  Answer("3", 3);   // picks
  Answer("10", 3);  // amount
  Answer("1", 2);
  Answer("1", 4);  // visitor of game 1
  Answer("Y", 2);
  // Enter relies on the game chosen before: after game 1 it moves on to game 2, which is why the
  // second stored pick carries game 2.
  Answer("", 2);  // next game: 2
  Answer("O", 4);
  Answer("Y", 2);
  Answer("4", 2);
  Answer("8", 4);  // home of game 4
  Answer("Y", 2);
  Answer("Y", 2);  // save it
  Answer("N", 2);
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("Bet : [S]traight or [P]arlay? [Enter] = None :"));
  EXPECT_TRUE(ScreenShows("       PARLAY PAYOFFS"));
  EXPECT_TRUE(ScreenShows("Parlay Bet : How Many Bets? [2-10] [Enter] = None :"));
  EXPECT_TRUE(ScreenShows("Parlay Bet : Amount $[1-50] [Enter] = None :"));
  EXPECT_TRUE(
      ScreenShows("Parlay Bet 2 of 3 : Game # [1-5] [S]ame [L]ist [Q]uit [Enter] = Next :"));
  EXPECT_TRUE(ScreenShows("You Bet On Team 8 (-3" + kHalf + ")"));
  EXPECT_TRUE(ScreenShows("Parlay Complete : Save It? [Y/N] [Enter] = No :"));
  // The picks being gathered live in a global, so one left behind here would leak into the next
  // combination.
  EXPECT_TRUE(openPicks.empty());

  ComboBet parlay;
  parlay.header.playerNumber = 42;
  parlay.header.pickCount = 3;
  parlay.header.amount = 10;
  // A team pick carries the team, the favourite, '*' as its side and the spread. An over/under
  // pick has zeros for both teams, O or U as its side and the total as its points.
  ComboPick visitor{1, 1, 2, '*', 3.5f, 0};
  ComboPick over{2, 0, 0, 'O', 44, 0};
  ComboPick home{4, 8, 8, '*', 3.5f, 0};
  parlay.picks = {visitor, over, home};
  EXPECT_EQ(ReadFileBytes(fixture.File("PARLAY.007")), EncodeComboBets({parlay}));
  // Unlike a straight bet, a parlay leaves the per-game totals alone, so the file must equal the
  // one installed.
  EXPECT_EQ(ReadFileBytes(fixture.File("GAMESTAT.007")),
            EncodeGameBetTotals(fixture.packet.gameStats));
}

TEST(BetEntry, TwoPickTeaser) {
  BettingFixture fixture;
  fixture.packet.kavel.teasersAllowed = "Y";
  fixture.packet.games[1].total = 44;
  fixture.Install();
  Answer("T", 2);
  Answer("2", 2);
  Answer("12", 3);
  Answer("3", 2);
  Answer("6", 4);  // the favourite giving 3.5 gets it down to half a point
  Answer("Y", 2);
  Answer("2", 2);
  Answer("U", 4);  // under 44 becomes 47
  Answer("Y", 2);
  Answer("Y", 2);
  Answer("N", 2);
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("All Teasers - You Bet 6 To Win 5 - Ties Lose"));
  EXPECT_TRUE(ScreenShows("Teaser Bet : How Many Bets? [2-4] [Enter] = None :"));
  EXPECT_TRUE(ScreenShows("You Bet On Team 6 (-" + kHalf + ")"));
  EXPECT_TRUE(ScreenShows("You Bet On The UNDER (47 )"));

  ComboBet teaser;
  teaser.header.playerNumber = 42;
  teaser.header.pickCount = 2;
  teaser.header.amount = 12;
  teaser.picks = {ComboPick{3, 6, 6, '*', 0.5f, 0}, ComboPick{2, 0, 0, 'U', 47, 0}};
  EXPECT_EQ(ReadFileBytes(fixture.File("TEASER.007")), EncodeComboBets({teaser}));
}

TEST(BetEntry, QuitInTheMiddleOfAParlayWritesNothing) {
  BettingFixture fixture;
  fixture.packet.kavel.parlaysAllowed = "Y";
  fixture.Install();
  std::string card = ReadFileBytes(fixture.File("CARD.007"));
  Answer("P", 2);
  Answer("2", 3);
  Answer("10", 3);
  Answer("1", 2);
  Answer("2", 4);
  Answer("Y", 2);
  // One of two picks is already confirmed at this point. It exists only in memory, so quitting
  // must clear it without having touched a file.
  Answer("Q", 2);
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("Parlay Bet Cancelled"));
  EXPECT_TRUE(openPicks.empty());
  EXPECT_FALSE(FileExists(fixture.File("PARLAY.007")));
  EXPECT_EQ(ReadFileBytes(fixture.File("CARD.007")), card);
  EXPECT_EQ(ReadFileBytes(fixture.File("GAMESTAT.007")),
            EncodeGameBetTotals(fixture.packet.gameStats));
}

TEST(BetEntry, PlaceAnotherRunsIntoThePerCardLimit) {
  BettingFixture fixture;
  fixture.packet.kavel.parlaysAllowed = "Y";
  fixture.packet.kavel.maxParlays = 2;
  ComboBet onFile;
  onFile.header.pickCount = 2;
  // A graded parlay still takes up a place on the card. With a maximum of 2, this one and the
  // parlay placed below fill it, so the request for another is turned down.
  onFile.header.result = kResultWon;
  onFile.picks.resize(2);
  fixture.packet.xParlay = {onFile};
  fixture.Install();
  Answer("P", 2);
  Answer("2", 3);
  Answer("10", 3);
  Answer("1", 2);
  Answer("1", 4);
  Answer("Y", 2);
  Answer("1", 2);
  // Both teams of a game count as the same choice within one parlay: after team 1 is picked, team
  // 2 is refused just as team 1 itself is. The refusal returns to the pick prompt, and the empty
  // answer after it goes back to the game prompt.
  Answer("2", 4);  // the other team of game 1
  Answer("1", 4);  // refused as well
  Answer("", 4);
  Answer("2", 2);
  Answer("U", 4);
  Answer("Y", 2);
  Answer("Y", 2);
  Answer("", 2);  // place another: the limit is reached
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("You've Already Bet A Team In This Game In This Parlay!"));
  EXPECT_TRUE(ScreenShows("You've Reached The Maximum For This Type Of Bet For This Card."));
  std::vector<ComboBet> stored = ReadComboBets(fixture.File("PARLAY.007"));
  // ASSERT stops the test here, because the lines below index the first element and would read
  // past an empty vector. The graded parlay is not among the results, as it lies in another file.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].picks[0].team, 1);
  EXPECT_EQ(stored[0].picks[1].side, 'U');
}

// Each case ends with Esc at the pick prompt, and the game panel still on the screen tells which
// game the answers led to. With five games, Enter after game 5 wraps to 1, and 9 after game 2 is
// out of range and gives 3. S after game 4 stays on 4, while S before a game was chosen only asks
// again.
TEST(BetEntry, GamePromptChoices) {
  // Enter takes the next game, wrapping after the last; "S" needs a game; "9" is the next game.
  // An empty pick (width 4) goes back to the game prompt.
  struct Case {
    std::vector<std::pair<std::string, int>> answers;
    std::string panel;
  };
  std::vector<Case> cases = {
      {{{"", 2}}, "Gm:  1"},
      {{{"0", 2}}, "Gm:  1"},
      {{{"S", 2}, {"", 2}}, "Gm:  1"},
      {{{"5", 2}, {"", 4}, {"", 2}}, "Gm:  1"},
      {{{"2", 2}, {"", 4}, {"9", 2}}, "Gm:  3"},
      {{{"4", 2}, {"", 4}, {"S", 2}}, "Gm:  4"},
  };
  for (const Case& c : cases) {
    BettingFixture fixture;
    fixture.Install();
    for (const auto& [text, width] : c.answers) Answer(text, width);
    QueueKey(KeyEscape());
    BetEntry(fixture.sport);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(ScreenRowText(1).substr(0, 6), c.panel) << c.answers.size() << c.answers[0].first;
  }
}

TEST(BetEntry, RefusalsLeadBack) {
  BettingFixture fixture;
  fixture.packet.games[0].gameDate = "930901";
  // Betting closes at the starting minute itself, so a game that starts right now is already
  // refused.
  fixture.packet.games[0].gameTime = "1200";  // starts at 12:00 today
  // A spread of -1 marks a missing spread. Together with a total of 0 nothing is left to bet on,
  // so the game is refused before a pick is asked for.
  fixture.packet.games[1].spread = -1;
  fixture.packet.games[1].total = 0;
  fixture.Install();
  Answer("1", 2);  // closed
  Answer("2", 2);  // no line
  Answer("3", 2);
  // Team numbers must be typed exactly: 07 is not taken for a team number just because of its
  // value.
  Answer("07", 4);  // invalid
  Answer("6", 4);
  Answer("0.5", 4);  // out of bounds
  Answer("", 4);     // back to the pick prompt
  Answer("6", 4);
  // The largest amount allowed is accepted and leads to the confirmation. Answering that with N
  // drops the bet and returns to the pick prompt, not to the amount.
  Answer("100", 4);
  Answer("N", 2);  // not correct: the pick prompt again
  Answer("", 4);   // the game prompt
  QueueKey(KeyEscape());
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("Betting On Game #1 Has Closed"));
  EXPECT_TRUE(ScreenShows("No Betting Line On This Game"));
  EXPECT_TRUE(ScreenShows("Invalid Entry"));
  EXPECT_TRUE(ScreenShows("You Can't Bet That Amount!"));
  EXPECT_FALSE(FileExists(fixture.File("STRAIT.007")));
}

TEST(BetEntry, EscAtAStraightBetsConfirmationStoresNothing) {
  // "Y" typed and then Esc: Esc leaves, the typed text does not count.
  BettingFixture fixture;
  // With a second bet type on offer the type is asked first, hence the leading S in the answers.
  // Where neither parlays nor teasers are allowed, a script starts straight at the game prompt.
  fixture.packet.kavel.parlaysAllowed = "Y";
  fixture.Install();
  for (const auto& [text, width] :
       std::vector<std::pair<std::string, int>>{{"S", 2}, {"3", 2}, {"5", 4}, {"50", 4}}) {
    Answer(text, width);
  }
  QueueText("Y");
  QueueKey(KeyEscape());
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_FALSE(FileExists(fixture.File("STRAIT.007")));
  EXPECT_EQ(ReadFileBytes(fixture.File("GAMESTAT.007")),
            EncodeGameBetTotals(fixture.packet.gameStats));
}

TEST(BetEntry, EscWithConfirmedPicksAsksBeforeDroppingThem) {
  // A two-pick parlay or teaser of $10 whose first pick (game 1, team 1) is confirmed. Esc alone
  // does not throw the pick away: "N", Enter or Esc at the question keeps the combination where
  // it was (Esc even after a "Y" was typed), and only "Y" with Enter cancels it. Keys that will
  // never come (the script used up, as on a terminal that hung up) cancel it so that the run
  // ends. Before the first pick Esc leaves at once.
  const std::string kEsc = "\x1b";
  // Six is an even number on purpose: the first Esc of each pair raises the question and the
  // second answers it with No. After three such rounds the session is back at the game prompt,
  // ready for the second pick. An odd count would leave the question open, and the 2 would land
  // there.
  const std::vector<std::pair<std::string, int>> holdEscape(6, {kEsc, 0});
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, int>> answers;  // after the first pick
    bool asked;
    bool stored;
  };
  // In the kept cases the answers after the question show where the player was put back. After Esc
  // at the confirmation that is the pick prompt, so U can replace the unconfirmed O. After Esc at
  // the save question it is that same question, so a single Y stores the bet.
  std::vector<Case> cases = {
      {"game prompt, kept",
       {{kEsc, 0}, {"N", 2}, {"2", 2}, {"O", 4}, {"Y", 2}, {"Y", 2}, {"N", 2}},
       true,
       true},
      {"pick prompt, kept",
       {{"2", 2}, {kEsc, 0}, {"", 2}, {"O", 4}, {"Y", 2}, {"Y", 2}, {"N", 2}},
       true,
       true},
      {"confirmation, kept",
       {{"2", 2}, {"O", 4}, {"Y", 0}, {kEsc, 0}, {"N", 2}, {"U", 4}, {"Y", 2}, {"Y", 2}, {"N", 2}},
       true,
       true},
      {"save question, kept",
       {{"2", 2}, {"O", 4}, {"Y", 2}, {kEsc, 0}, {"N", 2}, {"Y", 2}, {"N", 2}},
       true,
       true},
      {"game prompt, Esc answers as Enter",
       {{kEsc, 0}, {kEsc, 0}, {"2", 2}, {"O", 4}, {"Y", 2}, {"Y", 2}, {"N", 2}},
       true,
       true},
      {"game prompt, Y then Esc",
       {{kEsc, 0}, {"Y", 0}, {kEsc, 0}, {"2", 2}, {"O", 4}, {"Y", 2}, {"Y", 2}, {"N", 2}},
       true,
       true},
      {"save question, second Esc",
       {{"2", 2}, {"O", 4}, {"Y", 2}, {kEsc, 0}, {kEsc, 0}, {"Y", 2}, {"N", 2}},
       true,
       true},
      {"game prompt, cancelled", {{kEsc, 0}, {"Y", 2}, {"x", 0}}, true, false},
      {"keys end at the question", {{"2", 2}, {"O", 4}, {"Y", 2}, {kEsc, 0}}, true, false},
  };
  // Escape held down at the game prompt: six of them, then the second pick.
  Case held{"Esc held", holdEscape, true, true};
  for (const auto& answer :
       std::vector<std::pair<std::string, int>>{{"2", 2}, {"O", 4}, {"Y", 2}, {"Y", 2}, {"N", 2}})
    held.answers.push_back(answer);
  cases.push_back(held);
  for (const std::string type : {"Parlay", "Teaser"}) {
    // The first letter of the type answers the type question, so the same script serves both
    // kinds. The amount of 10 lies within the limits of both.
    const std::vector<std::pair<std::string, int>> firstPick = {
        {type.substr(0, 1), 2}, {"2", 2}, {"10", 3}, {"1", 2}, {"1", 4}, {"Y", 2}};
    for (const Case& c : cases) {
      SCOPED_TRACE(type + ": " + c.name);
      BettingFixture fixture;
      // Just one of the two types is allowed in each run, so the flags also prove that the kind
      // named in the script was the one offered.
      fixture.packet.kavel.parlaysAllowed = type == "Parlay" ? "Y" : "N";
      fixture.packet.kavel.teasersAllowed = type == "Teaser" ? "Y" : "N";
      fixture.Install();
      for (const auto& [text, width] : firstPick) Answer(text, width);
      for (const auto& [text, width] : c.answers) {
        if (text == kEsc) {
          QueueKey(KeyEscape());
        } else if (width == 0) {
          QueueText(text);  // typed without Enter
        } else {
          Answer(text, width);
        }
      }
      BetEntry(fixture.sport);
      // Also holds for the cancelled case, where the extra x has to be read after the cancellation
      // and before BetEntry returns.
      EXPECT_EQ(KeysLeft(), 0u);
      EXPECT_EQ(ScreenShows("Cancel This " + type + " Bet? [Y/N] [Enter] = No :"), c.asked);
      EXPECT_EQ(ScreenShows(type + " Bet Cancelled"), !c.stored);
      EXPECT_TRUE(openPicks.empty());
      std::vector<ComboBet> stored =
          ReadComboBets(fixture.File(type == "Parlay" ? "PARLAY.007" : "TEASER.007"));
      EXPECT_EQ(stored.size(), c.stored ? 1u : 0u);
      // EXPECT does not stop the loop on a failure, so the size is tested again before the first
      // element is touched.
      if (c.stored && stored.size() == 1) {
        EXPECT_EQ(stored[0].picks[0].team, 1);
        EXPECT_EQ(stored[0].picks[1].side, c.name == "confirmation, kept" ? 'U' : 'O');
      }
    }
  }
  // No pick yet: nothing is asked.
  BettingFixture fixture;
  fixture.packet.kavel.parlaysAllowed = "Y";
  fixture.Install();
  for (const auto& [text, width] :
       std::vector<std::pair<std::string, int>>{{"P", 2}, {"2", 3}, {"10", 3}}) {
    Answer(text, width);
  }
  QueueKey(KeyEscape());
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_FALSE(ScreenShows("Cancel This"));
  EXPECT_FALSE(FileExists(fixture.File("PARLAY.007")));
}

TEST(BetEntry, AGameThatStartsWhileThePlayerAnswersTakesNoBet) {
  // Game 1 starts at 12:30; the clock reaches it at the key wait whose screen shows the text.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, int>> answers;
    std::string startsAt;
    size_t storedParlayPicks;
  };
  std::vector<Case> cases = {
      {"straight confirmation",
       {{"S", 2}, {"1", 2}, {"1", 4}, {"50", 4}, {"Y", 2}, {"\x1b", 0}},
       "Straight Bet : Correct?",
       0},
      // The pick of game 1 is taken out at the save question; game 3 takes its place.
      {"parlay save question",
       {{"P", 2},
        {"2", 3},
        {"10", 3},
        {"1", 2},
        {"1", 4},
        {"Y", 2},
        {"2", 2},
        {"O", 4},
        {"Y", 2},
        {"Y", 2},
        {"3", 2},
        {"5", 4},
        {"Y", 2},
        {"Y", 2},
        {"N", 2}},
       "Save It?",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BettingFixture fixture;
    fixture.packet.kavel.parlaysAllowed = "Y";
    fixture.packet.games[0].gameDate = "930901";
    fixture.packet.games[0].gameTime = "1230";
    fixture.Install();
    for (const auto& [text, width] : c.answers) Answer(text, width);
    bool started = false;
    // The observer runs while the program waits for an answer. The game is therefore still open
    // when it is picked and closed by the time the yes is read, which proves that the start time
    // is checked again before anything is stored. The flag lets the clock jump only once.
    SetKeyWaitObserver([&] {
      if (!started && ScreenText().find(c.startsAt) != std::string::npos) {
        SetClock("09-01-1993", "12:30:00");
        started = true;
      }
    });
    BetEntry(fixture.sport);
    // The observer holds references to variables of this loop round, so it must be removed before
    // they go out of scope.
    SetKeyWaitObserver(nullptr);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(ScreenShows("Betting On Game #1 Has Closed"));
    EXPECT_FALSE(FileExists(fixture.File("STRAIT.007")));
    EXPECT_EQ(ReadFileBytes(fixture.File("GAMESTAT.007")),
              EncodeGameBetTotals(fixture.packet.gameStats));
    std::vector<ComboBet> stored = ReadComboBets(fixture.File("PARLAY.007"));
    ASSERT_EQ(stored.size(), c.storedParlayPicks > 0 ? 1u : 0u);
    if (!stored.empty()) {
      ASSERT_EQ(stored[0].picks.size(), c.storedParlayPicks);
      // Game 1 was confirmed first and then taken out, so game 2 moves to the front and the
      // replacement from game 3 follows it.
      EXPECT_EQ(stored[0].picks[0].game, 2);
      EXPECT_EQ(stored[0].picks[1].game, 3);
    }
  }
}

TEST(BetEntry, SetUpRefusalsLeaveWithoutAMessage) {
  // A type that is not allowed, or a number of picks outside its range, ends bet entry quietly.
  struct Case {
    std::string type;
    std::string picks;  // empty: the type is refused before the question
  };
  std::vector<Case> cases = {{"P", ""}, {"T", "5"}, {"T", "1"}, {"T", ""}};
  for (const Case& c : cases) {
    BettingFixture fixture;
    fixture.packet.kavel.teasersAllowed = "Y";
    fixture.Install();
    Answer(c.type, 2);
    // The type decides whether a second answer is queued, not an empty count: a teaser with an
    // empty count means Enter at the question, which ends bet entry as well. Counts of 1 and 5 lie
    // just outside the teaser range of 2 to 4.
    if (c.type == "T") Answer(c.picks, 2);
    BetEntry(fixture.sport);
    EXPECT_EQ(KeysLeft(), 0u) << c.type << c.picks;
    EXPECT_TRUE(ScreenShows("Bet : [S]traight or [T]easer? [Enter] = None :"));
    EXPECT_EQ(ScreenShows("How Many Bets?"), c.type == "T") << c.type << c.picks;
    EXPECT_FALSE(ScreenShows("You've Reached")) << c.type << c.picks;
    EXPECT_FALSE(ScreenShows("Amount $")) << c.type << c.picks;
  }
  BettingFixture fixture;
  fixture.packet.kavel.parlaysAllowed = "Y";
  fixture.Install();
  Answer("P", 2);
  // One more than the ten picks a parlay may have. The session ends before an amount is asked for.
  Answer("11", 3);
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_FALSE(ScreenShows("Amount $"));
}

TEST(BetEntry, PerGameLimitShapesThePickPrompt) {
  // Two team bets on game 5 (one at the board, one placed here) fill its team side.
  BettingFixture fixture;
  fixture.packet.kavel.maxStraightBets = 2;
  StraightBetRecord onFile;
  onFile.game = 5;
  onFile.team = 9;
  onFile.playerNumber = 3;
  fixture.packet.xStraight = {onFile};
  StraightBetRecord placed = onFile;
  placed.team = 10;
  fixture.Install();
  // One bet lies in the file of bets already at the board and one in the file of new bets, on
  // opposite teams. They are counted together per game, so 1 + 1 reaches the limit of 2 and the
  // prompt no longer offers a team.
  AppendStraightBet(fixture.sport, placed);
  Answer("5", 2);
  Answer("10", 4);  // refused: the team side is full
  Answer("", 4);
  QueueKey(KeyEscape());
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("Straight Bet : [O]ver or [U]nder [Enter] = None :"));
  EXPECT_TRUE(ScreenShows("You've Reached The Maximum For This Type Of Bet For This Card."));

  OverUnderBetRecord over;
  over.game = 5;
  AppendOverUnderBet(fixture.sport, over);
  AppendOverUnderBet(fixture.sport, over);
  // Starts a fresh console so that the screens of the first session are forgotten. The over/under
  // prompt was shown there, and the last check would otherwise find it.
  StartHeadlessConsole();
  Answer("5", 2);
  QueueKey(KeyEscape());
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("You've Reached The Maximum For This Type Of Bet For This Card."));
  EXPECT_FALSE(ScreenShows("[O]ver or [U]nder [Enter] = None :"));
}

TEST(BetEntry, ZeroBalanceIsRefused) {
  BettingFixture fixture;
  // The limit lies at one dollar, so a balance of exactly 0 gets the message about a negative one.
  // The refusal comes after the pick and ends bet entry without asking for an amount.
  fixture.packet.kavel.accountBalance = 0;
  fixture.Install();
  Answer("1", 2);
  Answer("1", 4);
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("You Have A Negative Account Balance.  You're A Bad Risk..."));
  EXPECT_FALSE(FileExists(fixture.File("STRAIT.007")));
}

TEST(BetEntry, MissingOrEmptySchedule) {
  BettingFixture fixture;
  fixture.Install();
  WriteFileBytes(fixture.File("CARD.007"), "");
  QueueKey(KeyEnter());
  BetEntry(fixture.sport);
  EXPECT_TRUE(ScreenShows("Schedule File Is Empty"));

  // Only card 7 was installed, so switching to card 8 tests a schedule file that does not exist,
  // as opposed to the empty one above.
  fixture.sport.card = 8;
  QueueKey(KeyEnter());
  BetEntry(fixture.sport);
  // find counts from 0, so this pins the column where the message starts as well as its row.
  EXPECT_EQ(ScreenRowText(19).find("No Schedule Available"), 29u);
  EXPECT_EQ(KeysLeft(), 0u);
}

// The pro fixture adds a stats question between the game and the pick, so the script needs one
// more answer than a college session. Declining the bet returns to the pick prompt, where Esc
// leaves.
TEST(BetEntry, ProTeamNamedWithTheAndStatsOffered) {
  BettingFixture fixture(true);
  fixture.Install();
  Answer("2", 2);
  Answer("", 2);  // no stats
  Answer("3", 4);
  Answer("5", 4);
  Answer("N", 2);
  QueueKey(KeyEscape());
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(ScreenShows("View Stats? [Y/N] [Enter] = No :"));
  EXPECT_TRUE(ScreenShows("You Bet $5 On The Team 3 (+3" + kHalf + ")"));
}

}  // namespace

namespace {

TEST(BetEntry, DiskFullGoesToTheErrorHandlerAndKeepsEarlierBets) {
  BettingFixture fixture;
  fixture.Install();
  if (!FileSizeCap::kAvailable) GTEST_SKIP() << "no cap on file sizes to fill the disk";
  // The disk fills up while the second bet is confirmed.
  FileSizeCap cap;
  SetKeyWaitObserver([&] {
    // The first bet is an over, so this text appears only at the confirmation of the second. The
    // cap thus comes after the first bet was written and before the second is.
    if (ScreenText().find("You Bet $10 On Team 3") == std::string::npos) return;
    cap.Set(30);
  });
  Answer("1", 2);
  Answer("O", 4);
  Answer("10", 4);
  Answer("Y", 2);
  Answer("", 2);  // another
  Answer("2", 2);
  Answer("3", 4);
  Answer("10", 4);
  Answer("Y", 2);
  int failure = 0;
  // BetEntry leaves by an exception here, so the test has to catch it to look at the number and at
  // the files. The observer is removed after the catch, because it refers to the local cap.
  try {
    BetEntry(fixture.sport);
  } catch (const ProgramFailure& e) {
    failure = e.number;
  }
  SetKeyWaitObserver(nullptr);
  EXPECT_EQ(failure, 61);
  EXPECT_EQ(ReadOverUnderBets(fixture.File("OVER.007")).size(), 1u);
  EXPECT_TRUE(openPicks.empty());
}

}  // namespace
