// What the screen needs from the platform: a way to show the cells and a source of keys.
// The terminal backend and the headless backend of the tests fill this table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys.h"

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One screen position: a code page 437 byte and an attribute byte.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
};

struct ConsoleBackend {
  // Shows the cells, the cursor position (1-based) and whether the cursor is visible.
  void (*present)(const Cell* cells, int cursorRow, int cursorCol, bool cursorShown,
                  int cursorStartLine);
  // Reads one key in the console's form. With wait false, returns false at once when none is
  // waiting. With wait true, blocks until a key arrives.
  bool (*readKey)(Key& key, bool wait);
  void (*beep)();
  // Sleeps for the given milliseconds, showing nothing new (the retrace wait).
  void (*pause)(int milliseconds);
  // True once no key will come any more (the terminal hung up, its input ended, or the program
  // was asked to end): every key read answers Escape from then on. None: the keys never end.
  bool (*keysEnded)() = nullptr;
  // Answers at once what happened to the console since (a new size, a return from a stop),
  // for a wait that reads no keys. None: nothing needs it.
  void (*answerEvents)() = nullptr;
};

// Installs a backend; nullptr restores the built-in one that shows nothing and answers every
// key read with Escape.
void InstallConsoleBackend(const ConsoleBackend* backend);
// The backend installed now (never null).
const ConsoleBackend& InstalledConsoleBackend();
