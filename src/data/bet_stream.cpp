/*
 * Walks a bet file forward through the stream's fixed block, handing out one decoded record at a
 * time. The Next functions get their bytes from Take, which has Have refill the block when too few
 * are unread, while SkipComboPicks moves on without decoding. The position lives in the stream
 * between calls, so a combo's picks must be read or skipped before the next header is asked for.
 */
#include "data/bet_stream.h"

#include <algorithm>
#include <cstring>

#include "services/failure.h"

bool OpenBetStream(BetStream& stream, std::string_view path) {
  stream.filled = 0;
  stream.at = 0;
  stream.ended = false;
  return OpenDataFile(stream.file, path, false);
}

void CloseBetStream(BetStream& stream) { CloseDataFile(stream.file); }

namespace {

// True when the block holds at least `wanted` unread bytes (at most a block), reading on
// behind the unread ones as needed; false when the file ends first.
bool Have(BetStream& stream, size_t wanted) {
  while (stream.filled - stream.at < wanted) {
    if (stream.ended || stream.file.fd == kNoFile) return false;
    const size_t left = stream.filled - stream.at;
    // A record split by the block's end has to lie in one piece: after 819 straight bets (16380
    // bytes) the 4 unread bytes move to the front and the read fills in behind them. The two
    // ranges can overlap, hence memmove.
    std::memmove(stream.block, stream.block + stream.at, left);
    stream.filled = left;
    stream.at = 0;
    size_t got = 0;
    if (const FileError error =
            ReadFull(stream.file.fd, stream.block + left, kBetStreamBlock - left, got);
        error != FileError::kNone) {
      FailWith(error);
    }
    // A read that stops short of the block has met the end of the file.
    if (got < kBetStreamBlock - left) stream.ended = true;
    stream.filled += got;
  }
  return true;
}

// Passes over the bytes; false when the file ends first.
bool Skip(BetStream& stream, int64_t count) {
  while (count > 0) {
    // Asking for a single byte lets a skip run longer than the block, which Have could not hold at
    // once.
    if (stream.filled == stream.at && !Have(stream, 1)) return false;
    const auto step = static_cast<size_t>(
        std::min<int64_t>(count, static_cast<int64_t>(stream.filled - stream.at)));
    stream.at += step;
    count -= static_cast<int64_t>(step);
  }
  return true;
}

const uint8_t* Take(BetStream& stream, size_t size) {
  if (!Have(stream, size)) return nullptr;
  // The pointer goes into the block itself and holds only until the next Take, whose refill may
  // shift the bytes; callers decode at once.
  const uint8_t* bytes = stream.block + stream.at;
  stream.at += size;
  return bytes;
}

}  // namespace

bool NextBet(BetStream& stream, StraightBetRecord& bet) {
  const uint8_t* bytes = Take(stream, kStraightBetSize);
  if (bytes == nullptr) return false;
  DecodeStraightBet(bytes, bet);
  return true;
}

bool NextBet(BetStream& stream, OverUnderBetRecord& bet) {
  const uint8_t* bytes = Take(stream, kOverUnderBetSize);
  if (bytes == nullptr) return false;
  DecodeOverUnderBet(bytes, bet);
  return true;
}

bool NextComboHeader(BetStream& stream, ComboHeader& header) {
  const uint8_t* bytes = Take(stream, kComboHeaderSize);
  if (bytes == nullptr) return false;
  DecodeComboHeader(bytes, header);
  return true;
}

bool NextComboPicks(BetStream& stream, const ComboHeader& header, std::vector<ComboPick>& picks) {
  picks.clear();
  const size_t count = StoredPicks(header);
  for (size_t p = 0; p < count; ++p) {
    const uint8_t* bytes = Take(stream, kComboPickSize);
    if (bytes == nullptr) return false;
    DecodeComboPick(bytes, picks.emplace_back());
  }
  return true;
}

bool SkipComboPicks(BetStream& stream, const ComboHeader& header) {
  return Skip(stream, static_cast<int64_t>(StoredPicks(header)) * kComboPickSize);
}

int64_t BetFileRecordCount(std::string_view path, int recordSize) {
  DataFile file;
  if (!OpenDataFile(file, path, false)) return 0;
  const int64_t count = RecordCount(file, recordSize);
  CloseDataFile(file);
  return count;
}
