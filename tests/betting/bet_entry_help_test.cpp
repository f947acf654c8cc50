// F1 at the questions of the bet dialogue: the help of that question over the screen, which
// comes back as it was once the help is closed, and the bet as it would be without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting/bet_entry.h"
#include "services/files.h"
#include "support/betting_fixture.h"
#include "support/help_window.h"
#include "testing/headless_console.h"

namespace {

const Key kF1 = ExtendedKey(ScanCode::kF1);

struct Step {
  std::string text;
  int width;
};

// A straight bet of $50 on the visitor of game 3; with F1 opened (and closed by the key
// given) after the part of the answer typed at the step given.
void QueueStraightBet(int helpAtStep, Key closing, const std::string& typedFirst) {
  const std::vector<Step> steps = {{"3", 2}, {"5", 4}, {"50", 4}, {"Y", 2}, {"N", 2}};
  for (int step = 0; step < static_cast<int>(steps.size()); ++step) {
    if (step == helpAtStep) {
      QueueText(typedFirst);
      QueueKey(kF1);
      QueueKey(closing);
      QueueText(steps[step].text.substr(typedFirst.size()));
      QueueKey(KeyEnter());
    } else {
      Answer(steps[step].text, steps[step].width);
    }
  }
}

TEST(BetEntryHelp, EachQuestionShowsItsHelpAndComesBackWithWhatWasTyped) {
  std::string stored;
  {
    BettingFixture plain;
    plain.Install();
    QueueStraightBet(-1, kKeyEscape, "");
    BetEntry(plain.sport);
    ASSERT_EQ(KeysLeft(), 0u);
    stored = ReadFileBytes(plain.File("STRAIT.007"));
    ASSERT_FALSE(stored.empty());
  }
  const struct {
    int step;
    const char* title;
    Key closing;
    const char* typed;  // already in the field when F1 is pressed
  } cases[] = {
      {0, "Bet : The Game", kKeyEscape, ""},
      {1, "Bet : The Pick", kF1, ""},
      {2, "Bet : The Amount", kKeyEscape, "5"},
      {3, "Bet : Correct?", kF1, "Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    BettingFixture fixture;
    fixture.Install();
    std::vector<ScreenSnapshot> screens;
    RecordScreensAtKeyWaits(screens);
    QueueStraightBet(c.step, c.closing, c.typed);
    BetEntry(fixture.sport);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(HelpShownAndScreenBack(screens, c.title));
    EXPECT_EQ(ReadFileBytes(fixture.File("STRAIT.007")), stored);
    SetKeyWaitObserver({});
  }
}

}  // namespace
