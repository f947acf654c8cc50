#include "data/bet_files.h"

#include <algorithm>

#include "services/files.h"
#include "services/run_state.h"

std::string BetFileName(std::string_view base, int card) {
  return std::string(base) + CardExtension(card);
}

std::string BetFilePath(std::string_view base) {
  return JoinPath(runState.workDir, BetFileName(base, runState.viewCard));
}

std::vector<StraightBetRecord> ReadStraightBets(std::string_view path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::vector<StraightBetRecord> bets(bytes.size() / kStraightBetSize);
  for (size_t k = 0; k < bets.size(); ++k)
    DecodeStraightBet(bytes.data() + k * kStraightBetSize, bets[k]);
  return bets;
}

std::vector<OverUnderBetRecord> ReadOverUnderBets(std::string_view path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::vector<OverUnderBetRecord> bets(bytes.size() / kOverUnderBetSize);
  for (size_t k = 0; k < bets.size(); ++k)
    DecodeOverUnderBet(bytes.data() + k * kOverUnderBetSize, bets[k]);
  return bets;
}

std::vector<ComboBet> ReadComboBets(std::string_view path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::vector<ComboBet> bets;
  size_t at = 0;
  while (at + kComboHeaderSize <= bytes.size()) {
    ComboBet bet;
    DecodeComboHeader(bytes.data() + at, bet.header);
    at += kComboHeaderSize;
    // A count of 0 or less has no picks: the next header follows at once.
    const size_t wanted = bet.header.pickCount > 0 ? static_cast<size_t>(bet.header.pickCount) : 0;
    // An entry cut short keeps its header (its money is still on file) and the whole picks
    // that are there; nothing can follow it.
    const size_t present = std::min(wanted, (bytes.size() - at) / kComboPickSize);
    bet.picks.resize(present);
    for (size_t p = 0; p < present; ++p)
      DecodeComboPick(bytes.data() + at + p * kComboPickSize, bet.picks[p]);
    bets.push_back(std::move(bet));
    if (present < wanted) break;
    at += wanted * kComboPickSize;
  }
  return bets;
}

void AppendToBetFile(std::string_view path, const std::vector<uint8_t>& bytes, int recordSize) {
  DataFile file;
  OpenOrCreateDataFile(file, path);
  const int64_t length = DataFileLength(file);
  const int64_t offset = recordSize > 0 ? length / recordSize * recordSize : length;
  // The file holds whole records only, even when the disk fills part-way.
  WriteBytesAtOrCutBack(file, offset, length, bytes);
  // A confirmed bet is on the disk before the player is told so: a power loss keeps it.
  SyncDataFile(file);
  CloseDataFile(file);
  // A new file's directory entry is made to last too, so that a power loss keeps the file.
  if (length == 0) SyncDirectoryOf(path);
}

namespace {

// Appends one encoded entry to the file of the card in use. Fixed-size records go at the
// record boundary (a trailing partial record is overwritten); byte streams go at the end.
void AppendEntry(std::string_view base, const std::vector<uint8_t>& bytes, int recordSize) {
  AppendToBetFile(BetFilePath(base), bytes, recordSize);
}

}  // namespace

void AppendStraightBet(const StraightBetRecord& bet) {
  std::vector<uint8_t> bytes(kStraightBetSize, 0);
  EncodeStraightBet(bet, bytes.data());
  AppendEntry(kStraitBase, bytes, kStraightBetSize);
}

void AppendOverUnderBet(const OverUnderBetRecord& bet) {
  std::vector<uint8_t> bytes(kOverUnderBetSize, 0);
  EncodeOverUnderBet(bet, bytes.data());
  AppendEntry(kOverBase, bytes, kOverUnderBetSize);
}

void AppendCombo(std::string_view base, const ComboBet& bet) {
  std::vector<uint8_t> bytes(kComboHeaderSize + bet.picks.size() * kComboPickSize, 0);
  ComboHeader header = bet.header;
  // The header must announce exactly the picks that follow it.
  header.pickCount = static_cast<int16_t>(bet.picks.size());
  EncodeComboHeader(header, bytes.data());
  for (size_t p = 0; p < bet.picks.size(); ++p)
    EncodeComboPick(bet.picks[p], bytes.data() + kComboHeaderSize + p * kComboPickSize);
  AppendEntry(base, bytes, 0);
}
