// The 80 x 25 text screen the program draws into: cells of a code page 437 byte and an
// attribute byte, a cursor and the current colours. Everything on screen goes through here;
// a console backend (terminal or headless) shows the cells and supplies the keys.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console_backend.h"
#include "platform/keys.h"

// A whole screen, as SaveScreen fills it (4,000 bytes: character, attribute, row by row).
struct ScreenBuffer {
  Cell cells[kScreenRows * kScreenCols];
};

// ---- text console: printing at the cursor in the current colours ----

// Prints at the cursor; the cursor moves on, wrapping after column 80 and scrolling the whole
// screen (or the confined window) when it passes the last row.
void Print(std::string_view text);
// Prints the text and ends the line: the cursor goes to column 1 of the next row, scrolling
// the screen up one row from row 25.
void PrintLine(std::string_view text = {});
void PrintBlanks(int count);
void Locate(int row, int col);
int CursorRow();
int CursorCol();
void ShowCursor(bool shown);
bool CursorShown();
void SetCursorShape(int startLine, int endLine);
void SetColour(int foreground, int background);
void SetForeground(int foreground);
void SetBackground(int background);
int CurrentForeground();
int CurrentBackground();
// Clears the screen to blanks in the current colours; the cursor goes to row 1, column 1.
void ClearScreen();
void Beep();

// ---- direct cell services ----

uint8_t MakeAttr(int foreground, int background);
void ClearToLineEnd();
void ClearToScreenEnd();
void SaveScreen(ScreenBuffer& buffer);
void RestoreScreen(const ScreenBuffer& buffer);
void WriteAt(std::string_view text, int row, int col, uint8_t attr);
void FillAttr(int top, int left, int bottom, int right, uint8_t attr);
// Waits (n + 1) x 25 display refreshes (at 50 per second) when n is above 0.
void WaitRetrace(int n);
Cell CellAt(int row, int col);

struct CursorShape {
  int startLine;
  int endLine;
  bool shown;
  int cellHeightMinusOne;
};
CursorShape GetCursorShape();

// ---- keys ----

// Whether typed characters go in before the cursor (on) or over it (off). The Insert key
// switches it as it is read, and it holds from one field to the next.
bool InsertMode();
void SetInsertMode(bool on);

// The key waiting, if any.
std::optional<Key> InKey();
// Waits, without using the processor, until a key is pressed and returns it.
Key WaitKey();
// Has the work run once, the next time the program waits for a key with the screen shown (or
// looks for one): work that need not hold up the screen before it. A later call replaces work
// not yet run.
void RunAtNextKeyWait(std::function<void()> work);
// Has the work run when F1 is pressed at a key wait, in place of handing F1 on: the help
// window over the screen. While it runs, F1 comes as a key like any other.
void SetHelpKeyWork(void (*work)());
// The mouse, where the terminal reports it, types keys: a click on a choice of the question
// on the cursor's row ("[N]ext Page", "[Q]uit", the Y or the N of "[Y/N]", "[Enter]") is that
// key, then Enter while its field is still open; the wheel is N or P at a page question.
// Clicks anywhere else are nothing. While a MouseKeysWanted lives, the key waits give the
// mouse's keys (platform/keys.h) to the caller instead.
struct MouseKeysWanted {
  MouseKeysWanted();
  ~MouseKeysWanted();
  MouseKeysWanted(const MouseKeysWanted&) = delete;
  MouseKeysWanted& operator=(const MouseKeysWanted&) = delete;
  bool outer;
};
// True once no key will come any more (a hang-up, the end of input, a request to end): the
// Escape just read was not pressed, and a question that Escape does not answer must not wait.
bool KeysEnded();

// ---- child program output confined to a rectangle ----

// Turns confinement on (when not already on): corners clamped to the screen; a rectangle of
// at least two rows and two columns is cleared to the attribute and the cursor goes to its top
// left cell. Smaller rectangles do nothing.
void ConsoleWindowOn(int top, int left, int bottom, int right, uint8_t attr);
void ConsoleWindowOff();
bool ConsoleWindowActive();
// Writes a child program's output bytes through the console: confined while the window is on,
// carriage return, line feed, backspace, tab (to the next multiple of 8 columns) and bell act
// as on the whole screen; escape sequences and other control bytes are dropped.
void ConsoleWrite(std::string_view bytes);

// ---- showing the screen ----

// Hands the cells to the backend to show (the terminal sends only what changed).
// The program calls it before waiting for a key or pausing, and before a step that may take
// noticeable time (clearing, sorting, printing) so that its message is on the screen
// meanwhile; the key readers call it themselves.
void PresentScreen();
// Lets the console answer what happened to it meanwhile (a new window size, a return from a
// stop) while the program waits for something other than a key.
void AnswerConsoleEvents();

// ---- the clock ----

// Current date as "MM-DD-YYYY" and time as "HH:MM:SS", 24-hour.
std::string ClockDate();
// A day ("MM-DD-YYYY") that the clock gives as its date from now on, its time going on as the
// clock's own; empty for the clock's own date.
void SetClockDay(std::string_view day);
std::string ClockTime();

// Resets every cell, the cursor, colours, confinement and the insert mode to the
// state of a freshly started console.
void ResetScreen();
