/*
 * Grades picks by reducing each to a signed margin, whose sign gives won, lost or tie, and
 * combines graded picks into one result for a parlay or teaser. Teased lines come out in the same
 * favorite and points form that GradeTeamPick takes. Nothing is stored between calls.
 */
#include "season_grading.h"

namespace {

// A tie needs a margin of exactly 0, which works because whole and half points are exact in
// binary.
int16_t ResultOfMargin(double margin) {
  if (margin > 0) return kResultWon;
  if (margin < 0) return kResultLost;
  return kResultTie;
}

}  // namespace

int16_t GradeTeamPick(const SampleGame& game, int team, int favorite, float points) {
  if (!game.played) return kResultOpen;
  int own = team == game.home ? game.homeScore : game.visitorScore;
  int other = team == game.home ? game.visitorScore : game.homeScore;
  double margin = own - other;
  if (favorite != 0 && favorite == team) {
    // A favorite giving 3.5 that wins 24-21 ends at 3 - 3.5 = -0.5, a loss.
    margin -= points;
  } else if (favorite != 0) {
    margin += points;
  }
  return ResultOfMargin(margin);
}

int16_t GradeOverUnder(const SampleGame& game, char side, float total) {
  if (!game.played) return kResultOpen;
  double over = game.homeScore + game.visitorScore - static_cast<double>(total);
  return ResultOfMargin(side == 'O' ? over : -over);
}

int16_t GradeCombo(const ComboBet& bet, bool teaser) {
  bool open = false;
  bool tie = false;
  for (const ComboPick& pick : bet.picks) {
    // Returns ahead of the open test, so one lost pick settles the bet while others are unplayed.
    if (pick.result == kResultLost) return kResultLost;
    open = open || pick.result == kResultOpen;
    tie = tie || pick.result == kResultTie;
  }
  if (open) return kResultOpen;
  if (tie) return teaser ? kResultLost : kResultTie;
  return kResultWon;
}

void TeasedLine(const SampleGame& game, int team, float teaserPoints, int16_t& favorite,
                float& points) {
  // x is the points the team receives, negative when it gives them. With a spread of 7 and 6
  // teaser points, the favorite gets -1 and still gives 1, while the underdog gets 13.
  float x = teaserPoints;
  if (game.favorite != 0 && team == game.favorite) {
    x = teaserPoints - game.spread;
  } else if (game.favorite != 0) {
    x = game.spread + teaserPoints;
  }
  int other = team == game.home ? game.visitor : game.home;
  if (x < 0) {
    favorite = static_cast<int16_t>(team);
    points = -x;
  } else if (x > 0) {
    favorite = static_cast<int16_t>(other);
    points = x;
  } else {
    favorite = 0;
    points = 0;
  }
}

float TeasedTotal(float total, char side, float teaserPoints) {
  return side == 'O' ? total - teaserPoints : total + teaserPoints;
}

int CoverResult(const SeriesRecord& record) {
  double own = record.ownScore;
  double opponent = record.opponentScore;
  if (record.favoriteCode == 1) {
    opponent += record.spread;
  } else if (record.favoriteCode == 2) {
    own += record.spread;
  }
  if (own > opponent) return 1;
  if (own < opponent) return 2;
  return 3;
}
