/*
 * Asks whether statistics are wanted, then offers three views again and again until Escape,
 * another answer or a false result from GameLogView ends the dialog. Views start at row 5, so the
 * rows above stay, and the prompt row is read anew after each view. The logs object outlives the
 * loop, so repeated game log requests share it.
 */
#include "views/team_stats.h"

#include <string>

#include "console/field_input.h"
#include "services/screen.h"

namespace {

void ClearStatsArea() {
  Locate(5, 1);
  ClearToScreenEnd();
  Locate(5, 1);
}

}  // namespace

void TeamStatsDialog(const LoadedSport& sport, int homeTeam, int visitorTeam, int& lastKey) {
  PrintLine();
  int promptRow = CursorRow();
  ShowPrompt("View Stats? [Y/N] [Enter] = No : ", "Y");
  std::string answer = ReadField(2, lastKey);
  if (answer != "Y" || lastKey == 27) return;

  GameLogs logs;
  bool shown = false;
  for (;;) {
    Locate(promptRow, 1);
    ClearToLineEnd();
    ShowPrompt("Team Stats : [G]ame, [S]eries or [T]otals? [Enter] = None : ", "G");
    answer = ReadField(2, lastKey);
    if (lastKey == 27) return;
    if (answer == "T" || answer == "S" || answer == "G") {
      ClearStatsArea();
      shown = true;
      if (answer == "T") {
        TotalsView(sport, homeTeam, visitorTeam);
      } else if (answer == "S") {
        SeriesView(sport, homeTeam, visitorTeam);
      } else if (!GameLogView(sport, homeTeam, visitorTeam, logs)) {
        return;
      }
      PrintLine();
      promptRow = CursorRow();
      continue;
    }
    // If no view was drawn, the rows from 5 down are left alone.
    if (shown) {
      Locate(5, 1);
      ClearToScreenEnd();
    }
    return;
  }
}
