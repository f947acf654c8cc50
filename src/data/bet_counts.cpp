#include <algorithm>
#include <limits>

#include "data/bet_files.h"
#include "data/bet_stream.h"
#include "data/offline_data.h"

// Every reader below goes through its files one record or entry at a time, so that its memory
// does not grow with the bets on file.

GameBetCounts CountGameBets(int game) {
  GameBetCounts counts;
  BetStream stream;
  for (std::string_view base : {kStraitBase, kXStraitBase}) {
    if (!OpenBetStream(stream, BetFilePath(base))) continue;
    StraightBetRecord bet;
    while (NextStraightBet(stream, bet))
      if (bet.game == game) ++counts.teamBets;
    CloseBetStream(stream);
  }
  for (std::string_view base : {kOverBase, kXOverBase}) {
    if (!OpenBetStream(stream, BetFilePath(base))) continue;
    OverUnderBetRecord bet;
    while (NextOverUnderBet(stream, bet))
      if (bet.game == game) ++counts.overUnderBets;
    CloseBetStream(stream);
  }
  return counts;
}

namespace {

bool IsOpenBetOfPlayer(int16_t playerNumber, int16_t result, int32_t amount) {
  return result == kResultOpen && amount > 0 && playerNumber == offlineData.playerNumber;
}

}  // namespace

// Every file is read once. The sum is held at the largest 32-bit amount rather than wrapping
// round to a negative figure that would free money that is not there.
int32_t PendingAmount() {
  int64_t sum = 0;
  BetStream stream;
  for (std::string_view base : {kStraitBase, kXStraitBase}) {
    if (!OpenBetStream(stream, BetFilePath(base))) continue;
    StraightBetRecord bet;
    while (NextStraightBet(stream, bet))
      if (IsOpenBetOfPlayer(bet.playerNumber, bet.result, bet.amount)) sum += bet.amount;
    CloseBetStream(stream);
  }
  for (std::string_view base : {kOverBase, kXOverBase}) {
    if (!OpenBetStream(stream, BetFilePath(base))) continue;
    OverUnderBetRecord bet;
    while (NextOverUnderBet(stream, bet))
      if (IsOpenBetOfPlayer(bet.playerNumber, bet.result, bet.amount)) sum += bet.amount;
    CloseBetStream(stream);
  }
  for (std::string_view base : {kParlayBase, kXParlayBase, kTeaserBase, kXTeaserBase}) {
    if (!OpenBetStream(stream, BetFilePath(base))) continue;
    ComboHeader header;
    // An entry cut short still holds its money; nothing follows it.
    bool whole = true;
    while (whole && NextComboHeader(stream, header)) {
      if (IsOpenBetOfPlayer(header.playerNumber, header.result, header.amount))
        sum += header.amount;
      whole = SkipComboPicks(stream, header);
    }
    CloseBetStream(stream);
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

namespace {

// Entries with picks in the file; a header of 0 picks or fewer counts nothing.
int CountEntriesWithPicks(BetStream& stream, std::string_view base) {
  int count = 0;
  if (!OpenBetStream(stream, BetFilePath(base))) return count;
  ComboHeader header;
  bool whole = true;
  while (whole && NextComboHeader(stream, header)) {
    if (header.pickCount > 0) ++count;
    whole = SkipComboPicks(stream, header);
  }
  CloseBetStream(stream);
  return count;
}

}  // namespace

ComboCounts CountCombos() {
  ComboCounts counts;
  BetStream stream;
  for (std::string_view base : {kParlayBase, kXParlayBase})
    counts.parlays += CountEntriesWithPicks(stream, base);
  for (std::string_view base : {kTeaserBase, kXTeaserBase})
    counts.teasers += CountEntriesWithPicks(stream, base);
  return counts;
}
