// What the player sees as bet entry ends, and how typed amounts reach the rules.
#include <gtest/gtest.h>

#include "betting/bet_entry.h"
#include "data/bet_files.h"
#include "services/files.h"
#include "support/betting_fixture.h"
#include "testing/headless_console.h"

namespace {

const std::string kPressAnyKey = "Press [Any Key] To Continue";

// The screen lines as ScreenText() gives them.
std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= screen.size()) {
    size_t end = screen.find('\n', start);
    if (end == std::string::npos) end = screen.size();
    lines.push_back(screen.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The last line of a screen that is not empty.
std::string LastLine(const std::string& screen) {
  std::vector<std::string> lines = Lines(screen);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines.empty() ? std::string() : lines.back();
}

struct Leaving {
  std::string name;
  std::string parlays, teasers;  // allowed
  int maxParlays;
  int balance;
  std::vector<std::pair<std::string, int>> answers;
  std::string message;  // empty: bet entry leaves without one
};

TEST(BetEntryLeaving, AMessageShownLastWaitsForAKeyUnderIt) {
  std::vector<Leaving> cases = {
      {"parlay cancelled",
       "Y",
       "N",
       0,
       500,
       {{"P", 2}, {"2", 3}, {"10", 3}, {"1", 2}, {"2", 4}, {"Y", 2}, {"Q", 2}},
       "Parlay Bet Cancelled"},
      {"teaser cancelled",
       "N",
       "Y",
       0,
       500,
       {{"T", 2}, {"2", 2}, {"10", 3}, {"Q", 2}},
       "Teaser Bet Cancelled"},
      // One parlay on file fills the card: "P" is typed although only teasers are offered.
      {"per-card limit",
       "Y",
       "Y",
       1,
       500,
       {{"P", 2}},
       "You've Reached The Maximum For This Type Of Bet For This Card."},
      {"negative balance, straight",
       "N",
       "N",
       0,
       0,
       {{"1", 2}, {"1", 4}},
       "You Have A Negative Account Balance.  You're A Bad Risk..."},
      {"negative balance, parlay",
       "Y",
       "N",
       0,
       -20,
       {{"P", 2}, {"2", 3}},
       "You Have A Negative Account Balance.  You're A Bad Risk..."},
      // A message answered by a prompt is not shown again on the way out.
      {"refused pick, then Esc", "N", "N", 0, 500, {{"1", 2}, {"07", 4}, {"\x1b", 4}}, ""},
      {"straight quit", "N", "N", 0, 500, {{"Q", 2}}, ""},
      {"no other bet", "N", "N", 0, 500, {{"1", 2}, {"1", 4}, {"10", 4}, {"Y", 2}, {"N", 2}}, ""},
  };
  for (const Leaving& c : cases) {
    SCOPED_TRACE(c.name);
    BettingFixture fixture;
    fixture.packet.kavel.parlaysAllowed = c.parlays;
    fixture.packet.kavel.teasersAllowed = c.teasers;
    fixture.packet.kavel.maxParlays = static_cast<int16_t>(c.maxParlays);
    fixture.packet.kavel.accountBalance = c.balance;
    if (c.maxParlays > 0) {
      ComboBet onFile;
      onFile.header.pickCount = 2;
      onFile.picks.resize(2);
      fixture.packet.xParlay = {onFile};
    }
    fixture.Install();
    size_t keys = 0;
    for (const auto& [text, width] : c.answers) {
      if (text == "\x1b") {
        QueueKey(KeyEscape());
        ++keys;
        continue;
      }
      Answer(text, width);
      keys += text.size() + (static_cast<int>(text.size()) < width ? 1 : 0);
    }
    QueueText("x");  // the key that ends the pause, if there is one
    BetEntry(fixture.sport);
    const std::vector<std::string>& waits = ScreensAtKeyWaits();
    if (c.message.empty()) {
      EXPECT_EQ(KeysLeft(), 1u);
      EXPECT_EQ(waits.size(), keys);
      continue;
    }
    EXPECT_EQ(KeysLeft(), 0u);
    ASSERT_EQ(waits.size(), keys + 1);
    // The pause stands on the row under the message, and the message is still there.
    std::vector<std::string> lines = Lines(waits.back());
    size_t pause = 0;
    while (pause < lines.size() && lines[pause].find(kPressAnyKey) == std::string::npos) ++pause;
    ASSERT_LT(pause, lines.size());
    ASSERT_GT(pause, 0u);
    EXPECT_EQ(lines[pause], std::string(26, ' ') + kPressAnyKey);
    EXPECT_EQ(lines[pause - 1], std::string((80 - c.message.size()) / 2, ' ') + c.message);
  }
}

// Typed amounts reach the rules whole, and no key of one field is left for the next prompt.
TEST(BetEntryAmounts, TypedAmountsThroughTheField) {
  struct Case {
    std::string typed;
    bool accepted;
    int stored;        // when accepted
    std::string kept;  // what the field holds, when it is not the typed text
  };
  std::vector<Case> cases = {
      {"100.5", false, 0, ""},
      {"0.5", false, 0, ""},
      {"1E2", true, 100, ""},
      {"-5", false, 0, ""},
      {"2.5", true, 2, ""},
      {"100", true, 100, ""},
      {"3.5", true, 4, ""},
      {"99.99", true, 100, ""},
      // Keys beyond the field's seven places are refused, not handed on.
      {"123456789", false, 0, "1234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    BettingFixture fixture;  // the most for a straight bet is $100
    fixture.Install();
    Answer("1", 2);
    Answer("1", 4);
    QueueText(c.typed);
    QueueKey(KeyEnter());
    // Refused: the amount prompt again, left with Enter. Accepted: "Y", then no other bet.
    if (c.accepted) {
      Answer("Y", 2);
      Answer("N", 2);
    } else {
      QueueKey(KeyEnter());
      QueueKey(KeyEscape());
    }
    BetEntry(fixture.sport);
    EXPECT_EQ(KeysLeft(), 0u);
    const std::vector<std::string>& waits = ScreensAtKeyWaits();
    const size_t next = 4 + c.typed.size() + 1;  // the first key wait of the next prompt
    ASSERT_GT(waits.size(), next);
    const std::string field = c.kept.empty() ? c.typed : c.kept;
    EXPECT_NE(waits[next - 1].find("Bet : Amount $[1-100] [Enter] = None : " + field),
              std::string::npos);
    const std::string prompt = LastLine(waits[next]);
    if (c.accepted) {
      // The confirmation names the whole dollars that are stored.
      EXPECT_NE(waits[next].find("You Bet $" + std::to_string(c.stored) + " On Team 1 (+3"),
                std::string::npos);
      EXPECT_EQ(prompt, "Straight Bet : Correct? [Y/N] [Enter] = No :");
      std::vector<StraightBetRecord> stored = ReadStraightBets(fixture.File("STRAIT.007"));
      ASSERT_EQ(stored.size(), 1u);
      EXPECT_EQ(stored[0].amount, c.stored);
    } else {
      EXPECT_NE(waits[next].find("You Can't Bet That Amount!"), std::string::npos);
      EXPECT_EQ(prompt, "Bet : Amount $[1-100] [Enter] = None :");
      EXPECT_FALSE(FileExists(fixture.File("STRAIT.007")));
    }
  }
}

// Escape at an amount leaves the dialogue at once, whatever was typed, for a straight bet and
// for the amount of a parlay alike: nothing is stored and no other question follows.
TEST(BetEntryAmounts, EscapeAtAnAmountLeavesWhateverWasTyped) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> answers;  // up to the amount
    const char* file;
  };
  const std::vector<Case> cases = {
      {"straight", {{"S", 2}, {"1", 2}, {"1", 4}}, "STRAIT.007"},
      {"parlay", {{"P", 2}, {"2", 6}}, "PARLAY.007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BettingFixture fixture;
    fixture.packet.kavel.parlaysAllowed = "Y";
    fixture.Install();
    for (const auto& [text, width] : c.answers) Answer(text, width);
    QueueText("20");
    QueueKey(KeyEscape());
    BetEntry(fixture.sport);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_FALSE(FileExists(fixture.File(c.file)));
    const std::vector<std::string>& waits = ScreensAtKeyWaits();
    ASSERT_FALSE(waits.empty());
    EXPECT_NE(LastLine(waits.back()).find("Amount $[1-"), std::string::npos) << waits.back();
  }
}

// A yes/no answer typed fast as a word fills its field; the rest is refused there rather than
// answering the next question.
TEST(BetEntryAmounts, AWordAtAYesNoQuestionStaysInItsField) {
  BettingFixture fixture;
  fixture.Install();
  Answer("1", 2);
  Answer("1", 4);
  Answer("50", 7);
  QueueText("NOPE");  // "PE" is refused: the field holds two places
  QueueKey(KeyEnter());
  QueueKey(KeyEscape());  // the pick prompt comes back empty; Esc leaves
  QueueKey(KeyEscape());
  BetEntry(fixture.sport);
  const std::vector<std::string>& waits = ScreensAtKeyWaits();
  size_t correct = 0;
  while (correct < waits.size() &&
         LastLine(waits[correct]) != "Straight Bet : Correct? [Y/N] [Enter] = No : NO")
    ++correct;
  ASSERT_LT(correct + 3, waits.size());
  EXPECT_EQ(LastLine(waits[correct + 2]), "Straight Bet : Correct? [Y/N] [Enter] = No : NO");
  EXPECT_EQ(LastLine(waits[correct + 3]),
            "Straight Bet : Team # [1] or [2], [O]ver or [U]nder [Enter] = None :");
  EXPECT_FALSE(FileExists(fixture.File("STRAIT.007")));
}

TEST(BetEntryAmounts, ComboNumberAndAmountFieldsTakeFractions) {
  BettingFixture fixture;
  fixture.packet.kavel.parlaysAllowed = "Y";
  fixture.Install();
  Answer("P", 2);
  Answer("2.5", 6);   // two picks, halves to even
  Answer("20.5", 6);  // the amount for both, stored as 20
  Answer("1", 2);
  Answer("1", 4);
  Answer("Y", 2);
  Answer("2", 2);
  Answer("O", 4);
  Answer("Y", 2);
  Answer("Y", 2);
  Answer("N", 2);
  BetEntry(fixture.sport);
  EXPECT_EQ(KeysLeft(), 0u);
  std::vector<ComboBet> stored = ReadComboBets(fixture.File("PARLAY.007"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].header.pickCount, 2);
  EXPECT_EQ(stored[0].header.amount, 20);
}

}  // namespace
