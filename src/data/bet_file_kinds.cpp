/*
 * Recognises bet files by name and measures how much of their contents is whole entries.
 * Fixed-size kinds are measured by division; parlays and teasers must be walked from the first
 * header, since each header's pick count tells where the next entry starts.
 */
#include "data/bet_file_kinds.h"

#include <cstdint>

#include "data/bet_files.h"
#include "data/bet_records.h"

const BetFileKind kBetFileKinds[4] = {
    {kStraitBase, kStraightBetSize},
    {kOverBase, kOverUnderBetSize},
    {kParlayBase, 0},
    {kTeaserBase, 0},
};

namespace {

// The length of the entry at the offset, which holds at least a combo header when the kind has
// no fixed size.
size_t EntryLength(const std::string& bytes, size_t at, const BetFileKind& kind) {
  if (kind.recordSize > 0) return static_cast<size_t>(kind.recordSize);
  ComboHeader header;
  DecodeComboHeader(reinterpret_cast<const uint8_t*>(bytes.data()) + at, header);
  // Three picks give 12 + 3 * 13 = 51 bytes; with no picks the length is still 12, so the walks
  // below always advance.
  return kComboHeaderSize + StoredPicks(header) * kComboPickSize;
}

}  // namespace

int CardOfName(std::string_view name, const BetFileKind& kind) {
  if (name.size() != kind.base.size() + 3 || name.substr(0, kind.base.size()) != kind.base) {
    return 0;
  }
  int card = 0;
  for (const char ch : name.substr(kind.base.size())) {
    if (ch < '0' || ch > '9') return 0;
    card = card * 10 + (ch - '0');
  }
  return card == 0 ? 1000 : card;  // card 1000 writes its files as .000
}

size_t WholeLength(const std::string& bytes, const BetFileKind& kind) {
  // Integer division drops a partial record: 50 bytes of 20-byte records give 40.
  if (kind.recordSize > 0) return bytes.size() / kind.recordSize * kind.recordSize;
  size_t at = 0;
  while (at + kComboHeaderSize <= bytes.size()) {
    const size_t end = at + EntryLength(bytes, at, kind);
    if (end > bytes.size()) break;
    at = end;
  }
  return at;
}

// Stays within WholeLength, so each header it reads is complete. A file without a whole entry
// gives true.
bool EveryEntryOfPlayer(const std::string& bytes, const BetFileKind& kind, int player) {
  const size_t whole = WholeLength(bytes, kind);
  for (size_t at = 0; at < whole; at += EntryLength(bytes, at, kind)) {
    // The number is stored low byte first: bytes 44 and 1 give 44 + 256 = 300.
    const int number = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                            static_cast<uint8_t>(bytes[at + 1]) << 8);
    if (number != player) return false;
  }
  return true;
}
