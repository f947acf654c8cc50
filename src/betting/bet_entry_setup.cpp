// Setting up a parlay or teaser: the per-card limit, the table, the number of picks and the
// amount for all of them.
#include <string>

#include "betting/bet_rules.h"
#include "betting/bet_session.h"
#include "betting/payoff_tables.h"
#include "data/open_picks.h"
#include "services/screen.h"
#include "services/text_forms.h"

BetStep ComboSetUp(BetSession& session) {
  char type = session.betType;
  bool parlay = type == 'P';
  session.typeWord = parlay ? "Parlay" : "Teaser";
  int mostPicks = parlay ? 10 : 4;
  const OfflineData& data = session.sport.data;
  int largest = parlay ? data.maxParlayBet : data.maxTeaserBet;

  if (CardLimitReached(data, type, session.onCard)) {
    ShowMessage(kMaximumMessage);
    return BetStep::kLeave;
  }
  if (!BetTypeAllowed(data, type)) return BetStep::kLeave;

  ClearScreen();
  PrintLine();
  if (parlay) {
    ParlayPayoffTable(data);
  } else {
    TeaserTable();
  }
  PrintLine();

  const std::string answer =
      AskNumber(session.typeWord + " Bet : How Many Bets? [2-" +
                    IntText(static_cast<int16_t>(mostPicks)) + "] [Enter] = None : ",
                NumberFieldWidth(mostPicks), HelpTopic::kBetCount)
          .text;
  session.picksWanted = RoundToInt16(LeadingNumber(answer));
  if (PickCountRefused(session.picksWanted, type)) return BetStep::kLeave;

  // Escape leaves as Enter alone does, even after an amount was typed.
  const AmountAnswer amount = AskAmount(session, session.typeWord + " Bet : ", largest, false);
  if (amount.ending != AmountEnd::kAmount) return BetStep::kLeave;
  session.comboDollars = RoundToInt32(amount.value);
  openPicks.clear();
  openPicks.reserve(static_cast<size_t>(session.picksWanted));
  session.mode = parlay ? BetMode::kParlay : BetMode::kTeaser;
  return BetStep::kGamePrompt;
}
