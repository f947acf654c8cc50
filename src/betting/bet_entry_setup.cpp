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
                NumberFieldWidth(mostPicks))
          .text;
  session.picksWanted = RoundToInt16(LeadingNumber(answer));
  if (PickCountRefused(session.picksWanted, type)) return BetStep::kLeave;

  for (;;) {
    int32_t pending = PendingAmount(session.sport);
    if (NegativeBalance(data)) {
      ShowMessage(kNegativeBalanceMessage);
      return BetStep::kLeave;
    }
    MoneyLine(data, pending);
    std::string amount =
        AskNumber(session.typeWord + " Bet : Amount $[1-" + IntText(static_cast<int16_t>(largest)) +
                      "] [Enter] = None : ",
                  NumberFieldWidth(largest))
            .text;
    if (amount.empty()) return BetStep::kLeave;
    const double value = LeadingNumber(amount);
    std::vector<std::string> refusals = AmountRefusals(data, value, largest, pending, false);
    for (const std::string& message : refusals) ShowMessage(message);
    if (!refusals.empty()) continue;
    session.comboDollars = RoundToInt32(value);
    openPicks.clear();
    openPicks.reserve(static_cast<size_t>(session.picksWanted));
    session.mode = parlay ? BetMode::kParlay : BetMode::kTeaser;
    return BetStep::kGamePrompt;
  }
}
