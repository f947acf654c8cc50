/*
 * Draws the card's games in two forms: a list of seven games to a page, and a four-line panel of
 * one game with its bet totals. ScheduleView opens the card's file, reads one game at a time,
 * prints it as a visitor row over a home row, and closes the file when the list ends or is left.
 * The row builders only return text, so their callers set the colours first. Widths are counted by
 * hand, so a part that changes length shifts the columns to its right.
 */
#include "views/schedule_view.h"

#include <algorithm>
#include <string_view>

#include "console/field_input.h"
#include "console/help.h"
#include "console/messages.h"
#include "console/paging.h"
#include "data/offline_data.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"

namespace {

constexpr int kGamesPerPage = 7;

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Int3(int n) { return RightJustify(IntText(static_cast<int16_t>(n)), 3); }

// Three blanks, the score right-justified in 3, two blanks.
std::string ScoreText(const std::string& stored, bool blankNotAvailable) {
  std::string score = TrimRight(stored);
  // The score is trimmed first, so "n/a" is recognised with blanks stored after it. The eight
  // blanks equal the 3 + 3 + 2 of a shown score and keep the row's length.
  if (blankNotAvailable && score == "n/a") return std::string(8, ' ');
  return "   " + RightJustify(score, 3) + "  ";
}

std::string GameWeekday(const GameRecord& record) {
  std::string date = DisplayDate(record.gameDate);
  auto number = [&date](size_t pos) {
    // The three numbers start at 0, 3 and 6 of the displayed date. The size is tested first
    // because substr throws for a position past the end; a date that is too short hands
    // LeadingNumber an empty text instead.
    return static_cast<int16_t>(LeadingNumber(date.size() > pos ? date.substr(pos, 2) : ""));
  };
  return ShortWeekday(number(0), number(3), number(6));
}

void DrawScheduleHead(const LoadedSport& sport) {
  SetColour(kWhite, kBlack);
  ClearScreen();
  std::string card = IntText(sport.card);
  // The cap of 53 keeps the blank count from going negative: 54 - 53 = 1, halved to 0. A name of 8
  // characters with a one-digit card uses 9, which gives 45 / 2 = 22 blanks.
  int used = std::min<int>(53, static_cast<int>(sport.data.sportName.size() + card.size()));
  SetColour(kYellow, kBlack);
  PrintBlanks((54 - used) / 2);
  Print(sport.data.sportName);
  SetForeground(kBrightWhite);
  Print(" Schedule For Card #");
  SetForeground(kLightMagenta);
  PrintLine(card);
  PrintLine();
  SetColour(kGreen, kBlack);
  PrintLine("   Gm  Day    Date     Time           #-Team                      Line  Score");
}

void PrintGameRows(const OfflineData& data, int j, const GameRecord& record) {
  SetColour(kWhite, kBlack);
  // The two blanks are printed white on black, so the coloured band starts in column 3. Both rows
  // pass the same j to RowColours, which keeps a game's rows in one colour.
  Print("  ");
  RowColours(j, 5);
  PrintLine(ScheduleVisitorRow(data, j, record, false));
  SetColour(kWhite, kBlack);
  Print("  ");
  RowColours(j, 5);
  PrintLine(ScheduleHomeRow(data, record, false));
}

}  // namespace

std::string PaddedTeamName(const OfflineData& data, int team) {
  return FillTo(TeamName(data, team), 24);
}

std::string RemarkColumn(const GameRecord& record) {
  if (HasNoRemark(record)) return std::string(30, ' ');
  std::string t = TrimRight(record.note);
  int length = static_cast<int>(t.size());
  if (length >= 28) return " " + t.substr(0, 28) + " ";
  // An odd blank goes to the right: a note of 11 characters gets k = 8 in front and 28 - 11 - 8 =
  // 9 behind, and the two outer blanks make 30.
  int k = (28 - length) / 2;
  return " " + std::string(k, ' ') + t + std::string(28 - length - k, ' ') + " ";
}

std::string ScheduleVisitorRow(const OfflineData& data, int game, const GameRecord& record,
                               bool blankNotAvailable) {
  return " " + RightJustify(IntText(static_cast<int16_t>(game)), 2) + "  " + GameWeekday(record) +
         "  " + DisplayDate(record.gameDate) + "  " + ClockText(record.gameTime) + "  " +
         std::string(5, ' ') + Int3(record.visitorTeam) + "-" +
         PaddedTeamName(data, record.visitorTeam) + "  " + LineText(record, LineSide::kVisitor) +
         ScoreText(record.visitorScore, blankNotAvailable);
}

std::string ScheduleHomeRow(const OfflineData& data, const GameRecord& record,
                            bool blankNotAvailable) {
  // The remark's 30 characters and the 4 of " at " put the home team's number right under the
  // visitor's, so the hyphens of the two rows line up.
  return RemarkColumn(record) + " at " + Int3(record.homeTeam) + "-" +
         PaddedTeamName(data, record.homeTeam) + "  " + LineText(record, LineSide::kHome) +
         ScoreText(record.homeScore, blankNotAvailable);
}

void ScheduleView(const LoadedSport& sport, bool waitAtEnd) {
  const HelpScope help(HelpTopic::kSchedule);
  ScheduleFile schedule;
  if (!OpenSchedule(schedule, sport.workDir, sport.card)) {
    CenterMessage("No Schedule Available", 19);
    PressAnyKey();
    return;
  }
  int n = schedule.gameCount;
  if (n == 0) {
    CenterMessage("No Schedule Available", 19);
    PressAnyKey();
  } else {
    // A part page counts as one more: 15 games give 2 + 1 = 3 pages. Up to seven games give 0 or
    // 1, and both mean that no page prompt is shown.
    int pages = n / kGamesPerPage + ((n > kGamesPerPage && n % kGamesPerPage > 0) ? 1 : 0);
    int page = 1;
    int j = 0;
    DrawScheduleHead(sport);
    while (j < n) {
      ++j;
      PrintGameRows(sport.data, j, ReadGame(schedule, j));
      if (pages > 1 && (j % kGamesPerPage == 0 || j == n)) {
        PageStep(page, pages, kGamesPerPage, j);
        // PageStep is handed page and j, and the loop goes on from what they hold afterwards. A
        // page outside 1..pages means leaving, and break still reaches CloseSchedule below.
        if (page > pages || page < 1) break;
        if (j < n) DrawScheduleHead(sport);
      }
    }
  }
  CloseSchedule(schedule);
  if (waitAtEnd) {
    PrintLine();
    PressAnyKey();
  }
}

void GamePanel(const LoadedSport& sport, int game, const GameRecord& record,
               const GameBetTotals& totals) {
  // A count takes the blanks in front of its column, keeping one; an amount wider than its
  // column is shown in thousands: a cut number would show a wrong total.
  auto teamCount = [](int16_t n) { return " " + RightJustifyNumber(IntText(n), 5); };
  auto overUnderCount = [](int16_t n) { return " " + RightJustifyNumber(IntText(n), 4); };
  auto amount = [](int32_t n) { return RightJustifyNumber(LongText(n), 7); };

  SetColour(kWhite, kBlack);
  ClearScreen();
  SetColour(kBrightWhite, kBlack);
  Print("Gm: ");
  SetForeground(kLightMagenta);
  Print(RightJustify(IntText(static_cast<int16_t>(game)), 2));
  SetForeground(kBrightWhite);
  Print("  Cd: ");
  SetForeground(kLightMagenta);
  Print(RightJustify(IntText(sport.card), 3));
  SetForeground(kGreen);
  PrintBlanks(5);
  PrintLine("#-Team                     Line  Bets  Amount  O/U  Amount");

  SetColour(kBrightWhite, kBlack);
  Print("Date: ");
  SetForeground(kYellow);
  Print(GameWeekday(record) + " ");
  SetForeground(kLightRed);
  Print(DisplayDate(record.gameDate).substr(0, 5) + " ");
  SetColour(kBlack, kWhite);
  // The part to the left of each team is 16 characters wide, here 6 + 4 + 6 and in the next row 6
  // + 10, so the team number ends under the "#" of the heading. The over bets share the visitor's
  // row and the under bets the home team's.
  PrintLine("  " + Int3(record.visitorTeam) + "-" + PaddedTeamName(sport.data, record.visitorTeam) +
            " " + LineText(record, LineSide::kVisitor) + teamCount(totals.visitorBets) + " " +
            amount(totals.visitorAmount) + overUnderCount(totals.overBets) + " " +
            amount(totals.overAmount) + " ");

  SetColour(kBrightWhite, kBlack);
  Print("Time: ");
  SetForeground(kLightGreen);
  std::string time = ClockText(record.gameTime);
  size_t first = time.find_first_not_of(' ');
  Print(FillTo(first == std::string::npos ? "" : time.substr(first), 10));
  SetColour(kBlack, kCyan);
  PrintLine(" @" + Int3(record.homeTeam) + "-" + PaddedTeamName(sport.data, record.homeTeam) + " " +
            LineText(record, LineSide::kHome) + teamCount(totals.homeBets) + " " +
            amount(totals.homeAmount) + overUnderCount(totals.underBets) + " " +
            amount(totals.underAmount) + " ");

  // Without a remark an empty line is printed in its place, so the panel is four lines high either
  // way and what follows starts on the same row.
  if (!HasNoRemark(record)) {
    std::string note = TrimRight(record.note);
    SetColour(kLightRed, kBlack);
    PrintBlanks(std::max(0, (80 - static_cast<int>(note.size())) / 2));
    PrintLine(note);
  } else {
    SetColour(kWhite, kBlack);
    PrintLine();
  }
}
