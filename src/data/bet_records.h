// The fixed-size records of the bet files (a straight bet, an over/under bet, a parlay's or
// teaser's header and its picks, a game's bet totals), their stored sizes and their coding.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kStraightBetSize = 20;
constexpr int kOverUnderBetSize = 17;
constexpr int kComboHeaderSize = 12;
constexpr int kComboPickSize = 13;
constexpr int kGameBetTotalsSize = 24;

// Result codes.
constexpr int16_t kResultOpen = 0;
constexpr int16_t kResultWon = 1;
constexpr int16_t kResultLost = 2;
constexpr int16_t kResultTie = 3;

struct StraightBetRecord {
  int16_t playerNumber = 0;
  int16_t spare = 0;
  int16_t game = 0;
  int16_t team = 0;
  int16_t favoriteTeam = 0;
  float spread = 0;
  int16_t result = 0;
  int32_t amount = 0;
};

struct OverUnderBetRecord {
  int16_t playerNumber = 0;
  int16_t spare = 0;
  int16_t game = 0;
  char side = 'O';  // 'O' over, 'U' under
  float total = 0;
  int16_t result = 0;
  int32_t amount = 0;
};

struct ComboHeader {
  int16_t playerNumber = 0;
  int16_t spare = 0;
  int16_t pickCount = 0;
  int16_t result = 0;
  int32_t amount = 0;
};

struct ComboPick {
  int16_t game = 0;
  int16_t team = 0;          // 0 for an over/under pick
  int16_t favoriteTeam = 0;  // the side that gives the points; 0 for none
  char side = '*';           // '*' team pick, 'O' over, 'U' under
  float points = 0;
  int16_t result = 0;
};

// The picks stored after a parlay or teaser header: its count, none when the count is 0 or
// less (the next header follows at once).
inline size_t StoredPicks(const ComboHeader& header) {
  return header.pickCount > 0 ? static_cast<size_t>(header.pickCount) : 0;
}

struct GameBetTotals {
  int16_t homeBets = 0;
  int16_t visitorBets = 0;
  int32_t homeAmount = 0;
  int32_t visitorAmount = 0;
  int16_t overBets = 0;
  int16_t underBets = 0;
  int32_t overAmount = 0;
  int32_t underAmount = 0;
};

void DecodeStraightBet(const uint8_t* bytes, StraightBetRecord& bet);
void EncodeStraightBet(const StraightBetRecord& bet, uint8_t* bytes);
void DecodeOverUnderBet(const uint8_t* bytes, OverUnderBetRecord& bet);
void EncodeOverUnderBet(const OverUnderBetRecord& bet, uint8_t* bytes);
void DecodeComboHeader(const uint8_t* bytes, ComboHeader& header);
void EncodeComboHeader(const ComboHeader& header, uint8_t* bytes);
void DecodeComboPick(const uint8_t* bytes, ComboPick& pick);
void EncodeComboPick(const ComboPick& pick, uint8_t* bytes);
void DecodeGameBetTotals(const uint8_t* bytes, GameBetTotals& totals);
void EncodeGameBetTotals(const GameBetTotals& totals, uint8_t* bytes);
