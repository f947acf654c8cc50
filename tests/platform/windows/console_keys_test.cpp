/*
 * Turns hand-built Win32 console records and attribute bytes into the program's own keys and
 * values, and compares them with tables of expected results; no console is opened. Key events pass
 * from KeyEvent through AppendConsoleKeys to text, so that ordinary and extended keys share one
 * table column and several keys from one event can be compared as a list. The attribute, cursor
 * and mouse tests call their conversion functions directly. Whatever a conversion needs from
 * earlier events, such as the buttons held before, is passed in by the table.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

// The defaults describe one plain press without modifiers. The record's virtual scan code stays
// zero, so expected keys can rest only on the virtual key, the character, the control state, the
// direction and the count.
KEY_EVENT_RECORD KeyEvent(WORD virtualKey, wchar_t ch, DWORD state = 0, BOOL down = TRUE,
                          WORD repeats = 1) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = down;
  event.wRepeatCount = repeats;
  event.wVirtualKeyCode = virtualKey;
  event.uChar.UnicodeChar = ch;
  event.dwControlKeyState = state;
  return event;
}

// The tables write a key as text: an ordinary key as its character, an extended key as code 0
// and its scan code.
std::string KeyText(Key key) {
  // The two forms differ in length, one char against two, so an extended key can never equal an
  // ordinary one. The zero is built with a count because a "\0" literal would convert to an empty
  // string.
  if (!IsExtendedKey(key)) return std::string(1, key.character);
  return std::string(1, '\0') + static_cast<char>(key.scan);
}
std::string Ext(ScanCode scan) { return KeyText(ExtendedKey(scan)); }
// For scan codes the tables give as numbers: Ext(141) is the two bytes 0 and 141.
std::string Ext(int scan) { return Ext(static_cast<ScanCode>(scan)); }

// AppendConsoleKeys adds to the caller's vector, so each event gets a fresh one and the size of
// the result is the number of keys that one event gave.
std::vector<std::string> Keys(const KEY_EVENT_RECORD& event) {
  std::vector<Key> keys;
  AppendConsoleKeys(event, keys);
  std::vector<std::string> texts;
  texts.reserve(keys.size());
  for (const Key key : keys) texts.push_back(KeyText(key));
  return texts;
}

using KeyList = std::vector<std::string>;
// Cannot be mistaken for a key, since KeyText gives at least one char, even for code 0.
const std::string kNone;

}  // namespace

// The codes are those the terminal decoder gives on Linux for the same keys.
TEST(ConsoleKeys, EventsBecomeTheConsolesCodes) {
  constexpr DWORD kShift = SHIFT_PRESSED;
  constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
  constexpr DWORD kRightCtrl = RIGHT_CTRL_PRESSED;
  constexpr DWORD kAlt = LEFT_ALT_PRESSED;
  // Windows reports AltGr as right Alt together with left Ctrl. The pair has to let a character
  // through, as in the "@" case, while either Alt alone suppresses it.
  constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
  struct Case {
    const char* name;
    KEY_EVENT_RECORD event;
    std::string key;  // kNone: no key at all
  };
  // Function keys count up from F1, so F5 is 59 + 4 = 63, but F11 starts again at 133. Characters
  // go from UTF-16 to code page 437: U+00E9 becomes 0x82 and U+00BD becomes 0xAB, while the euro
  // sign has no place there and gives nothing. A release gives no key, with one exception: letting
  // go of Alt (VK_MENU) delivers the character composed on the keypad.
  const Case cases[] = {
      {"up", KeyEvent(VK_UP, 0), Ext(ScanCode::kUp)},
      {"shift up", KeyEvent(VK_UP, 0, kShift), Ext(ScanCode::kUp)},
      {"ctrl up", KeyEvent(VK_UP, 0, kCtrl), Ext(141)},
      {"alt up", KeyEvent(VK_UP, 0, kAlt), Ext(152)},
      {"down", KeyEvent(VK_DOWN, 0), Ext(ScanCode::kDown)},
      {"ctrl left", KeyEvent(VK_LEFT, 0, kRightCtrl), Ext(ScanCode::kCtrlLeft)},
      {"ctrl right", KeyEvent(VK_RIGHT, 0, kCtrl), Ext(ScanCode::kCtrlRight)},
      {"home", KeyEvent(VK_HOME, 0), Ext(ScanCode::kHome)},
      {"end", KeyEvent(VK_END, 0), Ext(ScanCode::kEnd)},
      {"ctrl end", KeyEvent(VK_END, 0, kCtrl), Ext(ScanCode::kCtrlEnd)},
      {"insert", KeyEvent(VK_INSERT, 0), Ext(ScanCode::kInsert)},
      {"delete", KeyEvent(VK_DELETE, 0), Ext(ScanCode::kDelete)},
      {"page up", KeyEvent(VK_PRIOR, 0), Ext(ScanCode::kPageUp)},
      {"ctrl page up", KeyEvent(VK_PRIOR, 0, kCtrl), Ext(ScanCode::kCtrlPageUp)},
      {"ctrl page down", KeyEvent(VK_NEXT, 0, kCtrl), Ext(ScanCode::kCtrlPageDown)},
      {"F1", KeyEvent(VK_F1, 0), Ext(59)},
      {"shift F1", KeyEvent(VK_F1, 0, kShift), Ext(84)},
      {"F5", KeyEvent(VK_F5, 0), Ext(63)},
      {"ctrl F10", KeyEvent(VK_F10, 0, kCtrl), Ext(103)},
      {"F11", KeyEvent(VK_F11, 0), Ext(133)},
      {"alt F12", KeyEvent(VK_F12, 0, kAlt), Ext(140)},
      {"shift tab", KeyEvent(VK_TAB, L'\t', kShift), Ext(15)},
      {"tab", KeyEvent(VK_TAB, L'\t'), KeyText(kKeyTab)},
      {"enter", KeyEvent(VK_RETURN, L'\r'), KeyText(kKeyEnter)},
      {"ctrl enter", KeyEvent(VK_RETURN, L'\n', kCtrl), KeyText(kKeyEnter)},
      {"backspace", KeyEvent(VK_BACK, L'\b'), KeyText(kKeyBackspace)},
      {"ctrl backspace", KeyEvent(VK_BACK, 127, kCtrl), KeyText(kKeyBackspace)},
      {"escape without a character", KeyEvent(VK_ESCAPE, 0), KeyText(kKeyEscape)},
      {"escape", KeyEvent(VK_ESCAPE, 27), KeyText(kKeyEscape)},
      {"letter", KeyEvent('A', L'a'), "a"},
      {"capital", KeyEvent('A', L'A', kShift), "A"},
      {"ctrl C is a key", KeyEvent('C', 3, kCtrl), "\x03"},
      {"alt letter", KeyEvent('X', L'x', kAlt), kNone},
      {"alt enter, not escape and enter", KeyEvent(VK_RETURN, L'\r', kAlt), kNone},
      {"alt backspace", KeyEvent(VK_BACK, L'\b', RIGHT_ALT_PRESSED), kNone},
      {"altgr character", KeyEvent('Q', L'@', kAltGr), "@"},
      {"e acute", KeyEvent(0, 0x00E9), "\x82"},
      {"one half", KeyEvent(0, 0x00BD), "\xAB"},
      {"euro, not in the set", KeyEvent('E', 0x20AC, kAltGr), kNone},
      {"key let go", KeyEvent('A', L'a', 0, FALSE), kNone},
      {"shift alone", KeyEvent(VK_SHIFT, 0, kShift), kNone},
      {"alt and keypad number, given when alt is let go", KeyEvent(VK_MENU, 0x00E9, 0, FALSE),
       "\x82"},
      {"half a surrogate pair", KeyEvent(0, 0xD83D), kNone},
  };
  for (const Case& c : cases) {
    // An empty text must become an empty list. KeyList{""} would hold one element and could not
    // equal the result of an event that gives no key.
    const KeyList expected = c.key.empty() ? KeyList{} : KeyList{c.key};
    EXPECT_EQ(Keys(c.event), expected) << c.name;
  }
}

// One record can stand for several presses through its repeat count. A count of 0 still gives one
// key, and 60000 is cut to 32, so a single event cannot flood the key queue.
TEST(ConsoleKeys, HeldKeyRepeatsWithinBounds) {
  EXPECT_EQ(Keys(KeyEvent('X', L'x', 0, TRUE, 3)), (KeyList{"x", "x", "x"}));
  EXPECT_EQ(Keys(KeyEvent(VK_DOWN, 0, 0, TRUE, 2)),
            (KeyList{Ext(ScanCode::kDown), Ext(ScanCode::kDown)}));
  EXPECT_EQ(Keys(KeyEvent('X', L'x', 0, TRUE, 0)), (KeyList{"x"}));
  EXPECT_EQ(Keys(KeyEvent('X', L'x', 0, TRUE, 60000)).size(), 32u);
}

TEST(ConsoleAttributes, AttributeByteIsTheConsolesWithBlinkBlinking) {
  struct Case {
    uint8_t attr;
    bool blinkHidden;
    WORD expected;
  };
  // The low four bits are the character's colour, bits 4 to 6 the background and bit 7 the blink.
  // For 0x9F the shown half drops bit 7 and gives 0x1F; the hidden half copies background 1 over
  // the character and gives 0x11. 0x4E has no blink bit, so the hidden half leaves it alone.
  const Case cases[] = {
      {0x07, false, 0x07},
      {0x1F, false, 0x1F},
      {0x4E, true, 0x4E},
      // The blink bit is never a bright background.
      {0x9F, false, 0x1F},
      {0xF0, false, 0x70},
      // Hidden half of the blink: the character in the background's colour.
      {0x9F, true, 0x11},
      {0xCE, true, 0x44},
      {0x8F, true, 0x00},
  };
  // The cast to int matters for the failure text: a stream prints a uint8_t as a character, not as
  // a number.
  for (const Case& c : cases)
    EXPECT_EQ(ConsoleAttribute(c.attr, c.blinkHidden), c.expected)
        << std::hex << int{c.attr} << " hidden " << c.blinkHidden;
}

TEST(ConsoleAttributes, CursorHeightFollowsItsFirstLine) {
  const std::pair<int, DWORD> cases[] = {{6, 25}, {4, 50}, {0, 100}, {7, 12}, {-3, 100}, {12, 12}};
  for (const auto& [startLine, percent] : cases)
    EXPECT_EQ(CursorSizePercent(startLine), percent) << startLine;
}

TEST(ConsoleMouse, PressesAndTheWheelAreTheTerminalsMouseKeys) {
  constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
  constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;
  constexpr DWORD kWheelAway = static_cast<DWORD>(120) << 16;
  // The wheel's turn is a signed number in the high word of the button state. Here -120 becomes
  // 0xFF88 and then 0xFF880000, which must be read back as signed to tell the direction.
  constexpr DWORD kWheelTowards = static_cast<DWORD>(static_cast<WORD>(-120)) << 16;
  const std::optional<Key> none;
  struct Case {
    const char* name;
    SHORT x, y;
    // A mouse record says only which buttons are down now. A press shows as a bit set in buttons
    // and clear in buttonsBefore; a double click counts although the bit was set before.
    DWORD buttons, buttonsBefore, flags;
    // The screen row, counted from 0, that a shorter window does not show, or -1 when every row is
    // shown.
    int rowLeftOut;
    std::optional<Key> expected;
  };
  // Console positions are x then y from 0, while MouseKey takes row then column from 1, so (79,
  // 24) becomes row 25, column 80. With row 10 left out, window row 10 shows screen row 11, which
  // is 12 counted from 1; window row 5 lies above the gap and stays 6.
  const Case cases[] = {
      {"left press", 0, 0, kLeft, 0, 0, -1, MouseKey(ScanCode::kMouseClick, 1, 1)},
      {"far corner", 79, 24, kLeft, 0, 0, -1, MouseKey(ScanCode::kMouseClick, 25, 80)},
      {"double click", 9, 4, kLeft, kLeft, DOUBLE_CLICK, -1,
       MouseKey(ScanCode::kMouseClick, 5, 10)},
      {"release", 9, 4, 0, kLeft, 0, -1, none},
      {"right press", 9, 4, kRight, 0, 0, -1, none},
      {"right let go, left held", 9, 4, kLeft, kLeft | kRight, 0, -1, none},
      {"move while held", 9, 4, kLeft, kLeft, MOUSE_MOVED, -1, none},
      {"off the screen", 80, 4, kLeft, 0, 0, -1, none},
      {"below the screen", 5, 25, kLeft, 0, 0, -1, none},
      {"wheel away", 3, 7, kWheelAway, 0, MOUSE_WHEELED, -1,
       MouseKey(ScanCode::kMouseWheelUp, 8, 4)},
      {"wheel towards", 3, 7, kWheelTowards, 0, MOUSE_WHEELED, -1,
       MouseKey(ScanCode::kMouseWheelDown, 8, 4)},
      {"sideways wheel", 3, 7, kWheelAway, 0, MOUSE_HWHEELED, -1, none},
      // A window of 24 rows: the rows under the one left out show the screen's next row.
      {"above the row left out", 2, 5, kLeft, 0, 0, 10, MouseKey(ScanCode::kMouseClick, 6, 3)},
      {"under the row left out", 2, 10, kLeft, 0, 0, 10, MouseKey(ScanCode::kMouseClick, 12, 3)},
      {"last row of 24", 2, 23, kLeft, 0, 0, 0, MouseKey(ScanCode::kMouseClick, 25, 3)},
  };
  for (const Case& c : cases) {
    MOUSE_EVENT_RECORD event{};
    event.dwMousePosition = COORD{c.x, c.y};
    event.dwButtonState = c.buttons;
    event.dwEventFlags = c.flags;
    EXPECT_EQ(ConsoleMouseKey(event, c.buttonsBefore, c.rowLeftOut), c.expected) << c.name;
  }
}
