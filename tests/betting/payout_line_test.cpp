// The line under a pick's confirmation names what the bet pays and costs: the same figures the
// review shows once the bet is graded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting/bet_entry.h"
#include "data/bet_files.h"
#include "services/files.h"
#include "services/text_forms.h"
#include "support/betting_fixture.h"
#include "support/sample_packets.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"
#include "views/review_bets.h"

namespace {

struct PayoutCase {
  const char* name;
  char type;             // 'S', 'P' or 'T'
  int picks;             // games picked (1 for a straight bet)
  std::string amount;    // as typed
  std::string pick;      // the answer at every pick prompt: "1" for the visitor, "O" or "U"
  std::string expected;  // the line shown with the confirmation
};

// Ten games of teams 1 to 20; parlays and teasers allowed.
void PrepareFixture(BettingFixture& fixture) {
  OfflineData& k = fixture.packet.kavel;
  k.parlaysAllowed = "Y";
  k.teasersAllowed = "Y";
  k.teamCount = 20;
  k.teamName.assign(21, "");
  k.teamAbbrev.assign(21, "");
  for (int t = 1; t <= 20; ++t) k.teamName[t] = "Team " + std::to_string(t);
  for (int g = 6; g <= 10; ++g) {
    fixture.packet.games.push_back(SampleGame(g));
    fixture.packet.gameStats.push_back(GameBetTotals{});
  }
  fixture.Install();
}

// The visitor's number of game g for the answer "1"; "O" and "U" as they are.
std::string PickAnswer(const std::string& pick, int game) {
  return pick == "1" ? std::to_string(2 * game - 1) : pick;
}

void QueueBet(const PayoutCase& c) {
  Answer(std::string(1, c.type), 2);
  if (c.type != 'S') {
    Answer(std::to_string(c.picks), c.type == 'P' ? 3 : 2);
    Answer(c.amount, 3);
  }
  for (int game = 1; game <= c.picks; ++game) {
    Answer(std::to_string(game), 3);
    Answer(PickAnswer(c.pick, game), 4);
    if (c.type == 'S') Answer(c.amount, 4);
    Answer("Y", 2);
  }
  if (c.type != 'S') Answer("Y", 2);  // save it
  Answer("N", 2);
}

void SetResult(const BettingFixture& fixture, const PayoutCase& c, int16_t result) {
  if (c.type == 'S' && c.pick == "1") {
    std::vector<StraightBetRecord> bets = ReadStraightBets(fixture.File("STRAIT.007"));
    for (StraightBetRecord& bet : bets) bet.result = result;
    WriteFileBytes(fixture.File("STRAIT.007"), EncodeStraightBets(bets));
  } else if (c.type == 'S') {
    std::vector<OverUnderBetRecord> bets = ReadOverUnderBets(fixture.File("OVER.007"));
    for (OverUnderBetRecord& bet : bets) bet.result = result;
    WriteFileBytes(fixture.File("OVER.007"), EncodeOverUnderBets(bets));
  } else {
    const std::string file = c.type == 'P' ? "PARLAY.007" : "TEASER.007";
    std::vector<ComboBet> bets = ReadComboBets(fixture.File(file));
    for (ComboBet& bet : bets) bet.header.result = result;
    WriteFileBytes(fixture.File(file), EncodeComboBets(bets));
  }
}

// The review of the graded bet: its row carries the result and the net in its last columns.
bool ReviewShowsNet(const BettingFixture& fixture, const std::string& resultText,
                    const std::string& net) {
  QueueText("x");
  ReviewBets(fixture.sport);
  const std::string shown = ScreensAtKeyWaits().back();
  return shown.find(resultText + " " + RightJustifyNumber(net, 9)) != std::string::npos;
}

TEST(PayoutLine, NamesWhatTheReviewShowsOnceGraded) {
  // Parlays at the fixture's odds: 2 picks 2.6 : 1 (held as 2.5999999, so $25 wins 64), 10 picks
  // 200 : 1; teasers pay 5 for 6, rounded down.
  const std::vector<PayoutCase> cases = {
      {"straight", 'S', 1, "55", "1",
       "The Straight Bet Pays $55 If It Wins, Costs $60 If It Loses."},
      {"over/under", 'S', 1, "100", "U",
       "The Straight Bet Pays $100 If It Wins, Costs $110 If It Loses."},
      {"2-team parlay", 'P', 2, "25", "1",
       "The Parlay Bet Pays $64 If It Wins, Costs $25 If It Loses."},
      {"10-team parlay", 'P', 10, "50", "O",
       "The Parlay Bet Pays $10000 If It Wins, Costs $50 If It Loses."},
      {"3-team teaser", 'T', 3, "60", "1",
       "The Teaser Bet Pays $49 If It Wins, Costs $60 If It Loses."},
  };
  for (const PayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    BettingFixture fixture;
    PrepareFixture(fixture);
    QueueBet(c);
    BetEntry(fixture.sport);
    ASSERT_EQ(KeysLeft(), 0u);

    // Every pick's confirmation shows it, on the row under the pick and over the question.
    int shownAtConfirmations = 0;
    for (const std::string& screen : ScreensAtKeyWaits()) {
      // The question before anything is typed into its field.
      const size_t question = screen.find("Bet : Correct? [Y/N] [Enter] = No :\n");
      if (question == std::string::npos) continue;
      const size_t line = screen.rfind(c.expected, question);
      ASSERT_NE(line, std::string::npos) << screen;
      EXPECT_EQ(screen.substr(line + c.expected.size(), 1), "\n");
      EXPECT_EQ(screen.rfind("You Bet", question), screen.rfind('\n', line - 2) + 1) << screen;
      ++shownAtConfirmations;
    }
    EXPECT_EQ(shownAtConfirmations, c.picks);

    const size_t pays = c.expected.find("Pays $") + 6;
    const std::string won = c.expected.substr(pays, c.expected.find(' ', pays) - pays);
    const size_t costs = c.expected.find("Costs $") + 7;
    const std::string lost = c.expected.substr(costs, c.expected.find(' ', costs) - costs);
    SetResult(fixture, c, kResultWon);
    EXPECT_TRUE(ReviewShowsNet(fixture, " W ", "+" + won));
    SetResult(fixture, c, kResultLost);
    EXPECT_TRUE(ReviewShowsNet(fixture, " L ", "-" + lost));
  }
}

}  // namespace
