#include "console/text_forms.h"
#include "data/offline_data.h"
#include "services/screen.h"
#include "views/team_stats.h"

namespace {

std::string ShortName(int team) { return RightJustify(TeamAbbrev(team), 3); }

std::string ScoreSide(int team, int16_t score) {
  return ShortName(team) + " " + RightJustify(IntText(score), 3);
}

// The pieces of a game line; the site column is followed by siteGap blanks.
std::string GameLineText(int16_t siteCode, int16_t favoriteCode, int16_t ownTeam, int16_t opponent,
                         int16_t ownScore, int16_t opponentScore, float spread, int siteGap) {
  std::string text = "@";
  text += ShortName(siteCode == 2 ? ownTeam : opponent) + std::string(siteGap, ' ');
  if (favoriteCode == 1 || favoriteCode == 2) {
    text += ShortName(favoriteCode == 1 ? ownTeam : opponent) + " -" +
            RightJustify(HalfPointText(spread), 3) + " ";
  } else {
    text += "  Even   ";
  }
  if (opponentScore > ownScore) {
    text += ScoreSide(opponent, opponentScore) + "-" + ScoreSide(ownTeam, ownScore);
  } else {
    text += ScoreSide(ownTeam, ownScore) + "-" + ScoreSide(opponent, opponentScore);
  }
  return text;
}

}  // namespace

std::string StatsGameLineText(int16_t siteCode, int16_t favoriteCode, int16_t ownTeam,
                              int16_t opponent, int16_t ownScore, int16_t opponentScore,
                              float spread) {
  return GameLineText(siteCode, favoriteCode, ownTeam, opponent, ownScore, opponentScore, spread,
                      3);
}

void StatsGameLine(int16_t siteCode, int16_t favoriteCode, int16_t ownTeam, int16_t opponent,
                   int16_t ownScore, int16_t opponentScore, float spread) {
  Print(StatsGameLineText(siteCode, favoriteCode, ownTeam, opponent, ownScore, opponentScore,
                          spread));
}

std::string SeriesGameLineText(int16_t teamA, int16_t teamB, int16_t fromB,
                               const SeriesRecord& record) {
  int16_t own = fromB == 0 ? teamA : teamB;
  int16_t other = fromB == 0 ? teamB : teamA;
  return GameLineText(record.siteCode, record.favoriteCode, own, other, record.ownScore,
                      record.opponentScore, record.spread, 2);
}

void SeriesGameLine(int16_t teamA, int16_t teamB, int16_t fromB, const SeriesRecord& record) {
  Print(SeriesGameLineText(teamA, teamB, fromB, record));
}

void CoverTally(const SeriesRecord& record, int& covered, int& notCovered, int& push) {
  float own = record.ownScore;
  float opponent = record.opponentScore;
  float p = record.spread;
  if (record.favoriteCode == 1) {
    if (opponent + p < own) {
      ++covered;
    } else if (opponent + p > own) {
      ++notCovered;
    } else {
      ++push;
    }
  } else if (record.favoriteCode == 2) {
    if (own + p > opponent) {
      ++covered;
    } else if (own + p < opponent) {
      ++notCovered;
    } else {
      ++push;
    }
  } else if (own > opponent) {
    ++covered;
  } else if (own < opponent) {
    ++notCovered;
  } else {
    ++push;
  }
}
