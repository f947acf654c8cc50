// The keys of the console: an ordinary key is one character (control characters included), an
// extended key (arrows, Home, function keys ...) is the PC keyboard's scan code for it.
#pragma once

#include <cstdint>

// The scan codes the program acts on by name; an extended key without a name here still comes
// with its number (ScanCode{n}).
enum class ScanCode : uint8_t {
  kNone = 0,
  kShiftTab = 15,
  kF1 = 59,
  kHome = 71,
  kUp = 72,
  kPageUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPageDown = 81,
  kInsert = 82,
  kDelete = 83,
  kCtrlLeft = 115,
  kCtrlRight = 116,
  kCtrlEnd = 117,
  kCtrlPageDown = 118,
  kCtrlPageUp = 132,
  // Not keys of the keyboard: the mouse, where the terminal reports it, with the cell it
  // points at (Key::row, Key::col).
  kMouseClick = 240,
  kMouseWheelUp = 241,
  kMouseWheelDown = 242,
};

struct Key {
  char character = 0;               // an ordinary key; 0 for an extended one
  ScanCode scan = ScanCode::kNone;  // an extended key; kNone for an ordinary one
  uint8_t row = 0;                  // the mouse's cell, 1 to 25 and 1 to 80; 0 for any key
  uint8_t col = 0;
  friend constexpr bool operator==(Key, Key) = default;
};

constexpr Key CharacterKey(char ch) { return Key{ch, ScanCode::kNone}; }
constexpr Key ExtendedKey(ScanCode scan) { return Key{0, scan}; }
constexpr bool IsExtendedKey(Key key) { return key.scan != ScanCode::kNone; }
constexpr Key MouseKey(ScanCode scan, int row, int col) {
  return Key{0, scan, static_cast<uint8_t>(row), static_cast<uint8_t>(col)};
}
constexpr bool IsMouseKey(Key key) {
  return key.scan == ScanCode::kMouseClick || key.scan == ScanCode::kMouseWheelUp ||
         key.scan == ScanCode::kMouseWheelDown;
}
// A character key of code 0 and no scan code: what stands for "no key" where one may be missing.
constexpr bool IsNoKey(Key key) { return key == Key{}; }

constexpr Key kKeyEnter = CharacterKey('\r');
constexpr Key kKeyEscape = CharacterKey('\x1b');
constexpr Key kKeyBackspace = CharacterKey('\b');
constexpr Key kKeyTab = CharacterKey('\t');
