// The kinds of bet file a run writes (STRAIT, OVER, PARLAY, TEASER of a card): how their names
// read and which of their leading bytes are whole entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct BetFileKind {
  std::string_view base;
  int recordSize;  // 0: entries of a header and its picks
};
extern const BetFileKind kBetFileKinds[4];

// The card of a bet file name of the kind ("STRAIT.007" gives 7, ".000" card 1000); 0 for any
// other name.
int CardOfName(std::string_view name, const BetFileKind& kind);
// The leading bytes of the file that are whole entries.
size_t WholeLength(const std::string& bytes, const BetFileKind& kind);
// Whether every entry of the whole entries starts with the player's number.
bool EveryEntryOfPlayer(const std::string& bytes, const BetFileKind& kind, int player);
