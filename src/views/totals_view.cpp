/*
 * Prints both teams' current-season results against the spread, visitor first, as one coloured row
 * per team. Football adds grass and turf columns and a second row with the points for and against.
 */
#include <string>

#include "data/offline_data.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/team_stats.h"

namespace {

std::string Two(int16_t n) { return RightJustify(IntText(n), 2); }
std::string Three(int n) { return RightJustify(std::to_string(n), 3); }

// Ten characters for numbers of up to two digits: 2 blanks and 2 + 1 + 2 + 1 + 2. TotalsView's
// heading and the points row count on this width.
std::string Group(int wins, int losses, int ties) {
  return "  " + Two(static_cast<int16_t>(wins)) + "-" + Two(static_cast<int16_t>(losses)) + "-" +
         Two(static_cast<int16_t>(ties));
}

std::string Points(int pointsFor, int pointsAgainst) {
  return Three(pointsFor) + "-" + Three(pointsAgainst);
}

void TeamRows(const LoadedSport& sport, int team, bool football, int leadForeground,
              int rowBackground) {
  SpreadStatRecord s = ReadSpreadStat(sport.workDir, sport.data.seasonYear, team);
  SetColour(leadForeground, kBlack);
  PrintBlanks(football ? 2 : 12);
  SetColour(kBlack, rowBackground);
  std::string row = " " + RightJustify(TeamAbbrev(sport.data, team), 3);
  // The overall figures are not read but added up from home and away; the other groups are printed
  // as stored.
  row += Group(s.homeWins + s.awayWins, s.homeLosses + s.awayLosses, s.homeTies + s.awayTies);
  row += Group(s.homeWins, s.homeLosses, s.homeTies);
  row += Group(s.awayWins, s.awayLosses, s.awayTies);
  if (football) {
    row += Group(s.grassWins, s.grassLosses, s.grassTies);
    row += Group(s.turfWins, s.turfLosses, s.turfTies);
  }
  row += Group(s.divisionWins, s.divisionLosses, s.divisionTies);
  row += Group(s.conferenceWins, s.conferenceLosses, s.conferenceTies);
  PrintLine(row + " ");
  if (!football) return;

  SetColour(kWhite, kBlack);
  PrintBlanks(2);
  SetColour(kBlack, rowBackground);
  // Seven blanks and 7 characters of points end at 14, just as the 4 characters of the
  // abbreviation and the first group of 10 do. Each further 3 + 7 again matches one group, so
  // points stand under their records.
  std::string points = "       " + Points(s.homePointsFor + s.awayPointsFor,
                                          s.homePointsAgainst + s.awayPointsAgainst);
  points += "   " + Points(s.homePointsFor, s.homePointsAgainst);
  points += "   " + Points(s.awayPointsFor, s.awayPointsAgainst);
  points += "   " + Points(s.grassPointsFor, s.grassPointsAgainst);
  points += "   " + Points(s.turfPointsFor, s.turfPointsAgainst);
  points += "   " + Points(s.divisionPointsFor, s.divisionPointsAgainst);
  points += "   " + Points(s.conferencePointsFor, s.conferencePointsAgainst);
  PrintLine(points + " ");
}

}  // namespace

void TotalsView(const LoadedSport& sport, int homeTeam, int visitorTeam) {
  const bool football = sport.kind.football;
  SetColour(kLightGreen, kBlack);
  if (football) {
    PrintLine(std::string(11, ' ') + "Current Season W-L-T Against The Spread And Scoring PF-PA");
  } else {
    PrintLine(std::string(20, ' ') + "Current Season W-L-T Against The Spread");
  }
  SetColour(kCyan, kBlack);
  // The heading's indent moves with that of the rows: 9 and 2 for football, 19 and 12 otherwise.
  // Changing one needs the same change in the other.
  std::string head = std::string(football ? 9 : 19, ' ') + "Overall     Home      Away     ";
  if (football) head += "Grass      Turf      ";
  PrintLine(head + " Div       Conf");
  TeamRows(sport, visitorTeam, football, kCyan, kWhite);
  TeamRows(sport, homeTeam, football, kWhite, kGreen);
}
