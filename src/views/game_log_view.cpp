/*
 * Shows the season's games of two teams side by side, the visitor on the left and the home team on
 * the right, with each team's record against the spread above. The logs are read on the first call
 * and kept in the caller's GameLogs, so later calls with the same object draw from memory whatever
 * teams are passed.
 */
#include <algorithm>
#include <string>

#include "console/field_input.h"
#include "console/messages.h"
#include "console/paging.h"
#include "data/offline_data.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/team_stats.h"

namespace {

constexpr int kRowsPerPage = 12;

void BuildGameLog(const LoadedSport& sport, int team, TeamGameLog& log) {
  std::vector<SeriesRecord> records;
  // A failed read leaves the log as it was, and the caller still marks the logs as built, so the
  // file is not tried again for that object.
  if (!ReadSeries(sport.workDir, team, records)) return;
  for (const SeriesRecord& record : records) {
    if (record.season != sport.data.seasonYear) continue;
    log.games.push_back(record);
    CoverTally(record, log.covered, log.notCovered, log.push);
  }
}

void GameLogHead(const OfflineData& data, int team, const TeamGameLog& log) {
  std::string abbrev = TeamAbbrev(data, team);
  std::string tally = std::to_string(log.covered) + "-" + std::to_string(log.notCovered) + "-" +
                      std::to_string(log.push);
  // The 11 is the length of " vs Spread ". A code of 3 letters with "7-4-1" makes 19, so (40 - 19)
  // / 2 = 10 blanks centre it in its half of the screen.
  int length = static_cast<int>(abbrev.size() + 11 + tally.size());
  SetColour(kBrightWhite, kBlack);
  PrintBlanks(length < 40 ? (40 - length) / 2 : 0);
  Print(abbrev);
  SetColour(kLightGreen, kBlack);
  Print(" vs Spread ");
  SetColour(kYellow, kBlack);
  Print(tally);
}

void GameLogCell(const OfflineData& data, int team, const TeamGameLog& log, int r) {
  // The shorter log runs out first; blanks fill its side of the row while the other team's games
  // go on.
  if (r > static_cast<int>(log.games.size())) {
    PrintBlanks(36);
    return;
  }
  const SeriesRecord& game = log.games[r - 1];
  Print(" " + RightJustify(IntText(game.card), 3) + " ");
  StatsGameLine(data, game.siteCode, game.favoriteCode, static_cast<int16_t>(team), game.opponent,
                game.ownScore, game.opponentScore, game.spread);
  Print(" ");
}

}  // namespace

bool GameLogView(const LoadedSport& sport, int homeTeam, int visitorTeam, GameLogs& logs) {
  if (!logs.built) {
    BuildGameLog(sport, visitorTeam, logs.visitor);
    BuildGameLog(sport, homeTeam, logs.home);
    logs.built = true;
  }
  Locate(5, 1);
  GameLogHead(sport.data, visitorTeam, logs.visitor);
  Locate(5, 41);
  GameLogHead(sport.data, homeTeam, logs.home);
  PrintLine();
  SetColour(kCyan, kBlack);
  PrintLine("    Cd Site     Line        Score          Cd Site     Line        Score");

  int rows = static_cast<int>(std::max(logs.visitor.games.size(), logs.home.games.size()));
  if (rows == 0) {
    CenterMessage("No Data Available", 0);
    return false;
  }
  // 12 rows give 1 page, 13 give 2 and 24 give 2. Fewer than 12 give 0, which acts like 1 because
  // paging starts above 1.
  int pages = rows / kRowsPerPage + (rows > kRowsPerPage && rows % kRowsPerPage > 0 ? 1 : 0);
  int page = 1;
  int c = 0;
  for (int r = 1; r <= rows; ++r) {
    ++c;
    RowColours(c, 3);
    Locate(c + 6, 3);
    GameLogCell(sport.data, visitorTeam, logs.visitor, r);
    Locate(c + 6, 42);
    GameLogCell(sport.data, homeTeam, logs.home, r);
    PrintLine(" ");
    if (pages > 1 && (r % kRowsPerPage == 0 || r == rows)) {
      PageStep(page, pages, kRowsPerPage, r);
      // A page number outside 1 to pages ends the listing.
      if (page > pages || page < 1) break;
      if (r < rows) {
        SetColour(kWhite, kBlack);
        for (int row = 7; row <= 22; ++row) {
          Locate(row, 1);
          ClearToLineEnd();
        }
        Locate(7, 1);
        // c is the row within the page and r the row within the logs; restarting c puts the next
        // game back on screen row 7.
        c = 0;
      }
    }
  }
  return true;
}
