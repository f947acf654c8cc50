/*
 * Runs the betting dialogue as a small state machine over one BetSession. BetEntry checks and
 * opens the schedule and the game totals, counts the combinations already on the card, and hands
 * the session to RunDialogue. That asks the bet type once, then calls one step after another; each
 * step returns the next, until one returns kLeave. The question helpers here also serve the game
 * and pick steps, and share two things beyond the session: the global openPicks, which holds the
 * picks of an unfinished parlay or teaser, and the flag for an unanswered message.
 */
#include "betting/bet_entry.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "betting/bet_session.h"
#include "console/field_input.h"
#include "console/help.h"
#include "console/messages.h"
#include "data/open_picks.h"
#include "services/colours.h"
#include "services/files.h"
#include "services/screen.h"
#include "services/text_forms.h"

namespace {

// Set while the last thing bet entry showed is a message: leaving then would let the menu's
// redraw wipe it before it could be read.
bool messageUnanswered = false;

}  // namespace

void ShowMessage(std::string_view text) {
  CenterMessage(text, 0);
  messageUnanswered = true;
}

// Shows the balance less the pending amount: 500 with 120 pending shows $380. The subtraction runs
// in 64 bits and is clamped, so that extreme values cannot wrap when cast back to 32 bits.
void MoneyLine(const OfflineData& data, int32_t pending) {
  int64_t left = static_cast<int64_t>(data.accountBalance) - pending;
  left = std::clamp<int64_t>(left, INT32_MIN, INT32_MAX);
  PrintLine();
  SetColour(kCyan, kBlack);
  Print("You Have ");
  SetColour(kLightGreen, kBlack);
  Print("$" + LongText(static_cast<int32_t>(left)));
  SetColour(kCyan, kBlack);
  PrintLine(" To Play With.");
  PrintLine();
}

FieldResult Ask(const std::string& prompt, int width, HelpTopic help) {
  const HelpScope scope(help);
  // The player has to respond to this question, so an earlier message no longer needs a key press
  // of its own at the end.
  messageUnanswered = false;
  ShowPrompt(prompt, "G");
  // "YES" typed fast must not leave its "S" to answer the next question.
  return ReadFieldUntilEnter(width);
}

FieldResult AskNumber(const std::string& prompt, int width, HelpTopic help) {
  const HelpScope scope(help);
  messageUnanswered = false;
  ShowPrompt(prompt, "G");
  // A long prompt (a ten-pick parlay on a card of 100 games) leaves fewer columns.
  const int columnsLeft = 80 - CursorCol() + 1;
  // With the cursor at column 78 three columns are left, so a width of 4 becomes 3. When nothing
  // is left on the row the width stays as asked, since a field of zero or fewer columns could take
  // no answer.
  if (columnsLeft >= 1) width = std::min(width, columnsLeft);
  return ReadFieldUntilEnter(width);
}

// Room for the digits of the largest number, one more column, a point and two decimals: three
// digits give 3 + 1 + 3 = 7. The number must fit in 16 bits.
int NumberFieldWidth(int largest) {
  constexpr int kPointAndTwoDecimals = 3;
  return static_cast<int>(IntText(static_cast<int16_t>(largest)).size()) + 1 + kPointAndTwoDecimals;
}

// Repeats until an amount passes the checks or the player gives up, and the ending tells the
// caller which. Pending bets and the balance are read afresh on each round. The value is handed
// back as typed, fraction included; rounding is left to the caller.
AmountAnswer AskAmount(const BetSession& session, const std::string& prefix, int largest,
                       bool straight) {
  const OfflineData& data = session.sport.data;
  for (;;) {
    const int32_t pending = PendingAmount(session.sport);
    if (NegativeBalance(data)) {
      ShowMessage(kNegativeBalanceMessage);
      return AmountAnswer{AmountEnd::kNegativeBalance};
    }
    MoneyLine(data, pending);
    const FieldResult field = AskNumber(
        prefix + "Amount $[1-" + IntText(static_cast<int16_t>(largest)) + "] [Enter] = None : ",
        NumberFieldWidth(largest), HelpTopic::kBetAmount);
    // Tested before the text, so that Esc discards whatever was already typed.
    if (field.ending == FieldEnd::kEscape) return AmountAnswer{AmountEnd::kEscape};
    if (field.text.empty()) return AmountAnswer{AmountEnd::kNone};
    const double value = LeadingNumber(field.text);
    const std::vector<std::string> refusals =
        AmountRefusals(data, value, largest, pending, straight);
    if (refusals.empty()) return AmountAnswer{AmountEnd::kAmount, value};
    // A straight bet shows just the first refusal, a parlay or teaser shows them all.
    if (straight) {
      ShowMessage(refusals.front());
    } else {
      for (const std::string& message : refusals) ShowMessage(message);
    }
  }
}

std::string ModeWord(BetMode mode) {
  switch (mode) {
    case BetMode::kParlay: return "Parlay";
    case BetMode::kTeaser: return "Teaser";
    case BetMode::kStraight: break;
  }
  return "Straight";
}

// True means the caller must leave, with openPicks empty if a combination was cancelled. False
// means the picks are kept and the caller carries on. A straight bet, or a combination without
// picks yet, has nothing to lose and leaves unasked.
bool EscLeaves(BetSession& session) {
  if (session.mode == BetMode::kStraight || openPicks.empty()) return true;
  PrintLine();
  const FieldResult answer = Ask(
      "Cancel This " + session.typeWord + " Bet? [Y/N] [Enter] = No : ", 2, HelpTopic::kBetCancel);
  // Escape keeps the picks as Enter does, whatever was typed; only keys that will never come
  // (a hang-up) cancel them, so that the run can wind down.
  const bool cancelled = answer.ending == FieldEnd::kEscape ? KeysEnded() : answer.text == "Y";
  if (!cancelled) return false;
  ShowMessage(session.mode == BetMode::kParlay ? "Parlay Bet Cancelled" : "Teaser Bet Cancelled");
  openPicks.clear();
  return true;
}

namespace {

// Entered at the start and again after "Place Another", with the same bet type, so a second parlay
// or teaser goes through its set-up anew. A type of '\0', from an empty or unknown answer, ends
// the dialogue.
BetStep Dispatch(BetSession& session) {
  if (session.betType == 'S') {
    session.typeWord = "Straight";
    return BetStep::kGamePrompt;
  }
  if (session.betType == 'P' || session.betType == 'T') return ComboSetUp(session);
  return BetStep::kLeave;
}

char BetTypeOf(const std::string& answer) {
  return answer == "S" || answer == "P" || answer == "T" ? answer[0] : '\0';
}

BetStep PlaceAnother(BetSession& session) {
  PrintLine();
  const FieldResult answer =
      Ask("Place Another " + session.typeWord + " Bet? [Y/N] [Enter] = Yes : ", 2,
          HelpTopic::kBetAnother);
  return answer.text == "N" ? BetStep::kLeave : BetStep::kDispatch;
}

void RunDialogue(BetSession& session) {
  std::string question = OfferedBetTypes(session.sport.data, session.onCard);
  // No question to ask means that a straight bet is taken without asking.
  if (question.empty()) {
    session.betType = 'S';
  } else {
    session.betType =
        BetTypeOf(Ask("Bet : " + question + " [Enter] = None : ", 2, HelpTopic::kBetType).text);
  }
  BetStep step = BetStep::kDispatch;
  while (step != BetStep::kLeave) {
    switch (step) {
      case BetStep::kDispatch: step = Dispatch(session); break;
      case BetStep::kGamePrompt: step = GamePrompt(session); break;
      case BetStep::kPickPrompt: step = PickPrompt(session); break;
      case BetStep::kPlaceAnother: step = PlaceAnother(session); break;
      case BetStep::kLeave: break;
    }
  }
}

}  // namespace

void BetEntry(const LoadedSport& sport) {
  std::string gameStatPath = BetFilePath(sport, kGameStatBase);
  std::string schedulePath = JoinPath(sport.workDir, ScheduleFileName(sport.card));
  if (!FileExists(schedulePath) || !FileExists(gameStatPath)) {
    CenterMessage("No Schedule Available", 19);
    PressAnyKey();
    return;
  }
  BetSession session(sport);
  if (!OpenSchedule(session.schedule, sport.workDir, sport.card) ||
      !OpenGameStat(sport, session.gameStat)) {
    CloseSchedule(session.schedule);
    CenterMessage("No Schedule Available", 19);
    PressAnyKey();
    return;
  }
  // The open files close themselves on every way out; the picks of a combination that was not
  // finished are forgotten.
  openPicks.clear();
  // Declared after the session, so it is destroyed first; it covers each return below.
  struct ForgetPicksOnLeave {
    ~ForgetPicksOnLeave() { openPicks.clear(); }
  } forgetPicks;

  if (session.schedule.gameCount < 1) {
    CenterMessage("Schedule File Is Empty", 19);
    PressAnyKey();
    return;
  }
  // Counted once here; SaveCombo raises the counts itself as it stores a combination.
  session.onCard = CountCombos(sport);
  messageUnanswered = false;
  RunDialogue(session);
  if (messageUnanswered) PressAnyKey();
  messageUnanswered = false;
  // The game totals were written in place: a close that fails is reported.
  CloseSchedule(session.schedule);
  CloseDataFile(session.gameStat);
}
