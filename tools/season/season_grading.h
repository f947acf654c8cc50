// The sample season's games and how the board grades bets on them.
#pragma once

#include <cstdint>

#include "data/bet_files.h"
#include "data/schedule_file.h"
#include "data/stats_files.h"

// A game of the season with its line and, once played, its final score.
struct SampleGame {
  int home = 0;
  int visitor = 0;
  int favorite = 0;  // home, visitor or 0 for a pick
  float spread = 0;  // below 0: no point spread
  float total = 0;   // 0: no over/under
  bool played = false;
  int homeScore = 0;
  int visitorScore = 0;
};

// Result codes of a pick on a team taking the line (favourite, points) or on a side of a
// total: open while the game is unplayed.
int16_t GradeTeamPick(const SampleGame& game, int team, int favorite, float points);
int16_t GradeOverUnder(const SampleGame& game, char side, float total);
// A parlay or teaser: lost as soon as one pick lost, open while a pick is open, a pick that
// tied makes a parlay a tie and a teaser a loss (ties lose), else won.
int16_t GradeCombo(const ComboBet& bet, bool teaser);

// The teased line of a team pick (points 3, 6 or 9): the side that gives the points and their
// size, as the pick stores them.
void TeasedLine(const SampleGame& game, int team, float teaserPoints, int16_t& favorite,
                float& points);
float TeasedTotal(float total, char side, float teaserPoints);

// Covered (1), not covered (2) or push (3) of a series record, from the record's own side.
int CoverResult(const SeriesRecord& record);
