/*
 * Prints two tables at the cursor, one row for each number of bets, with blanks on black holding
 * the coloured part in from the left edge. The parlay odds come from the loaded data, the teaser
 * points from TeaserPoints. RowColours alternates the row colours by the count's parity.
 */
#include "betting/payoff_tables.h"

#include <algorithm>
#include <string>

#include "console/field_input.h"
#include "data/payoffs.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"

void ParlayPayoffTable(const OfflineData& data) {
  SetColour(kBrightWhite, kBlack);
  PrintBlanks(24);
  SetColour(kBrightWhite, kBlue);
  PrintLine("       PARLAY PAYOFFS       ");
  for (int k = 2; k <= 10; ++k) {
    // Odds wider than their four columns take as many of the row's leading blanks, so that
    // they show whole and the row keeps its length.
    const std::string odds = OddsText(data.parlayOdds[k]);
    // Odds of 6 characters give 2 here: 22 blanks, then a 6-column field. The clamp keeps the
    // blank count from going below 0.
    const int wider = std::clamp(static_cast<int>(odds.size()) - 4, 0, 24);
    SetColour(kWhite, kBlack);
    PrintBlanks(24 - wider);
    RowColours(k - 1, 3);
    PrintLine(" " + RightJustify(IntText(static_cast<int16_t>(k)), 2) + " Bets Pays " +
              RightJustify(odds, 4 + static_cast<size_t>(wider)) + " : 1 Odds ");
  }
}

void TeaserTable() {
  SetColour(kBrightWhite, kBlack);
  PrintBlanks(16);
  SetColour(kBrightWhite, kBlue);
  PrintLine("   All Teasers - You Bet 6 To Win 5 - Ties Lose   ");
  for (int k = 2; k <= 4; ++k) {
    SetColour(kWhite, kBlack);
    PrintBlanks(16);
    RowColours(k - 1, 3);
    PrintLine("       " + IntText(static_cast<int16_t>(k)) + " Bets : You Get " +
              IntText(static_cast<int16_t>(TeaserPoints(k))) + " Points Either Way       ");
  }
}
