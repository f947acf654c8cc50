/*
 * Works out how far a teaser moves a spread or a total, and what bets win or cost in whole
 * dollars. TeaserPoints supplies the shift that TeasedTotal and TeaseLine apply. Both winnings go
 * through WholeDollarsDown, while the costs of a loss or tie use integer division.
 */
#include "data/payoffs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "services/text_forms.h"

namespace {

// The board pays from the stored single itself: odds read as 2.6 are held as 2.5999999, so
// $100 at 2.6 wins 259. The product is taken in double precision and cut down.
int32_t WholeDollarsDown(double dollars) {
  const double down = std::floor(dollars);
  // Held at the limits first, because casting a double outside the range to int32_t is undefined.
  if (down > 2147483647.0) return INT32_MAX;
  if (down < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(down);
}

}  // namespace

float TeaserPoints(int picks) {
  switch (picks) {
    case 2: return 3.0f;
    case 3: return 6.0f;
    case 4: return 9.0f;
    default: return 0.0f;
  }
}

float TeasedTotal(float total, char side, int picks) {
  float p = TeaserPoints(picks);
  return side == 'O' ? total - p : total + p;
}

TeasedLine TeaseLine(float spread, int favoriteTeam, int pickedTeam, int homeTeam, int visitorTeam,
                     int picks) {
  float p = TeaserPoints(picks);
  TeasedLine line;
  // With a spread of 7 and two picks (3 points), the favourite gets 3 - 7 = -4 and still gives 4;
  // the other team gets 7 + 3 = 10.
  if (favoriteTeam != 0 && pickedTeam == favoriteTeam) {
    line.x = p - spread;
  } else if (favoriteTeam != 0) {
    line.x = spread + p;
  } else {
    line.x = p;
  }
  // At exactly 0 neither branch runs, so the line keeps favourite 0 and 0 points.
  if (line.x < 0) {
    line.favoriteTeam = static_cast<int16_t>(pickedTeam);
    line.points = -line.x;
  } else if (line.x > 0) {
    line.favoriteTeam = static_cast<int16_t>(pickedTeam == visitorTeam ? homeTeam : visitorTeam);
    line.points = line.x;
  }
  return line;
}

std::string TeasedLineText(float x) {
  if (x < 0) return "-" + HalfPointText(-x);
  if (x > 0) return "+" + HalfPointText(x);
  return "Even";
}

std::string OddsText(float odds) {
  char text[32];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, odds, std::chars_format::general, 7);
  // to_chars writes no terminating zero, so the end comes from written.ptr.
  return WithoutLeadingZero(std::string(text, written.ptr));
}

int32_t ParlayWin(const OfflineData& data, int32_t amount, int pickCount) {
  if (pickCount < 2 || pickCount > 10) return 0;
  return WholeDollarsDown(static_cast<double>(amount) *
                          static_cast<double>(data.parlayOdds[pickCount]));
}

int32_t TeaserWin(int32_t amount) {
  return WholeDollarsDown(static_cast<double>(amount) * static_cast<double>(kTeaserPayoffFactor));
}

// Summed in 64 bits so that the added tenth cannot overflow: 25 costs 25 + 2 = 27.
int64_t StraightLossCost(int32_t amount) { return int64_t{amount} + StraightTieCost(amount); }

int64_t StraightTieCost(int32_t amount) { return amount / 10; }
