/*
 * Runs the statistics questions under the game panel: a yes/no question first, then a choice of
 * views that is repeated below each view until another answer or Esc ends it.
 */
#include "views/team_stats.h"

#include <string>

#include "console/field_input.h"
#include "console/help.h"
#include "services/screen.h"

namespace {

void ClearStatsArea() {
  Locate(5, 1);
  ClearToScreenEnd();
  Locate(5, 1);
}

}  // namespace

FieldEnd TeamStatsDialog(const LoadedSport& sport, int homeTeam, int visitorTeam) {
  const HelpScope help(HelpTopic::kTeamStats);
  PrintLine();
  // The row is kept so that the next question overwrites this one; after a view it becomes the row
  // below the view.
  int promptRow = CursorRow();
  ShowPrompt("View Stats? [Y/N] [Enter] = No : ", "Y");
  FieldResult field = ReadField(2);
  if (field.text != "Y" || field.ending == FieldEnd::kEscape) return field.ending;

  // Declared outside the loop so that game logs built for one answer are still there for the next.
  GameLogs logs;
  bool shown = false;
  for (;;) {
    Locate(promptRow, 1);
    ClearToLineEnd();
    ShowPrompt("Team Stats : [G]ame, [S]eries or [T]otals? [Enter] = None : ", "G");
    field = ReadField(2);
    if (field.ending == FieldEnd::kEscape) return field.ending;
    const std::string& answer = field.text;
    if (answer == "T" || answer == "S" || answer == "G") {
      ClearStatsArea();
      shown = true;
      if (answer == "T") {
        TotalsView(sport, homeTeam, visitorTeam);
      } else if (answer == "S") {
        SeriesView(sport, homeTeam, visitorTeam);
      } else if (!GameLogView(sport, homeTeam, visitorTeam, logs)) {
        return field.ending;
      }
      PrintLine();
      promptRow = CursorRow();
      continue;
    }
    if (shown) {
      Locate(5, 1);
      ClearToScreenEnd();
    }
    return field.ending;
  }
}
