// A bet file read from front to back one record or entry at a time through a fixed block, so
// that reading a file of any length takes the same memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/bet_records.h"
#include "services/record_file.h"

constexpr size_t kBetStreamBlock = 16384;

struct BetStream {
  // A run that ends while a file is being read (a failure, a hang-up at a key wait) leaves
  // no descriptor open behind it: the file closes itself.
  DataFile file;
  size_t filled = 0;   // bytes of the block read from the file
  size_t at = 0;       // next unread byte of the block
  bool ended = false;  // the block holds the end of the file
  uint8_t block[kBetStreamBlock];
};

// False when the file does not exist (or is a directory): it reads as empty.
bool OpenBetStream(BetStream& stream, std::string_view path);
void CloseBetStream(BetStream& stream);

// The next whole record; false at the end of the file, where a trailing piece shorter than a
// record is left unread.
bool NextBet(BetStream& stream, StraightBetRecord& bet);
bool NextBet(BetStream& stream, OverUnderBetRecord& bet);

// The header of the next parlay or teaser entry; false when fewer than a header's bytes are
// left. After it come the picks: read them with NextComboPicks or pass them with
// SkipComboPicks (a count of 0 or less has none); both return false when the file ends inside
// them, which ends the entries of the file.
bool NextComboHeader(BetStream& stream, ComboHeader& header);
// picks holds the whole picks that are there, at most the header's count.
bool NextComboPicks(BetStream& stream, const ComboHeader& header, std::vector<ComboPick>& picks);
bool SkipComboPicks(BetStream& stream, const ComboHeader& header);

// Calls visit(bet) with each whole record of the file (StraightBetRecord or OverUnderBetRecord)
// while it returns true; a missing file has none.
template <typename Record, typename Visit>
void ForEachBet(std::string_view path, Visit visit) {
  BetStream stream;
  if (!OpenBetStream(stream, path)) return;
  Record bet;
  while (NextBet(stream, bet) && visit(bet)) {
  }
  CloseBetStream(stream);
}

// Calls visit(header) with the header of each parlay or teaser entry, passing over its picks;
// an entry cut short by the end of the file is the last.
template <typename Visit>
void ForEachComboHeader(std::string_view path, Visit visit) {
  BetStream stream;
  if (!OpenBetStream(stream, path)) return;
  ComboHeader header;
  while (NextComboHeader(stream, header)) {
    visit(header);
    if (!SkipComboPicks(stream, header)) break;
  }
  CloseBetStream(stream);
}

// Whole records of the size in the file; 0 when it is missing.
int64_t BetFileRecordCount(std::string_view path, int recordSize);
