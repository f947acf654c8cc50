#include "data/bet_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "data/bet_stream.h"
#include "services/files.h"
#include "shell/program_end.h"
#include "shell/run_state.h"

std::string BetFileName(std::string_view base, int card) {
  return std::string(base) + CardExtension(card);
}

std::string BetFilePath(std::string_view base) {
  return JoinPath(runState.workDir, BetFileName(base, runState.viewCard));
}

std::vector<StraightBetRecord> ReadStraightBets(std::string_view path) {
  std::vector<StraightBetRecord> bets;
  BetStream stream;
  if (!OpenBetStream(stream, path)) return bets;
  StraightBetRecord bet;
  while (NextStraightBet(stream, bet)) bets.push_back(bet);
  CloseBetStream(stream);
  return bets;
}

std::vector<OverUnderBetRecord> ReadOverUnderBets(std::string_view path) {
  std::vector<OverUnderBetRecord> bets;
  BetStream stream;
  if (!OpenBetStream(stream, path)) return bets;
  OverUnderBetRecord bet;
  while (NextOverUnderBet(stream, bet)) bets.push_back(bet);
  CloseBetStream(stream);
  return bets;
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

namespace {

// Writes the bytes at the offset so that the file holds whole records only: when the write
// stops part-way (disk full), the file is cut back to its old length before the failure.
void WriteWholeAt(const DataFile& file, int64_t offset, int64_t oldLength,
                  const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(file.fd, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    const int err = put < 0 ? errno : ENOSPC;
    if (::ftruncate(file.fd, static_cast<off_t>(oldLength)) != 0) {
      // Nothing more can be done; the failure below is the one to report.
    }
    FailWithErrno(err);
  }
}

// Makes a new file's directory entry last, so that a power loss keeps the file itself.
void SyncDirectoryOf(std::string_view path) {
  const size_t slash = path.rfind(kPathSeparator);
  if (slash == std::string_view::npos) return;
  const int fd = OpenFileName(slash == 0 ? std::string_view("/") : path.substr(0, slash),
                              O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void AppendToBetFile(std::string_view path, const std::vector<uint8_t>& bytes, int recordSize) {
  DataFile file;
  OpenOrCreateDataFile(file, path);
  const int64_t length = DataFileLength(file);
  const int64_t offset = recordSize > 0 ? length / recordSize * recordSize : length;
  struct Closer {
    DataFile& file;
    ~Closer() {
      if (file.fd >= 0) ::close(file.fd);
    }
  } closer{file};
  WriteWholeAt(file, offset, length, bytes);
  // A confirmed bet is on the disk before the player is told so: a power loss keeps it.
  if (::fsync(file.fd) != 0) FailWithErrno(errno);
  CloseDataFile(file);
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
