// The real console on Windows: the program's 80 x 25 cells in a screen buffer of its own, with
// code page 437 glyphs and the attribute bytes as the console's colours; keys from the
// console's input events in the console's codes; the player's console given back on every way
// out.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "platform/console_backend.h"
#include "platform/console_frame.h"
#include "platform/cp437.h"
#include "platform/row_fit.h"
#include "platform/terminal_console.h"
#include "platform/windows/console_keys.h"

namespace {

constexpr int kCellCount = kScreenRows * kScreenCols;
// Half a blink: shown, then hidden, as long.
constexpr DWORD kBlinkMilliseconds = 500;
// How long closing the window, logging off or shutting down waits for the run to wind down
// (the bets packed); the system ends the program after about five seconds of it.
constexpr DWORD kWindDownMilliseconds = 10000;
constexpr DWORD kEventsAtOnce = 64;

struct Console {
  bool started = false;
  bool ranOnce = false;  // the console was taken over, and its last screen written
  bool exitHookSet = false;
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE playerScreen = INVALID_HANDLE_VALUE;  // the player's, active again on the way out
  HANDLE screen = INVALID_HANDLE_VALUE;        // the program's own
  DWORD savedInputMode = 0;
  WORD playerAttributes = 7;
  COORD playerCursor{0, 0};
  SMALL_RECT playerWindow{0, 0, kScreenCols - 1, kScreenRows - 1};
  COORD windowSize{kScreenCols, kScreenRows};  // what the console's window shows
  SHORT bufferRows = kScreenRows;              // the program's buffer's
  int rowLeftOut = -1;                         // the screen row the window last left out
  DWORD mouseButtons = 0;                      // held at the last mouse event
  bool tooSmall = false;
  HANDLE wake = nullptr;  // set when a closing event wants the key wait to end
  ConsoleFrame wanted;    // what the program last asked to show
  bool anyBlink = false;
  bool blinkHidden = false;
  ULONGLONG nextBlink = 0;
  bool drawn = false;
  TerminalUpdateObserver updateObserver = nullptr;
  std::deque<Key> keys;  // decoded and not yet read
};

Console console;

// Read and written by the control handler, which the system runs on a thread of its own.
// Keys read as Escape and nothing more is drawn (a request to end from outside).
volatile LONG keysClosed = 0;
// The window went away: nothing at all is written to the console any more.
volatile LONG consoleGone = 0;

bool Drawing() { return console.started && !keysClosed && !consoleGone; }

void ShowTooSmall();

void Draw() {
  if (!Drawing()) return;
  if (console.tooSmall) {
    ShowTooSmall();
    return;
  }
  const int cursorRow = console.wanted.cursorShown ? console.wanted.cursorRow : 0;
  console.rowLeftOut = RowLeftOut(console.wanted.cells, cursorRow, console.windowSize.Y);
  Cell fitted[kCellCount];
  const Cell* view = console.wanted.cells;
  if (console.rowLeftOut >= 0) {
    FitRows(console.wanted.cells, console.rowLeftOut, fitted);
    view = fitted;
  }
  CHAR_INFO cells[kCellCount];
  console.anyBlink = false;
  for (int i = 0; i < kCellCount; ++i) {
    const Cell cell = view[i];
    cells[i].Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.ch));
    cells[i].Attributes = ConsoleAttribute(cell.attr, console.blinkHidden);
    if (cell.attr & 0x80) console.anyBlink = true;
  }
  // A buffer of 24 rows takes the fitted screen's first 24; its 25th is the blank one freed.
  const SHORT rows = std::min<SHORT>(console.bufferRows, kScreenRows);
  SMALL_RECT area{0, 0, kScreenCols - 1, static_cast<SHORT>(rows - 1)};
  WriteConsoleOutputW(console.screen, cells, COORD{kScreenCols, kScreenRows}, COORD{0, 0}, &area);
  const CONSOLE_CURSOR_INFO cursor{CursorSizePercent(console.wanted.cursorStartLine),
                                   console.wanted.cursorShown ? TRUE : FALSE};
  SetConsoleCursorInfo(console.screen, &cursor);
  const int row =
      ShownRow(std::clamp(console.wanted.cursorRow, 1, kScreenRows) - 1, console.rowLeftOut);
  const COORD place{static_cast<SHORT>(std::clamp(console.wanted.cursorCol, 1, kScreenCols) - 1),
                    static_cast<SHORT>(row)};
  SetConsoleCursorPosition(console.screen, place);
  console.drawn = true;
  if (console.updateObserver != nullptr) console.updateObserver(view);
}

// The window too small for the screen: the same three lines as on Linux, in its middle.
void ShowTooSmall() {
  const SHORT width = console.windowSize.X;
  const SHORT height = console.windowSize.Y;
  DWORD done = 0;
  FillConsoleOutputCharacterW(console.screen, L' ', static_cast<DWORD>(width) * height, COORD{0, 0},
                              &done);
  FillConsoleOutputAttribute(console.screen, 7, static_cast<DWORD>(width) * height, COORD{0, 0},
                             &done);
  const wchar_t* lines[] = {L"The window is too small.", L"Please make it 80 x 24 or larger,",
                            L"or press Escape to leave."};
  for (int i = 0; i < 3; ++i) {
    const int length = static_cast<int>(std::wcslen(lines[i]));
    const COORD place{static_cast<SHORT>(std::max(0, (width - length) / 2)),
                      static_cast<SHORT>(std::max(0, height / 2 - 1 + i))};
    WriteConsoleOutputCharacterW(console.screen, lines[i],
                                 static_cast<DWORD>(std::min<int>(length, width)), place, &done);
  }
  const CONSOLE_CURSOR_INFO hidden{25, FALSE};
  SetConsoleCursorInfo(console.screen, &hidden);
  console.drawn = true;
}

// The size of the console's window, from the buffer it shows.
COORD WindowSizeOf(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return COORD{kScreenCols, kScreenRows};
  return COORD{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
               static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

// The program's buffer as large as the window and at least 80 x 24, the window on its top
// left corner and the whole buffer blank: the screen is drawn into its top left 80 x 25, or
// without one row into a buffer of 24 (wine's console shows a buffer's last rows, not the
// window's), and nothing the window showed before stays around it.
void FitScreenToWindow(COORD window) {
  console.windowSize = window;
  console.tooSmall = window.X < kScreenCols || window.Y < kFewestShownRows;
  const COORD buffer{std::max<SHORT>(window.X, kScreenCols),
                     std::max<SHORT>(window.Y, kFewestShownRows)};
  console.bufferRows = buffer.Y;
  // The window first shrunk, so that the buffer may become that small.
  const SMALL_RECT tiny{0, 0, 0, 0};
  SetConsoleWindowInfo(console.screen, TRUE, &tiny);
  SetConsoleScreenBufferSize(console.screen, buffer);
  const SMALL_RECT shown{0, 0, static_cast<SHORT>(std::min(window.X, buffer.X) - 1),
                         static_cast<SHORT>(std::min(window.Y, buffer.Y) - 1)};
  SetConsoleWindowInfo(console.screen, TRUE, &shown);
  DWORD done = 0;
  const DWORD cells = static_cast<DWORD>(buffer.X) * buffer.Y;
  FillConsoleOutputCharacterW(console.screen, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(console.screen, 7, cells, COORD{0, 0}, &done);
  console.drawn = false;
}

// The next half of the blink when its time has come; the milliseconds until the one after,
// INFINITE when nothing blinks.
DWORD BlinkWait() {
  if (!console.anyBlink) return INFINITE;
  const ULONGLONG now = GetTickCount64();
  if (now >= console.nextBlink) {
    console.blinkHidden = !console.blinkHidden;
    console.nextBlink = now + kBlinkMilliseconds;
    Draw();
  }
  return static_cast<DWORD>(console.nextBlink - std::min(now, console.nextBlink));
}

// Takes what the console has waiting; true when anything was there.
bool TakeInputEvents() {
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(console.input, &waiting) || waiting == 0) return false;
  INPUT_RECORD records[kEventsAtOnce];
  DWORD count = 0;
  if (!ReadConsoleInputW(console.input, records, kEventsAtOnce, &count)) return false;
  std::vector<Key> decoded;
  bool resized = false;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType == KEY_EVENT) {
      AppendConsoleKeys(records[i].Event.KeyEvent, decoded);
    } else if (records[i].EventType == MOUSE_EVENT) {
      const MOUSE_EVENT_RECORD& mouse = records[i].Event.MouseEvent;
      const auto key = ConsoleMouseKey(mouse, console.mouseButtons, console.rowLeftOut);
      if (mouse.dwEventFlags != MOUSE_WHEELED) console.mouseButtons = mouse.dwButtonState;
      if (key) decoded.push_back(*key);
    } else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized = true;
    }
  }
  if (resized) FitScreenToWindow(WindowSizeOf(console.screen));
  for (const Key key : decoded) {
    if (!console.tooSmall) {
      console.keys.push_back(key);
    } else if (key == kKeyEscape) {
      // A window that cannot be made larger must still let the player go: the run winds down
      // as when the window goes away, and the bets placed are packed.
      keysClosed = 1;
    }
    // Any other key typed while the screen cannot be shown is dropped.
  }
  if (!console.drawn) Draw();
  return true;
}

void ConsolePresent(const Cell* cells, int cursorRow, int cursorCol, bool cursorShown,
                    int cursorStartLine) {
  KeepConsoleFrame(console.wanted, cells, cursorRow, cursorCol, cursorShown, cursorStartLine);
  Draw();
}

bool ConsoleReadKey(Key& key, bool wait) {
  for (;;) {
    if (!console.started || consoleGone) keysClosed = 1;
    if (TakeWaitingKey(console.keys, keysClosed != 0, key)) return true;
    if (TakeInputEvents()) continue;
    const DWORD blinkWait = BlinkWait();
    if (!wait) return false;
    const HANDLE waitFor[] = {console.input, console.wake};
    WaitForMultipleObjects(2, waitFor, FALSE, blinkWait);
  }
}

void ConsoleBeep() {
  if (!Drawing()) return;
  DWORD written = 0;
  WriteConsoleW(console.screen, L"\a", 1, &written, nullptr);
}

void ConsolePause(int milliseconds) {
  if (Drawing() && milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

bool ConsoleKeysEnded() { return !console.started || keysClosed || consoleGone; }

const ConsoleBackend kConsoleBackend{ConsolePresent, ConsoleReadKey, ConsoleBeep, ConsolePause,
                                     ConsoleKeysEnded};

// Ctrl-Break, closing the window, logging off and shutting down wind the run down as a hang-up
// does on Linux: keys read as Escape until the program has packed the bets and ended. Ctrl-C
// is a key (the input is not processed); one sent by another program ends the run the same way.
BOOL WINAPI OnControlEvent(DWORD event) {
  const bool windowGoes =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (windowGoes) InterlockedExchange(&consoleGone, 1);
  InterlockedExchange(&keysClosed, 1);
  if (console.wake != nullptr) SetEvent(console.wake);
  // Returning would end the program at once when the window goes; it ends when the run is
  // over, which ends this thread too.
  if (windowGoes) Sleep(kWindDownMilliseconds);
  return TRUE;
}

void StopAtExit() { StopTerminalConsole(); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// The last screen's rows from the first to the last that shows something, in their colours,
// written to the player's console: the closing screen says what to upload, and the program's
// own screen buffer goes away with it.
void WriteLastScreen() {
  const Cell* last = console.wanted.cells;
  const ShowingPart part = PartShowing(last);
  DWORD written = 0;
  for (int row = part.firstRow; row >= 0 && row <= part.lastRow; ++row) {
    for (int col = 0; col <= part.lastCol[row];) {
      const uint8_t attr = last[row * kScreenCols + col].attr;
      std::wstring run;
      for (; col <= part.lastCol[row] && last[row * kScreenCols + col].attr == attr; ++col)
        run += static_cast<wchar_t>(Cp437ToUnicode(last[row * kScreenCols + col].ch));
      SetConsoleTextAttribute(console.playerScreen, ConsoleAttribute(attr, false));
      WriteConsoleW(console.playerScreen, run.data(), static_cast<DWORD>(run.size()), &written,
                    nullptr);
    }
    // The player's colours before the line end, so that no background runs on to the row's end.
    SetConsoleTextAttribute(console.playerScreen, console.playerAttributes);
    WriteConsoleW(console.playerScreen, L"\r\n", 2, &written, nullptr);
  }
  // A console drawn on a terminal (wine's) sends a colour only with a character: one blank in
  // the player's colours, the cursor back at the start of its row, so that what the shell
  // writes next is in them and not in the last screen's.
  if (part.firstRow >= 0) WriteConsoleW(console.playerScreen, L" \r", 2, &written, nullptr);
}

// True when this program is the only one on its console: the window is its own (opened by a
// double click or a shortcut) and closes as soon as it ends.
bool OwnsConsoleWindow() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

// The program's own screen buffer, fitted to the player's window.
HANDLE MakeScreen(COORD window) {
  const HANDLE screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return screen;
  console.screen = screen;
  FitScreenToWindow(window);
  return screen;
}

}  // namespace

bool StartTerminalConsole() {
  if (console.started) return true;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsConsole(input) || !IsConsole(output)) {
    std::fprintf(stderr, "The Tallyroom must be started in a terminal.\n");
    return false;
  }
  CONSOLE_SCREEN_BUFFER_INFO playerInfo{};
  if (GetConsoleScreenBufferInfo(output, &playerInfo)) {
    console.playerAttributes = playerInfo.wAttributes;
    console.playerCursor = playerInfo.dwCursorPosition;
    console.playerWindow = playerInfo.srWindow;
  }
  console.screen = MakeScreen(WindowSizeOf(output));
  console.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (console.screen == INVALID_HANDLE_VALUE || console.wake == nullptr ||
      !GetConsoleMode(input, &console.savedInputMode)) {
    std::fprintf(stderr, "The console cannot be set up (error %lu).\n", GetLastError());
    if (console.screen != INVALID_HANDLE_VALUE) CloseHandle(console.screen);
    if (console.wake != nullptr) CloseHandle(console.wake);
    console.screen = INVALID_HANDLE_VALUE;
    console.wake = nullptr;
    return false;
  }
  console.input = input;
  console.playerScreen = output;
  // Keys as they are typed: no line editing, no echo, Ctrl-C a key; the mouse's presses and
  // wheel as input, with no quick-edit selection that would take them and stop the output.
  SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
  console.mouseButtons = 0;
  SetConsoleActiveScreenBuffer(console.screen);
  keysClosed = 0;
  consoleGone = 0;
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  console.keys.clear();
  console.drawn = false;
  console.blinkHidden = false;
  console.nextBlink = GetTickCount64() + kBlinkMilliseconds;
  console.started = true;
  console.ranOnce = true;
  if (!console.exitHookSet) {
    std::atexit(StopAtExit);
    console.exitHookSet = true;
  }
  InstallConsoleBackend(&kConsoleBackend);
  return true;
}

void StopTerminalConsole() {
  if (!console.started) return;
  console.started = false;
  InstallConsoleBackend(nullptr);
  if (!consoleGone) {
    // Blanked first: a terminal under wine's console is not repainted when the player's
    // screen comes back, and would keep the program's screen around the last screen's rows.
    DWORD blanked = 0;
    const DWORD cells = static_cast<DWORD>(std::max<SHORT>(console.windowSize.X, kScreenCols)) *
                        std::max<SHORT>(console.windowSize.Y, kScreenRows);
    FillConsoleOutputCharacterW(console.screen, L' ', cells, COORD{0, 0}, &blanked);
    FillConsoleOutputAttribute(console.screen, console.playerAttributes, cells, COORD{0, 0},
                               &blanked);
    SetConsoleActiveScreenBuffer(console.playerScreen);
    // The player's window where it was in the player's buffer.
    SetConsoleWindowInfo(console.playerScreen, TRUE, &console.playerWindow);
    // With the extended flags, so that the player's quick-edit and insert modes come back too.
    SetConsoleMode(console.input, console.savedInputMode | ENABLE_EXTENDED_FLAGS);
    // Wine's console in a terminal moves the player's cursor with the program's: the last
    // screen goes where the player's cursor was.
    SetConsoleCursorPosition(console.playerScreen, console.playerCursor);
    WriteLastScreen();
  }
  CloseHandle(console.screen);
  console.screen = INVALID_HANDLE_VALUE;
  // The handler stays while the run winds down after the window went: it keeps the program
  // alive until then.
  if (!consoleGone) SetConsoleCtrlHandler(OnControlEvent, FALSE);
}

void SetTerminalUpdateObserver(TerminalUpdateObserver observer) {
  console.updateObserver = observer;
}

void KeepOwnWindowUntilRead() {
  // A run ended from outside (Ctrl-Break, another program's Ctrl-C, the window closing) ends
  // at once.
  if (!console.ranOnce || console.started || keysClosed || consoleGone || !OwnsConsoleWindow())
    return;
  constexpr wchar_t kClosePrompt[] = L"Press [Any Key] To Close This Window";
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  DWORD written = 0;
  WriteConsoleW(output, kClosePrompt, static_cast<DWORD>(std::wcslen(kClosePrompt)), &written,
                nullptr);
  SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (consoleGone || !ReadConsoleInputW(input, &record, 1, &count) || count == 0) break;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    // A key let go, or one that only modifies others, is no key pressed.
    const bool modifier = key.wVirtualKeyCode == VK_SHIFT || key.wVirtualKeyCode == VK_CONTROL ||
                          key.wVirtualKeyCode == VK_MENU;
    if (record.EventType == KEY_EVENT && key.bKeyDown && !modifier) break;
  }
  SetConsoleMode(input, mode);
  WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
}
