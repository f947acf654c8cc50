#include "data/bet_files.h"

#include <algorithm>
#include <utility>

#include "data/bet_stream.h"
#include "services/files.h"

std::string BetFileName(std::string_view base, int card) {
  return std::string(base) + CardExtension(card);
}

std::string BetFilePath(const LoadedSport& sport, std::string_view base) {
  return JoinPath(sport.workDir, BetFileName(base, sport.card));
}

namespace {

template <typename Record>
std::vector<Record> ReadBets(std::string_view path) {
  std::vector<Record> bets;
  ForEachBet<Record>(path, [&bets](const Record& bet) {
    bets.push_back(bet);
    return true;
  });
  return bets;
}

}  // namespace

std::vector<StraightBetRecord> ReadStraightBets(std::string_view path) {
  return ReadBets<StraightBetRecord>(path);
}

std::vector<OverUnderBetRecord> ReadOverUnderBets(std::string_view path) {
  return ReadBets<OverUnderBetRecord>(path);
}

std::vector<ComboBet> ReadComboBets(std::string_view path) {
  std::vector<ComboBet> bets;
  BetStream stream;
  if (!OpenBetStream(stream, path)) return bets;
  ComboHeader header;
  while (NextComboHeader(stream, header)) {
    ComboBet& bet = bets.emplace_back();
    bet.header = header;
    // An entry cut short keeps its header (its money is still on file) and the whole picks
    // that are there; nothing can follow it.
    if (!NextComboPicks(stream, header, bet.picks)) break;
  }
  CloseBetStream(stream);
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

std::function<void(const LoadedSport& sport)> workBeforeEachBet;

// Appends one encoded entry to the file of the sport's card. Fixed-size records go at the
// record boundary (a trailing partial record is overwritten); byte streams go at the end.
void AppendEntry(const LoadedSport& sport, std::string_view base, const std::vector<uint8_t>& bytes,
                 int recordSize) {
  if (workBeforeEachBet) workBeforeEachBet(sport);
  AppendToBetFile(BetFilePath(sport, base), bytes, recordSize);
}

}  // namespace

void RunBeforeEachBet(std::function<void(const LoadedSport& sport)> work) {
  workBeforeEachBet = std::move(work);
}

void AppendStraightBet(const LoadedSport& sport, const StraightBetRecord& bet) {
  std::vector<uint8_t> bytes(kStraightBetSize, 0);
  EncodeStraightBet(bet, bytes.data());
  AppendEntry(sport, kStraitBase, bytes, kStraightBetSize);
}

void AppendOverUnderBet(const LoadedSport& sport, const OverUnderBetRecord& bet) {
  std::vector<uint8_t> bytes(kOverUnderBetSize, 0);
  EncodeOverUnderBet(bet, bytes.data());
  AppendEntry(sport, kOverBase, bytes, kOverUnderBetSize);
}

void AppendCombo(const LoadedSport& sport, std::string_view base, const ComboBet& bet) {
  std::vector<uint8_t> bytes(kComboHeaderSize + bet.picks.size() * kComboPickSize, 0);
  ComboHeader header = bet.header;
  // The header must announce exactly the picks that follow it.
  header.pickCount = static_cast<int16_t>(bet.picks.size());
  EncodeComboHeader(header, bytes.data());
  for (size_t p = 0; p < bet.picks.size(); ++p)
    EncodeComboPick(bet.picks[p], bytes.data() + kComboHeaderSize + p * kComboPickSize);
  AppendEntry(sport, base, bytes, 0);
}
