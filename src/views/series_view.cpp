/*
 * Prints the earlier games between two teams, two to a line, under a summary of who leads.
 * SeriesView takes them from the home team's file, or from the visitor's when the first can't be
 * read. The flag fromVisitor remembers whose file it was, and it decides which team the covered
 * count belongs to and how SeriesGameLine is called.
 */
#include <string>
#include <vector>

#include "console/field_input.h"
#include "console/messages.h"
#include "data/offline_data.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/team_stats.h"

namespace {

// The vertical box line of code page 437.
constexpr char kVerticalLine = static_cast<char>(0xB3);

std::vector<SeriesRecord> GamesAgainst(const std::vector<SeriesRecord>& records, int opponent) {
  std::vector<SeriesRecord> games;
  for (const SeriesRecord& record : records) {
    if (record.opponent == opponent) games.push_back(record);
  }
  return games;
}

std::string Tally(int a, int b, int c) {
  return std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c);
}

}  // namespace

void SeriesView(const LoadedSport& sport, int homeTeam, int visitorTeam) {
  std::vector<SeriesRecord> records;
  std::vector<SeriesRecord> games;
  bool fromVisitor = false;
  if (ReadSeries(sport.workDir, homeTeam, records)) {
    // A home file that can be read settles the choice, even when it holds no game against the
    // visitor.
    games = GamesAgainst(records, visitorTeam);
  } else if (ReadSeries(sport.workDir, visitorTeam, records)) {
    fromVisitor = true;
    games = GamesAgainst(records, homeTeam);
  }
  if (games.empty()) {
    CenterMessage("No Series Data Available", 0);
    return;
  }

  int covered = 0;
  int notCovered = 0;
  int push = 0;
  for (const SeriesRecord& game : games) CoverTally(game, covered, notCovered, push);
  int fileTeam = fromVisitor ? visitorTeam : homeTeam;
  int otherTeam = fromVisitor ? homeTeam : visitorTeam;
  std::string summary = "Series Record - To Date - ";
  // Equal counts are a tie whatever the pushes. The leader's count is put first: 3 covered, 5 not
  // covered and 1 push give the other team a lead of 5-3-1.
  if (covered == notCovered) {
    summary += "Series Is Tied At " + Tally(covered, notCovered, push);
  } else if (covered > notCovered) {
    summary += TeamName(sport.data, fileTeam) + " Lead Series " + Tally(covered, notCovered, push);
  } else {
    summary += TeamName(sport.data, otherTeam) + " Lead Series " + Tally(notCovered, covered, push);
  }
  SetColour(kLightGreen, kBlack);
  int length = static_cast<int>(summary.size());
  PrintBlanks(length < 80 ? (80 - length) / 2 : 0);
  PrintLine(summary);
  SetColour(kCyan, kBlack);
  PrintLine(" Yr  Cd Site    Line        Score        Yr  Cd Site    Line        Score");

  int rowIndex = 1;
  for (size_t k = 1; k <= games.size(); ++k) {
    const SeriesRecord& game = games[k - 1];
    RowColours(rowIndex, 3);
    Print(" " + IntText(game.season) + " " + RightJustify(IntText(game.card), 3) + " ");
    SeriesGameLine(sport.data, static_cast<int16_t>(homeTeam), static_cast<int16_t>(visitorTeam),
                   fromVisitor ? 1 : 0, game);
    // Odd games open a line and even ones close it. The row index moves only at the close, so both
    // halves share a colour.
    if (k % 2 == 1) {
      Print(std::string(" ") + kVerticalLine);
    } else {
      PrintLine(" ");
      ++rowIndex;
    }
  }
  // With an odd number of games the last line is still open, so blanks fill its right half before
  // it ends.
  if (games.size() % 2 == 1) {
    PrintBlanks(39);
    PrintLine();
  }
}
