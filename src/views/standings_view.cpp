/*
 * Reads the teams' records, ranks them by winning percentage and prints them with their actual and
 * spread results. Only the small entries are sorted; the records stay in file order, and an
 * entry's team number leads back to its record at team - 1. College sports get one ranking over
 * all teams, paged as it is printed. Pro sports are sorted within each division and shown on two
 * fixed pages, between which the player can move.
 */
#include "views/standings_view.h"

#include <algorithm>
#include <string>

#include "console/field_input.h"
#include "console/help.h"
#include "console/messages.h"
#include "console/paging.h"
#include "data/offline_data.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"

namespace {

constexpr int kTeamsPerPage = 15;
constexpr std::string_view kBasedOn = " Based On Games Appearing In The Tallyroom Only";

// first and last are inclusive and count from 1. They name places in the team file and, because
// each division is sorted only within its own range, also the slots of entries that hold its teams
// afterwards. ProStandings shows pages 1 and 2 only.
struct Division {
  int page;
  const char* name;
  int first;
  int last;
};

// A team's place in the file decides its division: team 12 lies in 11..15 and so appears under NFC
// Eastern.
constexpr Division kFootballDivisions[] = {
    {1, "NFC Western", 1, 5},   {1, "NFC Central", 6, 10},  {1, "NFC Eastern", 11, 15},
    {2, "AFC Western", 16, 20}, {2, "AFC Central", 21, 25}, {2, "AFC Eastern", 26, 30},
};
constexpr Division kBasketballDivisions[] = {
    {1, "NBA Pacific", 1, 7},
    {1, "NBA MidWest", 8, 13},
    {2, "NBA Central", 14, 20},
    {2, "NBA Atlantic", 21, 27},
};

std::string Right(int16_t n, size_t width) { return RightJustify(IntText(n), width); }

// Three blanks and the points right-justified in 3; a larger total takes the blanks in front,
// so 2380 shows whole and the row keeps its length.
std::string PointsColumn(int16_t points) { return Right(points, 6); }

void DrawStandingsHead(const OfflineData& data, bool college) {
  SetColour(kWhite, kBlack);
  ClearScreen();
  std::string title = data.sportName + " STANDINGS";
  SetColour(kBrightWhite, kBlack);
  PrintBlanks(std::max(0, (80 - static_cast<int>(kBasedOn.size() + title.size())) / 2));
  Print(title);
  SetForeground(kLightGreen);
  PrintLine(kBasedOn);
  SetForeground(kLightMagenta);
  PrintBlanks(38);
  PrintLine("Actual        Spread");
  // Only the college list gets its column heads here; ShowDivisionPage prints them again beside
  // each division's name.
  if (college) {
    SetForeground(kWhite);
    PrintLine("   Team                             W   L   T     W   L   T   Pct    PF    PA");
  }
}

void ShowTeam(const OfflineData& data, int rowIndex, const std::vector<TeamRecord>& records,
              int team) {
  StandingsLine(rowIndex, records[team - 1], TeamName(data, team));
}

void CollegeStandings(const OfflineData& data, std::vector<StandingsEntry>& entries,
                      const std::vector<TeamRecord>& records) {
  int n = static_cast<int>(records.size());
  SortStandings(entries, 1, n);
  int pages = n / kTeamsPerPage + ((n > kTeamsPerPage && n % kTeamsPerPage > 0) ? 1 : 0);
  int page = 1;
  int i = 0;
  DrawStandingsHead(data, true);
  while (i < n) {
    ++i;
    ShowTeam(data, i, records, entries[i].team);
    // The prompt comes after every fifteenth team and after the last: 31 teams give 2 + 1 = 3
    // pages, with stops at 15, 30 and 31. PageStep gets i as well, and the loop continues from the
    // value it then holds.
    if (pages > 1 && (i % kTeamsPerPage == 0 || i == n)) {
      PageStep(page, pages, kTeamsPerPage, i);
      if (page > pages || page < 1) break;
      if (i < n) DrawStandingsHead(data, true);
    }
  }
  if (pages <= 1) {
    // No page prompt followed the single page: the list waits for a key instead.
    PrintLine();
    PressAnyKey();
  }
}

// A division shows the teams the file holds: a short file leaves the last divisions short or
// empty under their heads.
void ShowDivisionPage(const OfflineData& data, const Division* divisions, size_t count, int page,
                      const std::vector<StandingsEntry>& entries,
                      const std::vector<TeamRecord>& records) {
  int n = static_cast<int>(records.size());
  DrawStandingsHead(data, false);
  bool firstShown = true;
  for (size_t d = 0; d < count; ++d) {
    const Division& division = divisions[d];
    if (division.page != page) continue;
    if (!firstShown) PrintLine();
    firstShown = false;
    SetColour(kWhite, kBlack);
    PrintLine(std::string("   ") + division.name +
              " Division             W   L   T     W   L   T   Pct    PF    PA");
    int rowIndex = 0;
    // With 23 teams on file, the division 21..25 shows three rows and 26..30 none. rowIndex starts
    // again at 1, so the row colours begin alike in each division.
    for (int k = division.first; k <= std::min(division.last, n); ++k) {
      ++rowIndex;
      ShowTeam(data, rowIndex, records, entries[k].team);
    }
  }
  PrintLine();
}

std::string AskPage(int page) {
  const FieldResult answer = PagePrompt(page, 2);
  // Escape is turned into "Q", so the caller has one answer to test for leaving.
  return answer.ending == FieldEnd::kEscape ? std::string("Q") : answer.text;
}

void ProStandings(const OfflineData& data, std::vector<StandingsEntry>& entries,
                  const std::vector<TeamRecord>& records, const Division* divisions, size_t count) {
  int n = static_cast<int>(records.size());
  for (size_t d = 0; d < count; ++d) {
    // If the file ends before a division begins, the upper bound falls below first and the sort
    // does nothing.
    SortStandings(entries, divisions[d].first, std::min(divisions[d].last, n));
  }
  while (true) {
    ShowDivisionPage(data, divisions, count, 1, entries, records);
    // The two pages treat other answers differently: from page 1 anything but "Q" leads on to page
    // 2, while from page 2 only "P" leads back and the rest leaves.
    if (AskPage(1) == "Q") return;
    ShowDivisionPage(data, divisions, count, 2, entries, records);
    if (AskPage(2) != "P") return;
  }
}

}  // namespace

void SortStandings(std::vector<StandingsEntry>& entries, int first, int last) {
  auto key = [&entries](int k) { return WinningPercentage(entries[k].wins, entries[k].losses); };
  last = std::min(last, static_cast<int>(entries.size()) - 1);
  // A swap position of 0 means that a pass changed nothing, so sorting must start at 1 or later: a
  // swap at index 0 would end the loop too early.
  first = std::max(first, 1);
  int limit = last;
  int swapped = 0;
  do {
    swapped = 0;
    for (int k = first; k <= limit - 1; ++k) {
      if (key(k) < key(k + 1)) {
        std::swap(entries[k], entries[k + 1]);
        swapped = k;
      }
    }
    // Entries behind the last swap are already in place, so the next pass stops there. Percentages
    // 25, 75, 50 become 75, 50, 25 in the first pass with the last swap at 2; the second pass
    // compares only the first pair, swaps nothing and ends the loop.
    limit = swapped;
  } while (swapped != 0);
}

void StandingsLine(int rowIndex, const TeamRecord& record, std::string_view name) {
  SetColour(kWhite, kBlack);
  Print("  ");
  RowColours(rowIndex, 1);
  // The percentage comes from the actual wins and losses, by the same call that SortStandings uses
  // as its key, so the column shown agrees with the order. Ties and spread results do not affect
  // the rank.
  PrintLine(" " + FillTo(name, 30) + "  " + Right(record.wins, 2) + "  " + Right(record.losses, 2) +
            "  " + Right(record.ties, 2) + "    " + Right(record.spreadWins, 2) + "  " +
            Right(record.spreadLosses, 2) + "  " + Right(record.spreadTies, 2) + " " +
            WinningPercentage(record.wins, record.losses) + PointsColumn(record.pointsFor) +
            PointsColumn(record.pointsAgainst) + " ");
}

void StandingsView(const LoadedSport& sport) {
  const HelpScope help(HelpTopic::kStandings);
  std::vector<TeamRecord> records;
  if (!ReadTeams(sport.workDir, records) || records.empty()) {
    CenterMessage("No Data Available", 19);
    PressAnyKey();
    return;
  }
  CenterMessage("Sorting", 21);
  PresentScreen();
  // One entry more than there are teams, so that entry k starts as team k and index 0 stays out of
  // the ranking.
  std::vector<StandingsEntry> entries(records.size() + 1);
  for (size_t k = 1; k <= records.size(); ++k) {
    const TeamRecord& record = records[k - 1];
    entries[k] = {static_cast<int>(k), record.wins, record.losses, record.ties};
  }
  const SportKind kind = sport.kind;
  if (kind.college) {
    CollegeStandings(sport.data, entries, records);
  } else if (kind.pro) {
    if (kind.football) {
      ProStandings(sport.data, entries, records, kFootballDivisions, std::size(kFootballDivisions));
    } else if (kind.basketball) {
      ProStandings(sport.data, entries, records, kBasketballDivisions,
                   std::size(kBasketballDivisions));
    }
  }
}
