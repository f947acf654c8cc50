// The console of the tests: keys come from a script, the screen cells can be read back, and a
// test may look at the screen each time the program waits for a key.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

// Resets the screen and installs the headless backend with an empty key script.
void StartHeadlessConsole();
// Leaves the headless backend installed but forgets the script and the observer.
void StopHeadlessConsole();

// Appends keys to the script: every character of the text is one ordinary key.
void QueueText(std::string_view text);
void QueueKey(Key key);
void QueueKeys(const std::vector<Key>& keys);
size_t KeysLeft();

constexpr Key KeyEnter() { return kKeyEnter; }
constexpr Key KeyEscape() { return kKeyEscape; }
constexpr Key KeyUp() { return ExtendedKey(ScanCode::kUp); }
constexpr Key KeyDown() { return ExtendedKey(ScanCode::kDown); }
constexpr Key KeyLeft() { return ExtendedKey(ScanCode::kLeft); }
constexpr Key KeyRight() { return ExtendedKey(ScanCode::kRight); }

// Called each time the program waits for a key, before the key is taken from the script.
void SetKeyWaitObserver(std::function<void()> observer);
// Called each time the program hands the screen over to be shown (PresentScreen), which the
// key waits do too.
void SetPresentObserver(std::function<void()> observer);

// When the script is used up, every key read returns Escape, as on a closed terminal, and the
// keys count as ended (KeysEnded) from the first such read. After
// this many such reads the run is stuck in a loop and the read throws std::runtime_error.
constexpr int kHeadlessEscapeLimit = 500;

// Screen read-back: a row's 80 code page 437 bytes, a cell's character and attribute, and the
// whole screen as 25 lines with trailing blanks removed.
std::string ScreenRowText(int row);
unsigned char ScreenChar(int row, int col);
unsigned char ScreenAttr(int row, int col);
std::string ScreenText();
// The whole screen as it looked at each key wait so far (oldest first).
const std::vector<std::string>& ScreensAtKeyWaits();

int BeepCount();
