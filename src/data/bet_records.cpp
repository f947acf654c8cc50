#include "data/bet_files.h"

void DecodeStraightBet(const uint8_t* bytes, StraightBetRecord& bet) {
  bet.playerNumber = GetInt16(bytes, 0);
  bet.spare = GetInt16(bytes, 2);
  bet.game = GetInt16(bytes, 4);
  bet.team = GetInt16(bytes, 6);
  bet.favoriteTeam = GetInt16(bytes, 8);
  bet.spread = GetFloat(bytes, 10);
  bet.result = GetInt16(bytes, 14);
  bet.amount = GetInt32(bytes, 16);
}

void EncodeStraightBet(const StraightBetRecord& bet, uint8_t* bytes) {
  PutInt16(bytes, 0, bet.playerNumber);
  PutInt16(bytes, 2, bet.spare);
  PutInt16(bytes, 4, bet.game);
  PutInt16(bytes, 6, bet.team);
  PutInt16(bytes, 8, bet.favoriteTeam);
  PutFloat(bytes, 10, bet.spread);
  PutInt16(bytes, 14, bet.result);
  PutInt32(bytes, 16, bet.amount);
}

void DecodeOverUnderBet(const uint8_t* bytes, OverUnderBetRecord& bet) {
  bet.playerNumber = GetInt16(bytes, 0);
  bet.spare = GetInt16(bytes, 2);
  bet.game = GetInt16(bytes, 4);
  bet.side = static_cast<char>(bytes[6]);
  bet.total = GetFloat(bytes, 7);
  bet.result = GetInt16(bytes, 11);
  bet.amount = GetInt32(bytes, 13);
}

void EncodeOverUnderBet(const OverUnderBetRecord& bet, uint8_t* bytes) {
  PutInt16(bytes, 0, bet.playerNumber);
  PutInt16(bytes, 2, bet.spare);
  PutInt16(bytes, 4, bet.game);
  bytes[6] = static_cast<uint8_t>(bet.side);
  PutFloat(bytes, 7, bet.total);
  PutInt16(bytes, 11, bet.result);
  PutInt32(bytes, 13, bet.amount);
}

void DecodeComboHeader(const uint8_t* bytes, ComboHeader& header) {
  header.playerNumber = GetInt16(bytes, 0);
  header.spare = GetInt16(bytes, 2);
  header.pickCount = GetInt16(bytes, 4);
  header.result = GetInt16(bytes, 6);
  header.amount = GetInt32(bytes, 8);
}

void EncodeComboHeader(const ComboHeader& header, uint8_t* bytes) {
  PutInt16(bytes, 0, header.playerNumber);
  PutInt16(bytes, 2, header.spare);
  PutInt16(bytes, 4, header.pickCount);
  PutInt16(bytes, 6, header.result);
  PutInt32(bytes, 8, header.amount);
}

void DecodeComboPick(const uint8_t* bytes, ComboPick& pick) {
  pick.game = GetInt16(bytes, 0);
  pick.team = GetInt16(bytes, 2);
  pick.favoriteTeam = GetInt16(bytes, 4);
  pick.side = static_cast<char>(bytes[6]);
  pick.points = GetFloat(bytes, 7);
  pick.result = GetInt16(bytes, 11);
}

void EncodeComboPick(const ComboPick& pick, uint8_t* bytes) {
  PutInt16(bytes, 0, pick.game);
  PutInt16(bytes, 2, pick.team);
  PutInt16(bytes, 4, pick.favoriteTeam);
  bytes[6] = static_cast<uint8_t>(pick.side);
  PutFloat(bytes, 7, pick.points);
  PutInt16(bytes, 11, pick.result);
}

void DecodeGameBetTotals(const uint8_t* bytes, GameBetTotals& totals) {
  totals.homeBets = GetInt16(bytes, 0);
  totals.visitorBets = GetInt16(bytes, 2);
  totals.homeAmount = GetInt32(bytes, 4);
  totals.visitorAmount = GetInt32(bytes, 8);
  totals.overBets = GetInt16(bytes, 12);
  totals.underBets = GetInt16(bytes, 14);
  totals.overAmount = GetInt32(bytes, 16);
  totals.underAmount = GetInt32(bytes, 20);
}

void EncodeGameBetTotals(const GameBetTotals& totals, uint8_t* bytes) {
  PutInt16(bytes, 0, totals.homeBets);
  PutInt16(bytes, 2, totals.visitorBets);
  PutInt32(bytes, 4, totals.homeAmount);
  PutInt32(bytes, 8, totals.visitorAmount);
  PutInt16(bytes, 12, totals.overBets);
  PutInt16(bytes, 14, totals.underBets);
  PutInt32(bytes, 16, totals.overAmount);
  PutInt32(bytes, 20, totals.underAmount);
}
