#include <algorithm>
#include <limits>

#include "data/bet_files.h"
#include "data/offline_data.h"

GameBetCounts CountGameBets(int game) {
  GameBetCounts counts;
  for (std::string_view base : {kStraitBase, kXStraitBase})
    for (const StraightBetRecord& bet : ReadStraightBets(BetFilePath(base)))
      if (bet.game == game) ++counts.teamBets;
  for (std::string_view base : {kOverBase, kXOverBase})
    for (const OverUnderBetRecord& bet : ReadOverUnderBets(BetFilePath(base)))
      if (bet.game == game) ++counts.overUnderBets;
  return counts;
}

namespace {

bool IsOpenBetOfPlayer(int16_t playerNumber, int16_t result, int32_t amount) {
  return result == kResultOpen && amount > 0 && playerNumber == offlineData.playerNumber;
}

}  // namespace

// Every file is read once, whole. The sum is held at the largest 32-bit amount rather than
// wrapping round to a negative figure that would free money that is not there.
int32_t PendingAmount() {
  int64_t sum = 0;
  for (std::string_view base : {kStraitBase, kXStraitBase})
    for (const StraightBetRecord& bet : ReadStraightBets(BetFilePath(base)))
      if (IsOpenBetOfPlayer(bet.playerNumber, bet.result, bet.amount)) sum += bet.amount;
  for (std::string_view base : {kOverBase, kXOverBase})
    for (const OverUnderBetRecord& bet : ReadOverUnderBets(BetFilePath(base)))
      if (IsOpenBetOfPlayer(bet.playerNumber, bet.result, bet.amount)) sum += bet.amount;
  for (std::string_view base : {kParlayBase, kXParlayBase, kTeaserBase, kXTeaserBase})
    for (const ComboBet& bet : ReadComboBets(BetFilePath(base)))
      if (IsOpenBetOfPlayer(bet.header.playerNumber, bet.header.result, bet.header.amount))
        sum += bet.header.amount;
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

ComboCounts CountCombos() {
  ComboCounts counts;
  for (std::string_view base : {kParlayBase, kXParlayBase})
    for (const ComboBet& bet : ReadComboBets(BetFilePath(base)))
      if (bet.header.pickCount > 0) ++counts.parlays;
  for (std::string_view base : {kTeaserBase, kXTeaserBase})
    for (const ComboBet& bet : ReadComboBets(BetFilePath(base)))
      if (bet.header.pickCount > 0) ++counts.teasers;
  return counts;
}
