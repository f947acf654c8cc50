// Turns what curses reads from the keyboard into the console's key codes (services/keys.h).
#pragma once

#include <cstdint>
#include <string>

// Key codes that the terminal description names only by capability (kLFT5 and the like);
// -1 where the terminal has none.
struct ExtraKeyCodes {
  int ctrlLeft = -1;
  int ctrlRight = -1;
  int ctrlEnd = -1;
  int ctrlHome = -1;
  int ctrlPgUp = -1;
  int ctrlPgDn = -1;
};

// isFunctionKey: curses reported a key code (KEY_...), otherwise code is a character.
// Gives an empty text for a key the console has no code for.
std::string DecodeKey(bool isFunctionKey, uint32_t code, const ExtraKeyCodes& extras);
