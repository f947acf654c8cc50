/*
 * Turns the bet structs into their stored bytes and back. The two functions of a pair hand the
 * same layout from data/record_layouts.h to DecodeRecord or EncodeRecord, so reading and writing
 * cannot disagree on field order or width. No buffer length is passed or checked: the caller must
 * supply at least the record's stored size, for example 20 bytes for a straight bet.
 */
#include "data/bet_records.h"

#include "data/record_layouts.h"

void DecodeStraightBet(const uint8_t* bytes, StraightBetRecord& bet) {
  DecodeRecord(bytes, bet, kStraightBetLayout);
}
void EncodeStraightBet(const StraightBetRecord& bet, uint8_t* bytes) {
  EncodeRecord(bet, bytes, kStraightBetLayout);
}

void DecodeOverUnderBet(const uint8_t* bytes, OverUnderBetRecord& bet) {
  DecodeRecord(bytes, bet, kOverUnderBetLayout);
}
void EncodeOverUnderBet(const OverUnderBetRecord& bet, uint8_t* bytes) {
  EncodeRecord(bet, bytes, kOverUnderBetLayout);
}

void DecodeComboHeader(const uint8_t* bytes, ComboHeader& header) {
  DecodeRecord(bytes, header, kComboHeaderLayout);
}
void EncodeComboHeader(const ComboHeader& header, uint8_t* bytes) {
  EncodeRecord(header, bytes, kComboHeaderLayout);
}

void DecodeComboPick(const uint8_t* bytes, ComboPick& pick) {
  DecodeRecord(bytes, pick, kComboPickLayout);
}
void EncodeComboPick(const ComboPick& pick, uint8_t* bytes) {
  EncodeRecord(pick, bytes, kComboPickLayout);
}

void DecodeGameBetTotals(const uint8_t* bytes, GameBetTotals& totals) {
  DecodeRecord(bytes, totals, kGameBetTotalsLayout);
}
void EncodeGameBetTotals(const GameBetTotals& totals, uint8_t* bytes) {
  EncodeRecord(totals, bytes, kGameBetTotalsLayout);
}
