#include "platform/windows/console_keys.h"

#include <algorithm>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/row_fit.h"

namespace {

constexpr char32_t kEsc = 0x1B;
// A held key repeats; more than this in one event is taken as this many.
constexpr WORD kMostRepeats = 32;
constexpr int kCellLines = 8;

// The keys with an extended code, as xterm sends them: "ESC [ n ~" for those with a number,
// "ESC [ X" (with "1 ; m" for the modifiers) for those with a letter. The terminal decoder
// turns both into the console's codes, with Shift, Ctrl and Alt, so that both systems give the
// same key.
struct NamedKey {
  WORD virtualKey;
  int number;   // 0: the letter form
  char letter;  // 0: the number form
};
constexpr NamedKey kNamedKeys[] = {
    {VK_UP, 0, 'A'},   {VK_DOWN, 0, 'B'}, {VK_RIGHT, 0, 'C'}, {VK_LEFT, 0, 'D'}, {VK_HOME, 0, 'H'},
    {VK_END, 0, 'F'},  {VK_F1, 0, 'P'},   {VK_F2, 0, 'Q'},    {VK_F3, 0, 'R'},   {VK_F4, 0, 'S'},
    {VK_INSERT, 2, 0}, {VK_DELETE, 3, 0}, {VK_PRIOR, 5, 0},   {VK_NEXT, 6, 0},   {VK_F5, 15, 0},
    {VK_F6, 17, 0},    {VK_F7, 18, 0},    {VK_F8, 19, 0},     {VK_F9, 20, 0},    {VK_F10, 21, 0},
    {VK_F11, 23, 0},   {VK_F12, 24, 0},
};

bool Pressed(DWORD state, DWORD keys) { return (state & keys) != 0; }

// xterm's modifier parameter: 1 plus 1 for Shift, 2 for Alt, 4 for Ctrl.
int ModifierParameter(DWORD state) {
  int parameter = 1;
  if (Pressed(state, SHIFT_PRESSED)) parameter += 1;
  if (Pressed(state, LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) parameter += 2;
  if (Pressed(state, LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) parameter += 4;
  return parameter;
}

std::u32string NamedKeySequence(const NamedKey& key, DWORD state) {
  const int modifier = ModifierParameter(state);
  std::string text = "\x1b[";
  if (key.number != 0) {
    text += std::to_string(key.number);
    if (modifier > 1) text += ";" + std::to_string(modifier);
    text += '~';
  } else {
    if (modifier > 1) text += "1;" + std::to_string(modifier);
    text += key.letter;
  }
  return std::u32string(text.begin(), text.end());
}

// What the terminal would have sent for the key; empty when it sends nothing the console knows.
std::u32string TerminalInput(const KEY_EVENT_RECORD& event) {
  const WORD virtualKey = event.wVirtualKeyCode;
  const DWORD state = event.dwControlKeyState;
  const char32_t ch = event.uChar.UnicodeChar;
  if (!event.bKeyDown) {
    // A character typed as Alt and its number on the keypad arrives when Alt is let go.
    if (virtualKey == VK_MENU && ch != 0) return std::u32string(1, ch);
    return {};
  }
  for (const NamedKey& key : kNamedKeys)
    if (key.virtualKey == virtualKey) return NamedKeySequence(key, state);
  // The console may give Escape no character.
  if (virtualKey == VK_ESCAPE) return std::u32string(1, kEsc);
  if (virtualKey == VK_TAB && Pressed(state, SHIFT_PRESSED)) return U"\x1b[Z";
  if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF)) return {};  // code page 437 is all in one unit
  // AltGr is Ctrl and the right Alt: its characters are the keyboard's own.
  const bool alt = Pressed(state, LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
  const bool ctrl = Pressed(state, LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
  // The terminal sends Alt with a key as ESC and the key, which the decoder takes for Escape
  // typed before it when the key is a control one; here Alt is known for what it is.
  if (alt && !ctrl) return {};
  return std::u32string(1, ch);
}

}  // namespace

void AppendConsoleKeys(const KEY_EVENT_RECORD& event, std::vector<Key>& keys) {
  const std::u32string input = TerminalInput(event);
  if (input.empty()) return;
  KeyDecoder decoder;
  std::vector<Key> decoded;
  for (const char32_t ch : input) FeedKeyInput(decoder, ch, decoded);
  EndKeyInputWait(decoder, decoded);
  const WORD repeats = std::clamp<WORD>(event.wRepeatCount, 1, kMostRepeats);
  for (WORD i = 0; i < repeats; ++i) keys.insert(keys.end(), decoded.begin(), decoded.end());
}

std::optional<Key> ConsoleMouseKey(const MOUSE_EVENT_RECORD& event, DWORD buttonsBefore,
                                   int rowLeftOut) {
  const int row = ScreenRowShownAt(event.dwMousePosition.Y, rowLeftOut) + 1;
  const int col = event.dwMousePosition.X + 1;
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return std::nullopt;
  const DWORD flags = event.dwEventFlags;
  if (flags == MOUSE_WHEELED) {
    // The wheel's turn is the high word of the button state, positive away from the player.
    const auto turn = static_cast<SHORT>(HIWORD(event.dwButtonState));
    if (turn == 0) return std::nullopt;
    return MouseKey(turn > 0 ? ScanCode::kMouseWheelUp : ScanCode::kMouseWheelDown, row, col);
  }
  // A button pressed or let go has no flags, the second press of a double click its own; the
  // first button is pressed when it is down now and was not before (a terminal reports each
  // press of a double click).
  const bool buttonEvent = flags == 0 || flags == DOUBLE_CLICK;
  const DWORD left = FROM_LEFT_1ST_BUTTON_PRESSED;
  const bool leftPressed =
      (event.dwButtonState & left) != 0 && ((buttonsBefore & left) == 0 || flags == DOUBLE_CLICK);
  if (buttonEvent && leftPressed) return MouseKey(ScanCode::kMouseClick, row, col);
  return std::nullopt;
}

WORD ConsoleAttribute(uint8_t attr, bool blinkHidden) {
  // The attribute byte's bits are the console's: blue, green, red, intensity of the foreground,
  // then blue, green, red of the background. The eighth is blink, never a bright background.
  const int background = (attr >> 4) & 7;
  const int foreground = blinkHidden && (attr & 0x80) ? background : attr & 15;
  return static_cast<WORD>((background << 4) | foreground);
}

DWORD CursorSizePercent(int cursorStartLine) {
  const int lines = kCellLines - std::clamp(cursorStartLine, 0, kCellLines - 1);
  return static_cast<DWORD>(lines * 100 / kCellLines);
}
