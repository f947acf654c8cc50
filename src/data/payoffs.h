// How a teaser moves a line or a total, and what a won parlay or teaser pays.
#pragma once

#include <cstdint>
#include <string>

#include "data/offline_data.h"

// The points a teaser of this many picks moves every line: 3, 6 or 9 (0 outside 2 to 4).
float TeaserPoints(int picks);
inline constexpr float kTeaserPayoffFactor = 0.833f;

// The total an over ('O') or under ('U') pick of a teaser takes.
float TeasedTotal(float total, char side, int picks);

// A team pick of a teaser: x is the signed teased line (below 0: the picked team still gives
// |x| points), favoriteTeam the side that gives them (0 when x is 0), points = |x|.
struct TeasedLine {
  float x = 0;
  int16_t favoriteTeam = 0;
  float points = 0;
};
TeasedLine TeaseLine(float spread, int favoriteTeam, int pickedTeam, int homeTeam, int visitorTeam,
                     int picks);
// "-" or "+" and the half-point text of |x|, or "Even" for 0.
std::string TeasedLineText(float x);

// The odds as the payoff table shows them: shortest decimal form, no zero before the point.
std::string OddsText(float odds);

// What a won parlay of pickCount picks (at the odds of the data) and a won teaser pay, in whole
// dollars (rounded down).
int32_t ParlayWin(const OfflineData& data, int32_t amount, int pickCount);
int32_t TeaserWin(int32_t amount);
// What a lost straight or over/under bet costs: the amount and a tenth of it more (rounded
// down); a tie costs the tenth alone.
int64_t StraightLossCost(int32_t amount);
int64_t StraightTieCost(int32_t amount);
