// KAVEL.DAT: who is playing, the current card, the money, the limits, the teams and the
// parlay odds of one sport.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/text_forms.h"

struct OfflineData {
  std::string firstLine;
  std::string sportName;
  int32_t accountBalance = 0;
  int16_t seasonYear = 0;
  int16_t currentCard = 0;
  int16_t maxStraightBet = 0;
  int16_t maxStraightBets = 0;
  std::string parlaysAllowed;
  int16_t maxParlayBet = 0;
  int16_t maxParlays = 0;
  std::string teasersAllowed;
  int16_t maxTeaserBet = 0;
  int16_t maxTeasers = 0;
  int16_t playerNumber = 0;
  int16_t teamCount = 0;
  std::vector<std::string> teamName;    // 0..teamCount; entry 0 is never filled
  std::vector<std::string> teamAbbrev;  // 0..teamCount; empty for college sports
  float parlayOdds[11] = {};            // 2..10 used, only when parlays are offered
};

// Team name and short code by team number; a number outside the table gives an empty text.
std::string TeamName(const OfflineData& data, int team);
std::string TeamAbbrev(const OfflineData& data, int team);

// LeadingNumber, the one reader of numbers in the file and in typed answers, is in
// services/text_forms.h.
// Rounded to the nearest whole number, halves to even, and held inside the 16-bit or 32-bit
// range.
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);
