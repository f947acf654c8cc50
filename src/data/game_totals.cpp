/*
 * Keeps the bet totals per game in GAMESTAT. Adding a bet is a round of ReadGameTotals, one of the
 * Add functions and WriteGameTotals; the Add functions change only the struct in memory, so
 * without the write the file keeps its old totals.
 */
#include <limits>

#include "data/bet_files.h"

bool OpenGameStat(const LoadedSport& sport, DataFile& file) {
  return OpenDataFile(file, BetFilePath(sport, kGameStatBase), true);
}

GameBetTotals ReadGameTotals(const DataFile& file, int game) {
  GameBetTotals totals;
  std::vector<uint8_t> bytes;
  // A record that cannot be read leaves the totals at zero.
  if (ReadRecord(file, kGameBetTotalsSize, game, bytes)) DecodeGameBetTotals(bytes.data(), totals);
  return totals;
}

void WriteGameTotals(const DataFile& file, int game, const GameBetTotals& totals) {
  std::vector<uint8_t> bytes(kGameBetTotalsSize, 0);
  EncodeGameBetTotals(totals, bytes.data());
  WriteRecord(file, kGameBetTotalsSize, game, bytes);
}

namespace {

// A count already at the largest 16-bit number stays there instead of turning negative.
void AddOneBet(int16_t& count) {
  if (count < std::numeric_limits<int16_t>::max()) ++count;
}

void AddAmount(int32_t& sum, double amount) {
  // The sum is formed in double so that it cannot overflow, then rounded and held in 32-bit range:
  // 100 plus 2.5 is stored as 102.
  sum = RoundToInt32(static_cast<double>(sum) + amount);
}

}  // namespace

void AddTeamBetToTotals(GameBetTotals& totals, const GameRecord& game, int team, double amount) {
  if (team == game.homeTeam) {
    AddOneBet(totals.homeBets);
    AddAmount(totals.homeAmount, amount);
  } else if (team == game.visitorTeam) {
    AddOneBet(totals.visitorBets);
    AddAmount(totals.visitorAmount, amount);
  }
}

void AddOverUnderBetToTotals(GameBetTotals& totals, char side, double amount) {
  // Any other side changes neither count nor amount.
  if (side == 'O') {
    AddOneBet(totals.overBets);
    AddAmount(totals.overAmount, amount);
  } else if (side == 'U') {
    AddOneBet(totals.underBets);
    AddAmount(totals.underAmount, amount);
  }
}
