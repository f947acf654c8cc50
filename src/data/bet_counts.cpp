#include <algorithm>
#include <limits>

#include "data/bet_files.h"
#include "data/bet_stream.h"

// Every reader below goes through its files one record or entry at a time, so that its memory
// does not grow with the bets on file.

GameBetCounts CountGameBets(const LoadedSport& sport, int game) {
  GameBetCounts counts;
  for (std::string_view base : {kStraitBase, kXStraitBase}) {
    ForEachBet<StraightBetRecord>(BetFilePath(sport, base), [&](const StraightBetRecord& bet) {
      if (bet.game == game) ++counts.teamBets;
      return true;
    });
  }
  for (std::string_view base : {kOverBase, kXOverBase}) {
    ForEachBet<OverUnderBetRecord>(BetFilePath(sport, base), [&](const OverUnderBetRecord& bet) {
      if (bet.game == game) ++counts.overUnderBets;
      return true;
    });
  }
  return counts;
}

namespace {

bool IsOpenBetOfPlayer(const OfflineData& data, int16_t playerNumber, int16_t result,
                       int32_t amount) {
  return result == kResultOpen && amount > 0 && playerNumber == data.playerNumber;
}

}  // namespace

// Every file is read once. The sum is held at the largest 32-bit amount rather than wrapping
// round to a negative figure that would free money that is not there.
int32_t PendingAmount(const LoadedSport& sport) {
  int64_t sum = 0;
  const auto addOpen = [&sum, &sport](const auto& bet) {
    if (IsOpenBetOfPlayer(sport.data, bet.playerNumber, bet.result, bet.amount)) sum += bet.amount;
    return true;
  };
  for (std::string_view base : {kStraitBase, kXStraitBase})
    ForEachBet<StraightBetRecord>(BetFilePath(sport, base), addOpen);
  for (std::string_view base : {kOverBase, kXOverBase})
    ForEachBet<OverUnderBetRecord>(BetFilePath(sport, base), addOpen);
  // An entry cut short still holds its money; nothing follows it.
  for (std::string_view base : {kParlayBase, kXParlayBase, kTeaserBase, kXTeaserBase})
    ForEachComboHeader(BetFilePath(sport, base), addOpen);
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

namespace {

// Entries with picks in the file; a header of 0 picks or fewer counts nothing.
int CountEntriesWithPicks(const LoadedSport& sport, std::string_view base) {
  int count = 0;
  ForEachComboHeader(BetFilePath(sport, base), [&count](const ComboHeader& header) {
    if (header.pickCount > 0) ++count;
  });
  return count;
}

}  // namespace

ComboCounts CountCombos(const LoadedSport& sport) {
  ComboCounts counts;
  for (std::string_view base : {kParlayBase, kXParlayBase})
    counts.parlays += CountEntriesWithPicks(sport, base);
  for (std::string_view base : {kTeaserBase, kXTeaserBase})
    counts.teasers += CountEntriesWithPicks(sport, base);
  return counts;
}
