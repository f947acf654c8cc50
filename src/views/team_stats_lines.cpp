/*
 * Builds the one-line texts of games for the season and head-to-head lists and counts results
 * against the spread. Both kinds of line go through one shared builder and differ in whose view
 * the record takes and in the gap after the site, so a change of column width shows in both lists.
 * The tally reads the same records but touches only the counters it is handed.
 */
#include "data/offline_data.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/team_stats.h"

namespace {

std::string ShortName(const OfflineData& data, int team) {
  return RightJustify(TeamAbbrev(data, team), 3);
}

std::string ScoreSide(const OfflineData& data, int team, int16_t score) {
  return ShortName(data, team) + " " + RightJustify(IntText(score), 3);
}

// The pieces of a game line; the site column is followed by siteGap blanks.
std::string GameLineText(const OfflineData& data, int16_t siteCode, int16_t favoriteCode,
                         int16_t ownTeam, int16_t opponent, int16_t ownScore, int16_t opponentScore,
                         float spread, int siteGap) {
  // With a gap of 3 the line comes to 31 characters: 1 + 3 + 3 up to the gap's end, 9 for the
  // spread and 7 + 1 + 7 for the scores, as long as names and numbers fit their three places.
  std::string text = "@";
  text += ShortName(data, siteCode == 2 ? ownTeam : opponent) + std::string(siteGap, ' ');
  if (favoriteCode == 1 || favoriteCode == 2) {
    text += ShortName(data, favoriteCode == 1 ? ownTeam : opponent) + " -" +
            RightJustify(HalfPointText(spread), 3) + " ";
  } else {
    // Nine characters, as wide as the favourite's text (3 + 2 + 3 + 1), so the scores stay in
    // their column.
    text += "  Even   ";
  }
  // The higher score comes first; a tie keeps the own team in front.
  if (opponentScore > ownScore) {
    text += ScoreSide(data, opponent, opponentScore) + "-" + ScoreSide(data, ownTeam, ownScore);
  } else {
    text += ScoreSide(data, ownTeam, ownScore) + "-" + ScoreSide(data, opponent, opponentScore);
  }
  return text;
}

}  // namespace

std::string StatsGameLineText(const OfflineData& data, int16_t siteCode, int16_t favoriteCode,
                              int16_t ownTeam, int16_t opponent, int16_t ownScore,
                              int16_t opponentScore, float spread) {
  return GameLineText(data, siteCode, favoriteCode, ownTeam, opponent, ownScore, opponentScore,
                      spread, 3);
}

void StatsGameLine(const OfflineData& data, int16_t siteCode, int16_t favoriteCode, int16_t ownTeam,
                   int16_t opponent, int16_t ownScore, int16_t opponentScore, float spread) {
  Print(StatsGameLineText(data, siteCode, favoriteCode, ownTeam, opponent, ownScore, opponentScore,
                          spread));
}

std::string SeriesGameLineText(const OfflineData& data, int16_t teamA, int16_t teamB, int16_t fromB,
                               const SeriesRecord& record) {
  // A zero fromB means the record is seen from teamA, so ownScore belongs to teamA; any other
  // value swaps the two.
  int16_t own = fromB == 0 ? teamA : teamB;
  int16_t other = fromB == 0 ? teamB : teamA;
  return GameLineText(data, record.siteCode, record.favoriteCode, own, other, record.ownScore,
                      record.opponentScore, record.spread, 2);
}

void SeriesGameLine(const OfflineData& data, int16_t teamA, int16_t teamB, int16_t fromB,
                    const SeriesRecord& record) {
  Print(SeriesGameLineText(data, teamA, teamB, fromB, record));
}

// The counters are added to, not cleared. With the own team favoured by 3.5, 24-20 covers because
// 20 + 3.5 is below 24; as the underdog it still covers when losing 20-23, because 20 + 3.5 is
// above 23. Without a favourite the spread is ignored and the plain score decides.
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
