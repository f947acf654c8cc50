/*
 * Feeds a program scripted keys and records what it shows, without a real terminal. Queued keys
 * and the recordings sit in one shared object that the backend callbacks and the test-side
 * functions both use. StartHeadlessConsole clears that object, so keys and observers have to be
 * set after it. Each waiting read saves the screen text before it takes a key.
 */
#include "testing/headless_console.h"

#include <deque>
#include <stdexcept>

#include "platform/console_backend.h"
#include "services/screen.h"
#include "testing/test_hooks.h"

namespace {

struct Headless {
  std::deque<Key> keys;
  std::function<void()> observer;
  std::function<void()> presentObserver;
  std::vector<std::string> screens;
  int escapesPastEnd = 0;
  int beeps = 0;
};

Headless headless;

void HeadlessPresent(const Cell*, int, int, bool, int) {
  if (headless.presentObserver) headless.presentObserver();
}

bool HeadlessReadKey(Key& key, bool wait) {
  if (!wait && headless.keys.empty()) return false;
  if (wait) {
    // The snapshot and the observer come before the empty check, so keys that the observer queues
    // are delivered by this same read.
    headless.screens.push_back(ScreenText());
    if (headless.observer) headless.observer();
  }
  if (headless.keys.empty()) {
    // Reads 1 to 500 past the end give Escape and read 501 throws. Queueing more keys later does
    // not lower the count.
    if (++headless.escapesPastEnd > kHeadlessEscapeLimit)
      throw std::runtime_error("headless key script used up: the run is stuck waiting for keys");
    key = kKeyEscape;
    return true;
  }
  key = headless.keys.front();
  headless.keys.pop_front();
  return true;
}

void HeadlessBeep() { ++headless.beeps; }
void HeadlessPause(int) {}
bool HeadlessKeysEnded() { return headless.keys.empty() && headless.escapesPastEnd > 0; }

const ConsoleBackend kHeadlessBackend{HeadlessPresent, HeadlessReadKey, HeadlessBeep, HeadlessPause,
                                      HeadlessKeysEnded};

}  // namespace

void StartHeadlessConsole() {
  headless = Headless{};
  ResetScreen();
  SetClock("", "");
  InstallConsoleBackend(&kHeadlessBackend);
}

void StopHeadlessConsole() { headless = Headless{}; }

void QueueText(std::string_view text) {
  for (char ch : text) headless.keys.push_back(CharacterKey(ch));
}

void QueueKey(Key key) { headless.keys.push_back(key); }

void QueueKeys(const std::vector<Key>& keys) {
  headless.keys.insert(headless.keys.end(), keys.begin(), keys.end());
}

size_t KeysLeft() { return headless.keys.size(); }

void SetKeyWaitObserver(std::function<void()> observer) { headless.observer = std::move(observer); }

void SetPresentObserver(std::function<void()> observer) {
  headless.presentObserver = std::move(observer);
}

std::string ScreenRowText(int row) {
  std::string text;
  for (int col = 1; col <= kScreenCols; ++col) text += static_cast<char>(CellAt(row, col).ch);
  return text;
}

unsigned char ScreenChar(int row, int col) { return CellAt(row, col).ch; }
unsigned char ScreenAttr(int row, int col) { return CellAt(row, col).attr; }

std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line = ScreenRowText(row);
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

// The reference follows the live list, which starting or stopping the console empties; copy it to
// keep the screens.
const std::vector<std::string>& ScreensAtKeyWaits() { return headless.screens; }

int BeepCount() { return headless.beeps; }
