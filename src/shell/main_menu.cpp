/*
 * Draws the betting menu from the run state, waits for a choice and acts on it, again and again
 * until Escape. MenuLoop redraws the whole screen before each choice, so a switched sport or a
 * changed setting shows without repainting of its own. Drawing and marker share fixed rows:
 * ShowMainMenu puts menu line n on row n + 8, and MenuCursor counts on that for the marker and for
 * clicks. Failures thrown by a choice are not caught here; RunProgram catches them and has the
 * bets packed.
 */
#include "shell/main_menu.h"

#include <algorithm>
#include <string_view>

#include "betting/bet_entry.h"
#include "console/help.h"
#include "data/offline_data.h"
#include "platform/keys.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "shell/packets.h"
#include "shell/recovery.h"
#include "shell/run_state.h"
#include "views/print_card.h"
#include "views/review_bets.h"
#include "views/schedule_view.h"
#include "views/standings_view.h"

namespace {

// Sets the lines drawn, the wrap of the marker and the rows that take a click. The cases in
// MenuLine and MenuLoop and the key help's row 21 are fixed by hand and must change with it.
constexpr int kMenuLines = 8;
constexpr int kEscapeChoice = 99;
constexpr float kMaxTolerance = 7.0f;
constexpr char kPlusMinus = static_cast<char>(241);

void Cyan(std::string_view text) {
  SetForeground(kLightCyan);
  Print(text);
}
void Yellow(std::string_view text) {
  SetForeground(kYellow);
  Print(text);
}
void Green(std::string_view text) {
  SetForeground(kLightGreen);
  Print(text);
}

void MenuLine(const RunState& run, int line) {
  SetColour(kLightMagenta, kBlack);
  PrintBlanks(17);
  Print("[ ] ");
  // A name too long for a row would wrap every line and leave the marker beside another one:
  // the longest line, the bet line with a card of five characters, keeps 33 places for it.
  const std::string sport = run.sport.data.sportName.substr(0, 33);
  switch (line) {
    case 1: Cyan("Switch To Next Available Sport"); break;
    case 2:
      Cyan("Allow Bets If Line Has Changed [");
      Yellow(YesNoText(run.allowLineChange));
      Cyan("]");
      break;
    case 3:
      Cyan(std::string("Tolerance If Line Has Changed ") + kPlusMinus + "[");
      Yellow(ToleranceText(run.lineTolerance));
      Cyan("] Point(s)");
      break;
    case 4:
      Cyan("Bet ");
      Green(sport);
      Cyan(" Games For Card #");
      Yellow(IntText(run.sport.card));
      break;
    case 5:
      Cyan("View ");
      Green(sport);
      Cyan(" Schedule & Spreads");
      break;
    case 6:
      Cyan("View ");
      Green(sport);
      Cyan(" Standings");
      break;
    case 7:
      Cyan("Review Your ");
      Green(sport);
      Cyan(" Bets");
      break;
    default:
      Cyan("Print Current ");
      Green(sport);
      Cyan(" Card");
      break;
  }
  PrintLine();
}

void KeyHelpLine() {
  SetColour(kLightCyan, kBlack);
  PrintBlanks(9);
  SetColour(kYellow, kRed);
  Print(" Use ");
  SetForeground(kBrightWhite);
  Print("\x18\x19");
  SetForeground(kYellow);
  Print(" To Move Cursor   ");
  SetForeground(kBrightWhite);
  Print("ENTER");
  SetForeground(kYellow);
  Print(" To Select/Change   ");
  SetForeground(kBrightWhite);
  Print("ESC");
  SetForeground(kYellow);
  Print(" To Quit ");
  PrintLine();
}

// With one sport available the search comes round to it again and its data is loaded anew.
// LoadSport may throw, and the new sport is by then already the current one.
void SwitchToNextSport(RunState& run) {
  // At least the sport in use is available, so this ends within four steps.
  Sport sport = run.currentSport;
  for (size_t step = 0; step < kSportCount; ++step) {
    sport = NextSport(sport);
    if (SlotOf(run, sport).available) break;
  }
  run.currentSport = sport;
  LoadSport(run, sport);
}

// Switching changes on sets the full 7 points and switching them off sets 0, so a tolerance chosen
// earlier is not brought back.
void ToggleLineChange(RunState& run) {
  run.allowLineChange = !run.allowLineChange;
  run.lineTolerance = run.allowLineChange ? kMaxTolerance : 0.0f;
  NoteLineChangeSettings(run);
}

void NextToleranceStep(RunState& run) {
  if (!run.allowLineChange) {
    run.lineTolerance = 0.0f;
    return;
  }
  // Halves are exact in a float, so the comparison is dependable: 6.5 goes to 7, then 7.5 is over
  // the limit and becomes 0.5. Zero is left to the switched-off state.
  run.lineTolerance += 0.5f;
  if (run.lineTolerance > kMaxTolerance) run.lineTolerance = 0.5f;
  NoteLineChangeSettings(run);
}

void ClearKeyHelpRow() {
  Locate(21, 1);
  ClearToLineEnd();
}

}  // namespace

// Pads on the left and keeps the last two characters, so the menu line keeps its width: 6.5 loses
// both blanks and leaves 6 and the half sign, while 0.5 keeps one blank.
std::string ToleranceText(float tolerance) {
  if (tolerance == 0.0f) return " 0";
  const int whole = static_cast<int>(tolerance);
  const bool half = tolerance - static_cast<float>(whole) >= 0.5f;
  // A tolerance below one point shows the half sign alone, after a blank.
  const std::string text = "  " + (whole > 0 ? std::to_string(whole) : std::string()) +
                           (half ? std::string(1, kHalfSign) : std::string(" "));
  return text.substr(text.size() - 2);
}

void ShowMainMenu(const RunState& run) {
  SetBackground(kBlack);
  ClearScreen();
  Locate(5, 1);

  SetForeground(kBrightWhite);
  PrintBlanks(9);
  SetColour(kBrightWhite, kRed);
  PrintBlanks(12);
  Print("The Tallyroom ");
  SetColour(kYellow, kRed);
  Print("Offline Betting Menu");
  PrintBlanks(13);
  PrintLine();
  PrintLine();

  // The name is cut to keep this on one row; a wrapped line would push the menu lines off rows 9
  // to 16, where MenuCursor expects them.
  const std::string_view label = "Current Sport : ";
  const std::string sport = run.sport.data.sportName.substr(0, kScreenCols - label.size());
  const int length = static_cast<int>(label.size() + sport.size());
  SetColour(kBrightWhite, kBlack);
  PrintBlanks(std::max(0, (kScreenCols - length) / 2));
  Print(label);
  SetForeground(kLightGreen);
  PrintLine(sport);

  SetColour(kLightMagenta, kBlack);
  PrintLine();
  for (int line = 1; line <= kMenuLines; ++line) MenuLine(run, line);
  for (int row = 17; row <= 20; ++row) PrintLine();
  KeyHelpLine();
}

int MenuCursor(RunState& run) {
  const HelpScope help(HelpTopic::kMenu);
  const MouseKeysWanted mouse;
  // The choice is kept in the run state, so the marker comes back to the line last used; 0 or the
  // 99 of an Escape becomes 1.
  if (run.menuChoice <= 0 || run.menuChoice > kMenuLines) run.menuChoice = 1;
  for (;;) {
    const int markerRow = run.menuChoice + 8;
    Locate(markerRow, 19);
    SetColour(kYellow, kBlack);
    PrintLine(">");
    // The cursor waits on the marker, where the eye (and a screen reader) is; the printing
    // goes on from where the marker's line ended.
    Locate(markerRow, 19);
    const Key key = WaitKey();
    Locate(markerRow + 1, 1);
    if (key == kKeyEscape) {
      run.menuChoice = kEscapeChoice;
      return kEscapeChoice;
    }
    if (key == kKeyEnter) return run.menuChoice;
    // A click on a line's text moves the marker there and acts on it.
    if (key.scan == ScanCode::kMouseClick && key.row >= 9 && key.row < 9 + kMenuLines &&
        key.col >= 18 && key.col <= 72) {
      Locate(markerRow, 19);
      PrintLine(" ");
      run.menuChoice = key.row - 8;
      Locate(key.row, 19);
      PrintLine(">");
      return run.menuChoice;
    }
    if (key == ExtendedKey(ScanCode::kUp)) --run.menuChoice;
    if (key == ExtendedKey(ScanCode::kDown)) ++run.menuChoice;
    Locate(markerRow, 19);
    PrintLine(" ");
    if (run.menuChoice > kMenuLines) run.menuChoice = 1;
    if (run.menuChoice < 1) run.menuChoice = kMenuLines;
  }
}

void MenuLoop(RunState& run) {
  for (;;) {
    const LoadedSport& sport = run.sport;
    ShowMainMenu(run);
    switch (MenuCursor(run)) {
      case 1: SwitchToNextSport(run); break;
      case 2: ToggleLineChange(run); break;
      case 3: NextToleranceStep(run); break;
      case 4:
        ClearKeyHelpRow();
        BetEntry(sport);
        break;
      case 5:
        ClearKeyHelpRow();
        ScheduleView(sport, true);
        break;
      case 6: StandingsView(sport); break;
      case 7: ReviewBets(sport); break;
      case 8:
        ClearKeyHelpRow();
        PrintCard(sport);
        break;
      default: return;
    }
  }
}
