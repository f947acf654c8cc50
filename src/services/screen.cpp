/*
 * Keeps the text screen as an array of cells in one shared console state and changes it there;
 * nothing becomes visible until PresentScreen hands the cells to the backend. Printed text and a
 * child's output both reach the cells through PutGlyph and LineFeed, which wrap, scroll and honour
 * the confined rectangle, while the direct cell services write without moving the cursor. InKey
 * and WaitKey first present the screen, then run any postponed work, and only then read a key,
 * which the help or the mouse translation may take. The state has no locking.
 */
#include "services/screen.h"

#include <algorithm>
#include <utility>

#include "platform/console_backend.h"
#include "platform/host.h"
#include "platform/keys.h"

namespace {

// Corners are 1-based and belong to the rectangle; attr colours both the child's text and the rows
// blanked by scrolling.
struct Confinement {
  bool active = false;
  int top = 1, left = 1, bottom = kScreenRows, right = kScreenCols;
  uint8_t attr = 7;
};

// Escape sequences in a child's output are dropped; they may arrive split over several writes.
enum class EscapeState { kNone, kAfterEscape, kInControlSequence };

// The cursor may rest one step outside: col 81 after a full row, or one row below the rectangle
// while it is active. Code that indexes cells must bring it back first, as PutGlyph does, or use
// CursorRow and CursorCol.
struct Console {
  Cell cells[kScreenRows * kScreenCols];
  int row = 1;
  int col = 1;  // 81 after writing column 80: the wrap happens at the next character
  bool cursorShown = true;
  int cursorStart = 6;
  int cursorEnd = 7;
  int foreground = 7;
  int background = 0;
  Confinement window;
  EscapeState escape = EscapeState::kNone;
  bool insertMode = false;
};

Console console;

// Takes 1-based positions and checks no bounds: row 25, column 80 is index 24 x 80 + 79 = 1999,
// the last cell.
Cell& CellRef(int row, int col) { return console.cells[(row - 1) * kScreenCols + (col - 1)]; }

uint8_t CurrentAttr() { return MakeAttr(console.foreground, console.background); }

void ScrollRegionUp(int top, int left, int bottom, int right, uint8_t attr) {
  // Rows are copied from the top down, so each one is read before it is overwritten.
  for (int r = top; r < bottom; ++r)
    for (int c = left; c <= right; ++c) CellRef(r, c) = CellRef(r + 1, c);
  for (int c = left; c <= right; ++c) CellRef(bottom, c) = Cell{' ', attr};
}

// Moves the cursor into the confined rectangle before a character is written there.
void ConfineCursor() {
  // The bottom check comes last because wrapping at the right edge can itself push the row below
  // the rectangle. With rows 5 to 10, a character due past the right edge of row 10 moves to row
  // 11, which scrolls the rectangle and lands on row 10 at the left edge.
  const Confinement& w = console.window;
  if (console.row < w.top) {
    console.row = w.top;
    console.col = w.left;
  } else if (console.col < w.left) {
    console.col = w.left;
  } else if (console.col > w.right) {
    console.col = w.left;
    ++console.row;
  }
  if (console.row > w.bottom) {
    ScrollRegionUp(w.top, w.left, w.bottom, w.right, w.attr);
    console.row = w.bottom;
    console.col = w.left;
  }
}

void LineFeed() {
  if (console.window.active) {
    // A line end is checked against the rectangle like any character, so that blank lines
    // scroll the rectangle too; the move below its bottom row is kept until the next character,
    // and the whole screen never scrolls.
    const Confinement& w = console.window;
    if (console.row < w.top) {
      console.row = w.top;
      console.col = w.left;
    } else if (console.row > w.bottom) {
      ScrollRegionUp(w.top, w.left, w.bottom, w.right, w.attr);
      console.row = w.bottom;
      console.col = w.left;
    }
    // With bottom row 10, a line feed on row 10 only moves to 11; a second one scrolls, returns to
    // 10 and moves to 11 again, so every further blank line scrolls one row.
    ++console.row;
    return;
  }
  if (console.row < kScreenRows) {
    ++console.row;
  } else {
    ScrollRegionUp(1, 1, kScreenRows, kScreenCols, CurrentAttr());
  }
}

// Wrapping happens before the write, so filling row 25 to column 80 does not scroll until another
// character follows.
void PutGlyph(uint8_t ch, uint8_t attr) {
  if (console.window.active) {
    ConfineCursor();
  } else if (console.col > kScreenCols) {
    console.col = 1;
    LineFeed();
  }
  CellRef(console.row, console.col) = Cell{ch, attr};
  ++console.col;
}

bool ReadKeyFromBackend(Key& key, bool wait) {
  if (!InstalledConsoleBackend().readKey(key, wait)) return false;
  // Switched here so that both key readers keep the mode in step; the Insert key is still passed
  // on to the caller.
  if (key == ExtendedKey(ScanCode::kInsert)) console.insertMode = !console.insertMode;
  return true;
}

}  // namespace

// Postponed work, the help key's work, a due mouse Enter and the clock day lie outside the console
// state and are kept.
void ResetScreen() { console = Console{}; }

// Control bytes are not interpreted: a carriage return or line feed in the text is stored as a
// cell like any character.
void Print(std::string_view text) {
  const uint8_t attr = CurrentAttr();
  for (char ch : text) PutGlyph(static_cast<uint8_t>(ch), attr);
}

void PrintLine(std::string_view text) {
  Print(text);
  // Going to column 1 first cancels a pending wrap, so a text of exactly 80 characters from column
  // 1 is followed by the next row, not by an empty one.
  console.col = 1;
  LineFeed();
}

void PrintBlanks(int count) {
  // A negative count must be stopped here, as the cast would turn it into a huge length.
  if (count > 0) Print(std::string(static_cast<size_t>(count), ' '));
}

void Locate(int row, int col) {
  console.row = std::clamp(row, 1, kScreenRows);
  console.col = std::clamp(col, 1, kScreenCols);
}

// A cursor resting past the edge is reported on it: column 81 reads as 80.
int CursorRow() { return std::min(console.row, kScreenRows); }
int CursorCol() { return std::min(console.col, kScreenCols); }
void ShowCursor(bool shown) { console.cursorShown = shown; }
bool CursorShown() { return console.cursorShown; }

void SetCursorShape(int startLine, int endLine) {
  console.cursorStart = startLine;
  console.cursorEnd = endLine;
}

void SetColour(int foreground, int background) {
  SetForeground(foreground);
  SetBackground(background);
}
// Five bits are kept: the colour 0 to 15, and 16, which MakeAttr moves to the attribute's top bit.
void SetForeground(int foreground) { console.foreground = foreground & 31; }
void SetBackground(int background) { console.background = background & 7; }
int CurrentForeground() { return console.foreground; }
int CurrentBackground() { return console.background; }

void ClearScreen() {
  const uint8_t attr = CurrentAttr();
  for (Cell& cell : console.cells) cell = Cell{' ', attr};
  console.row = 1;
  console.col = 1;
}

void Beep() { InstalledConsoleBackend().beep(); }

// Foreground 30 on background 1 gives 128 + 16 + 14 = 158. A background of 8 to 15 sets the same
// top bit as foreground bit 16.
uint8_t MakeAttr(int foreground, int background) {
  return static_cast<uint8_t>(((foreground & 16) ? 128 : 0) | ((background & 15) * 16) |
                              (foreground & 15));
}

void ClearToLineEnd() {
  const int row = CursorRow();
  const int col = CursorCol();
  // The blanks take the attribute of the cell under the cursor, not the current colours.
  const uint8_t attr = CellRef(row, col).attr;
  for (int c = col; c <= kScreenCols; ++c) CellRef(row, c) = Cell{' ', attr};
}

void ClearToScreenEnd() {
  const int row = CursorRow();
  const int col = CursorCol();
  const uint8_t attr = CellRef(row, col).attr;
  for (int i = (row - 1) * kScreenCols + (col - 1); i < kScreenRows * kScreenCols; ++i)
    console.cells[i] = Cell{' ', attr};
}

// Only cells are saved; a caller that changes the cursor or the colours must put those back
// itself.
void SaveScreen(ScreenBuffer& buffer) {
  std::copy(std::begin(console.cells), std::end(console.cells), buffer.cells);
}

void RestoreScreen(const ScreenBuffer& buffer) {
  std::copy(std::begin(buffer.cells), std::end(buffer.cells), console.cells);
}

// Text that passes column 80 runs on into the next row, since the index is linear.
void WriteAt(std::string_view text, int row, int col, uint8_t attr) {
  if (row < 1 || col < 1) return;
  int index = (row - 1) * kScreenCols + (col - 1);
  for (char ch : text) {
    if (index >= kScreenRows * kScreenCols) break;  // nothing is written past the last cell
    console.cells[index++] = Cell{static_cast<uint8_t>(ch), attr};
  }
}

// Changes colours only and keeps the characters; corners off the screen are clipped, and a
// rectangle left empty does nothing.
void FillAttr(int top, int left, int bottom, int right, uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenCols);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) CellRef(r, c).attr = attr;
}

void WaitRetrace(int n) {
  if (n <= 0) return;
  PresentScreen();
  // The pause is in milliseconds: n = 1 gives 2 x 25 x 1000 / 50 = 1000.
  InstalledConsoleBackend().pause((n + 1) * 25 * 1000 / 50);
}

Cell CellAt(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return Cell{};
  return CellRef(row, col);
}

CursorShape GetCursorShape() {
  return CursorShape{console.cursorStart, console.cursorEnd, console.cursorShown, 7};
}

bool InsertMode() { return console.insertMode; }

void SetInsertMode(bool on) { console.insertMode = on; }

namespace {

std::function<void()> workAtKeyWait;

void RunWorkAtKeyWait() {
  // The slot is emptied before the work runs, so work that itself waits for a key is not started
  // again, and work it registers is kept for the next wait.
  const std::function<void()> work = std::move(workAtKeyWait);
  workAtKeyWait = nullptr;
  if (work) work();
}

}  // namespace

void RunAtNextKeyWait(std::function<void()> work) { workAtKeyWait = std::move(work); }

namespace {

void (*helpKeyWork)() = nullptr;
bool helpShowing = false;
bool mouseKeysWanted = false;

// F1 opens the help, unless it is the help's own key.
bool TookForHelp(Key key) {
  if (key != ExtendedKey(ScanCode::kF1) || helpKeyWork == nullptr || helpShowing) return false;
  helpShowing = true;
  // The destructor clears the flag even when the help work leaves by an exception; otherwise F1
  // would stay an ordinary key.
  struct EndOfHelp {
    ~EndOfHelp() { helpShowing = false; }
  } endOfHelp;
  helpKeyWork();
  return true;
}

}  // namespace

std::optional<Key> InKey() {
  PresentScreen();
  RunWorkAtKeyWait();
  Key key;
  // A key spent on the help counts as no key, so a polling caller simply looks again.
  if (!ReadKeyFromBackend(key, false) || TookForHelp(key)) return std::nullopt;
  if (IsMouseKey(key) && !mouseKeysWanted) return std::nullopt;
  return key;
}

void SetHelpKeyWork(void (*work)()) { helpKeyWork = work; }

namespace {

// The Enter that follows a letter the mouse typed, given only while the cursor stands right
// after that letter in its field: a field that the letter filled and ended must not pass the
// Enter on to the next question.
struct MouseEnter {
  bool due = false;
  int row = 0;
  int col = 0;
};
MouseEnter mouseEnter;

std::string RowText(int row) {
  std::string text;
  for (int col = 1; col <= kScreenCols; ++col) text += static_cast<char>(CellRef(row, col).ch);
  return text;
}

bool Holds(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The key a click or the wheel stands for at the question on the cursor's row; no key when
// it stands for none.
Key MouseTypedKey(Key mouse) {
  // Works from the characters on the screen alone, so rewording a question's brackets or its "Page
  // ... Of" text changes what the mouse can do there.
  const int row = CursorRow();
  const std::string text = RowText(row);
  const bool pageQuestion = Holds(text, "Page ") && Holds(text, " Of ") &&
                            (Holds(text, "[N]ext") || Holds(text, "[P]revious"));
  if (mouse.scan == ScanCode::kMouseWheelDown) {
    return pageQuestion && Holds(text, "[N]ext") ? CharacterKey('N') : Key{};
  }
  if (mouse.scan == ScanCode::kMouseWheelUp) {
    return pageQuestion && Holds(text, "[P]revious") ? CharacterKey('P') : Key{};
  }
  if (mouse.row != row) return {};
  const auto at = static_cast<size_t>(mouse.col - 1);
  const size_t open = text.rfind('[', at);
  const size_t close = text.find(']', at);
  // The last test rejects a click between two choices. In "[N]ext  [Q]uit" a click on the e finds
  // the bracket at 0 and the closing one at 10, but the first closing one after 0 is at 2.
  if (open == std::string::npos || close == std::string::npos || text.find(']', open) != close) {
    return {};
  }
  const std::string choice = text.substr(open + 1, close - open - 1);
  if (choice == "Y/N" && (text[at] == 'Y' || text[at] == 'N')) return CharacterKey(text[at]);
  if (choice == "Enter" && (pageQuestion || Holds(text, "[Y/N]"))) return kKeyEnter;
  if (pageQuestion && choice.size() == 1 && choice[0] >= 'A' && choice[0] <= 'Z') {
    return CharacterKey(choice[0]);
  }
  return {};
}

}  // namespace

// Remembers the earlier setting so that nested objects work; they must end in reverse order.
MouseKeysWanted::MouseKeysWanted() : outer(mouseKeysWanted) { mouseKeysWanted = true; }

MouseKeysWanted::~MouseKeysWanted() { mouseKeysWanted = outer; }

Key WaitKey() {
  for (;;) {
    if (mouseEnter.due) {
      // Cleared before the comparison, so the Enter is given at most once and is dropped if the
      // cursor went elsewhere.
      mouseEnter.due = false;
      if (CursorRow() == mouseEnter.row && CursorCol() == mouseEnter.col) return kKeyEnter;
    }
    PresentScreen();
    RunWorkAtKeyWait();
    Key key;
    while (!ReadKeyFromBackend(key, true)) {
    }
    // Starting over presents the screen again after the help has closed.
    if (TookForHelp(key)) continue;
    if (!IsMouseKey(key) || mouseKeysWanted) return key;
    const Key typed = MouseTypedKey(key);
    if (IsNoKey(typed)) continue;
    // Expects the caller to echo the letter: typed at column 20, the Enter is due at column 21. At
    // column 80 it would need 81, which CursorCol never reports, so none follows.
    if (typed != kKeyEnter) mouseEnter = MouseEnter{true, CursorRow(), CursorCol() + 1};
    return typed;
  }
}

bool KeysEnded() {
  const ConsoleBackend& backend = InstalledConsoleBackend();
  return backend.keysEnded != nullptr && backend.keysEnded();
}

void ConsoleWindowOn(int top, int left, int bottom, int right, uint8_t attr) {
  if (console.window.active) return;
  top = std::clamp(top, 1, kScreenRows);
  bottom = std::clamp(bottom, 1, kScreenRows);
  left = std::clamp(left, 1, kScreenCols);
  right = std::clamp(right, 1, kScreenCols);
  // Tested after clamping, so rows 30 to 40 shrink to row 25 alone and no window opens.
  if (bottom - top < 1 || right - left < 1) return;
  console.window = Confinement{true, top, left, bottom, right, attr};
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) CellRef(r, c) = Cell{' ', attr};
  console.row = top;
  console.col = left;
  // An escape sequence left unfinished by earlier output must not swallow the start of this one.
  console.escape = EscapeState::kNone;
}

void ConsoleWindowOff() {
  if (!console.window.active) return;
  console.window.active = false;
  // The row may still be one below the screen; unconfined printing would index past the last cell
  // with it.
  console.row = std::min(console.row, kScreenRows);
}

bool ConsoleWindowActive() { return console.window.active; }

void ConsoleWrite(std::string_view bytes) {
  const uint8_t attr = console.window.active ? console.window.attr : CurrentAttr();
  for (char signedCh : bytes) {
    const auto ch = static_cast<uint8_t>(signedCh);
    switch (console.escape) {
      case EscapeState::kAfterEscape:
        // Only ESC [ opens a longer sequence; after ESC any other single byte is dropped and text
        // resumes.
        console.escape = ch == '[' ? EscapeState::kInControlSequence : EscapeState::kNone;
        continue;
      case EscapeState::kInControlSequence:
        // A byte from 0x40 to 0x7E ends the sequence, as the m does in ESC [ 3 1 m; digits and
        // semicolons lie below that range.
        if (ch >= 0x40 && ch <= 0x7E) console.escape = EscapeState::kNone;
        continue;
      case EscapeState::kNone: break;
    }
    if (ch == 27) {
      console.escape = EscapeState::kAfterEscape;
    } else if (ch == '\r') {
      // Column 1 may lie left of the rectangle; the next character is moved to its left edge by
      // ConfineCursor.
      console.col = 1;
    } else if (ch == '\n') {
      LineFeed();
    } else if (ch == '\b') {
      // Moves without erasing, and does not go back to the row above.
      if (console.col > 1) --console.col;
    } else if (ch == '\t') {
      do {
        PutGlyph(' ', attr);
      } while ((console.col - 1) % 8 != 0);
    } else if (ch == 7) {
      Beep();
    } else if (ch >= 32 && ch != 127) {
      PutGlyph(ch, attr);
    }
  }
}

void AnswerConsoleEvents() {
  // The hook is optional; a backend without it has nothing to answer.
  const ConsoleBackend& backend = InstalledConsoleBackend();
  if (backend.answerEvents != nullptr) backend.answerEvents();
}

void PresentScreen() {
  InstalledConsoleBackend().present(console.cells, CursorRow(), CursorCol(), console.cursorShown,
                                    console.cursorStart);
}

namespace {

std::string clockDay;

}  // namespace

void SetClockDay(std::string_view day) { clockDay = day; }

// Only the date can be replaced; ClockTime still comes from the host.
std::string ClockDate() { return clockDay.empty() ? HostDate() : clockDay; }

std::string ClockTime() { return HostTime(); }
