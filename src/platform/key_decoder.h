// Turns the characters a terminal sends for the keyboard into the console's key codes
// (platform/keys.h). The escape sequences of the common terminals (xterm and its kin, tmux and
// screen, the linux console, rxvt, PuTTY) are known here, whatever the terminal description
// says, so that no key of theirs is ever taken for Escape followed by typed text.
#pragma once

#include <string>
#include <vector>

#include "platform/keys.h"

// How long a lone ESC waits for a following character before it counts as Escape.
inline constexpr int kLoneEscapeDelayMs = 25;

struct KeyDecoder {
  std::u32string pending;  // the start of an escape sequence whose rest may still arrive
  int loneEscapeDelayMs = kLoneEscapeDelayMs;
};

// The lone ESC's wait that a setting asks for (ESCDELAY, in milliseconds, as curses reads it:
// a slow link may split an arrow key's bytes); the default when it is missing or no number
// from 1 to 5000.
int LoneEscapeDelay(const char* setting);
// How long the rest of a sequence already begun (ESC [ ..., ESC O ...) is waited for.
inline constexpr int kSequenceDelayMs = 500;

// Takes one character as the terminal sent it (a code point of the locale's character set);
// appends the keys it completes, none while a sequence is still open. ESC and a printable
// character is Alt with that key (no key); ESC and a control character are two keys.
void FeedKeyInput(KeyDecoder& decoder, char32_t ch, std::vector<Key>& keys);
// Milliseconds to wait for more input before EndKeyInputWait; 0 when nothing is pending.
int KeyInputDelay(const KeyDecoder& decoder);
// Nothing more arrived within the delay: a lone ESC is Escape, an unfinished sequence is
// dropped whole.
void EndKeyInputWait(KeyDecoder& decoder, std::vector<Key>& keys);
