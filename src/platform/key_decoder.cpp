#include "platform/key_decoder.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace {

constexpr char32_t kEsc = 0x1B;
// A sequence longer than this without its final character is noise and is dropped.
constexpr size_t kLongestSequence = 32;

// The keys with an extended code, and their scan codes plain and with Shift, Ctrl and Alt as
// the PC keyboard gives them.
struct ScanCodes {
  int plain;
  int shift;
  int ctrl;
  int alt;
};
// clang-format off: the keys and their scan codes, a table each
enum NamedKey {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPgUp,
  kPgDn,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kNoKey
};
constexpr ScanCodes kScanCodes[] = {
    {72, 72, 141, 152},   {80, 80, 145, 160},   {77, 77, 116, 157}, {75, 75, 115, 155},
    {71, 71, 119, 151},   {79, 79, 117, 159},   {82, 82, 146, 162}, {83, 83, 147, 163},
    {73, 73, 132, 153},   {81, 81, 118, 161},   {59, 84, 94, 104},  {60, 85, 95, 105},
    {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},  {64, 89, 99, 109},
    {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
};
// clang-format on

// Modifier bits as xterm numbers them in "ESC [ 1 ; m X" (m - 1): 1 Shift, 2 Alt, 4 Ctrl,
// 8 Meta (taken as Alt).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

Key Scanned(int scanCode) { return ExtendedKey(static_cast<ScanCode>(scanCode)); }

// No key (IsNoKey) when the key is not one the console knows.
Key NamedKeyCode(NamedKey key, int modifiers) {
  if (key == kNoKey) return {};
  const ScanCodes& codes = kScanCodes[key];
  if (modifiers & kCtrl) return Scanned(codes.ctrl);
  if (modifiers & (kAlt | kMeta)) return Scanned(codes.alt);
  if (modifiers & kShift) return Scanned(codes.shift);
  return Scanned(codes.plain);
}

Key TypedCharacterKey(char32_t ch) {
  if (ch == '\n' || ch == '\r') return kKeyEnter;
  if (ch == 127 || ch == 8) return kKeyBackspace;
  if (ch == 0) return {};
  if (ch < 128) return CharacterKey(static_cast<char>(ch));
  const int byte = UnicodeToCp437(ch);
  return byte >= 128 ? CharacterKey(static_cast<char>(byte)) : Key{};
}

// "ESC [ n ~" and rxvt's "ESC [ n ^" / "$" / "@".
NamedKey TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4:
    case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return kNoKey;
  }
}

// The final letter of "ESC [ X", "ESC [ 1 ; m X" and "ESC O X".
NamedKey LetterKey(char32_t final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return kNoKey;
  }
}

// The numeric keypad in application mode ("ESC O p" is 0 ... "ESC O y" is 9).
Key KeypadKey(char32_t final) {
  if (final >= 'p' && final <= 'y') return CharacterKey(static_cast<char>('0' + (final - 'p')));
  switch (final) {
    case 'M': return kKeyEnter;
    case 'j': return CharacterKey('*');
    case 'k': return CharacterKey('+');
    case 'l': return CharacterKey(',');
    case 'm': return CharacterKey('-');
    case 'n': return CharacterKey('.');
    case 'o': return CharacterKey('/');
    case 'X': return CharacterKey('=');
    default: return {};
  }
}

struct Parameters {
  bool valid = true;  // only digits and semicolons
  int first = 0;      // 0 when absent
  int modifier = 1;   // the second number, 1 when absent
  int count = 0;
};

Parameters ReadParameters(std::u32string_view text) {
  Parameters result;
  int value = 0;
  bool any = false;
  int index = 0;
  auto store = [&] {
    if (index == 0) result.first = any ? value : 0;
    if (index == 1) result.modifier = any ? value : 1;
    ++index;
    value = 0;
    any = false;
  };
  for (char32_t ch : text) {
    if (ch >= '0' && ch <= '9') {
      if (value < 10000) value = value * 10 + static_cast<int>(ch - '0');
      any = true;
    } else if (ch == ';') {
      store();
    } else {
      result.valid = false;
    }
  }
  if (!text.empty()) store();
  result.count = index;
  return result;
}

int ModifierBits(int modifierParameter) {
  return modifierParameter >= 2 && modifierParameter <= 16 ? modifierParameter - 1 : 0;
}

// xterm's SGR mouse report "ESC [ < button ; column ; row M" (m for a release): a press of
// the first button and the wheel, each with its cell; releases, drags, the other buttons and
// cells off the 80 x 25 screen are no key.
Key MouseReportKey(std::u32string_view parameters, char32_t final) {
  int values[3] = {0, 0, 0};
  int index = 0;
  for (char32_t ch : parameters.substr(1)) {
    if (ch == ';') {
      if (++index > 2) return {};
    } else if (ch >= '0' && ch <= '9') {
      if (values[index] < 10000) values[index] = values[index] * 10 + static_cast<int>(ch - '0');
    } else {
      return {};
    }
  }
  const int button = values[0];
  const int col = values[1];
  const int row = values[2];
  if (index != 2 || final != 'M' || row < 1 || row > 25 || col < 1 || col > 80) return {};
  // The low bits name the button; 4, 8 and 16 are Shift, Meta and Ctrl, 32 a drag.
  switch (button & ~(4 | 8 | 16)) {
    case 0: return MouseKey(ScanCode::kMouseClick, row, col);
    case 64: return MouseKey(ScanCode::kMouseWheelUp, row, col);
    case 65: return MouseKey(ScanCode::kMouseWheelDown, row, col);
    default: return {};
  }
}

// What a whole CSI (introducer '[') or SS3 (introducer 'O') sequence means; empty when it is
// not a key the console knows.
Key SequenceKey(char32_t introducer, std::u32string_view parameters, char32_t final) {
  if (introducer == '[' && !parameters.empty() && parameters[0] == '<') {
    return MouseReportKey(parameters, final);
  }
  const Parameters p = ReadParameters(parameters);
  if (!p.valid) return {};
  int modifiers = ModifierBits(p.modifier);
  if (introducer == 'O' && p.count == 0) {
    if (final >= 'a' && final <= 'd') return NamedKeyCode(LetterKey(final - 'a' + 'A'), kCtrl);
    const Key keypad = KeypadKey(final);
    if (!IsNoKey(keypad)) return keypad;
  }
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (introducer != '[') return {};
    if (final == '^') modifiers |= kCtrl;
    if (final == '$') modifiers |= kShift;
    if (final == '@') modifiers |= kCtrl | kShift;
    return NamedKeyCode(TildeKey(p.first), modifiers);
  }
  // Older forms put the modifier alone: "ESC [ 5 D", "ESC O 5 P".
  if (p.count == 1 && p.first > 1) {
    modifiers = ModifierBits(p.first);
  } else if (p.count > 0 && p.first != 1) {
    return {};
  }
  if (introducer == '[' && final == 'Z' && p.count == 0) return ExtendedKey(ScanCode::kShiftTab);
  if (introducer == '[' && final >= 'a' && final <= 'd' && p.count == 0)
    return NamedKeyCode(LetterKey(final - 'a' + 'A'), kShift);  // rxvt's Shift-arrows
  return NamedKeyCode(LetterKey(final), modifiers);
}

struct Parsed {
  bool complete = false;  // false: the text is the start of something longer
  size_t length = 0;      // characters taken
  Key key;                // no key: taken without one
};

Parsed NeedMore() { return Parsed{}; }
Parsed Taken(size_t length, Key key = {}) { return Parsed{true, length, key}; }

bool IsParameter(char32_t ch) { return ch >= 0x30 && ch <= 0x3F; }
bool IsIntermediate(char32_t ch) { return ch >= 0x20 && ch <= 0x2F; }
bool IsFinal(char32_t ch) { return ch >= 0x40 && ch <= 0x7E; }
bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

// text starts with ESC and an introducer ('[' or 'O').
Parsed ParseSequence(std::u32string_view text, bool ended) {
  const char32_t introducer = text[1];
  if (introducer == '[' && text.size() >= 3 && text[2] == '[') {
    // The linux console's F1 to F5: "ESC [ [ A" ... "ESC [ [ E".
    if (text.size() == 3) return ended ? Taken(3) : NeedMore();
    const char32_t letter = text[3];
    if (letter >= 'A' && letter <= 'E')
      return Taken(4, NamedKeyCode(static_cast<NamedKey>(kF1 + (letter - 'A')), 0));
    return IsFinal(letter) ? Taken(4) : Taken(3);
  }
  size_t at = 2;
  while (at < text.size() && IsParameter(text[at])) ++at;
  const size_t parametersEnd = at;
  // rxvt ends its Shift forms with '$', which is otherwise an intermediate character.
  if (at < text.size() && text[at] == '$' && introducer == '[')
    return Taken(at + 1, SequenceKey(introducer, text.substr(2, parametersEnd - 2), '$'));
  while (at < text.size() && IsIntermediate(text[at])) ++at;
  if (at == text.size()) {
    if (ended || text.size() >= kLongestSequence) return Taken(text.size());
    return NeedMore();
  }
  const char32_t final = text[at];
  // A character that cannot belong to a sequence ends it early; it is read on its own.
  if (!IsFinal(final)) return Taken(at);
  if (at != parametersEnd) return Taken(at + 1);  // intermediates: nothing the keyboard sends
  return Taken(at + 1, SequenceKey(introducer, text.substr(2, parametersEnd - 2), final));
}

// text starts with ESC.
Parsed ParseEscape(std::u32string_view text, bool ended) {
  if (text.size() == 1) return ended ? Taken(1, kKeyEscape) : NeedMore();
  const char32_t next = text[1];
  if (next == kEsc) {
    // rxvt sends Alt with a key as ESC before the key's own sequence; otherwise the first of
    // two Escapes pressed in quick succession.
    if (text.size() == 2) return ended ? Taken(1, kKeyEscape) : NeedMore();
    if (text[2] != '[' && text[2] != 'O') return Taken(1, kKeyEscape);
    Parsed inner = ParseSequence(text.substr(1), ended);
    if (!inner.complete) return inner;
    return Taken(inner.length + 1);  // an Alt key: nothing the console uses
  }
  if (next == '[' || next == 'O') {
    if (text.size() == 2) return ended ? Taken(2) : NeedMore();
    return ParseSequence(text, ended);
  }
  // Alt with Enter, Tab or Backspace means nothing to the console, but Escape typed just
  // before one of them (typed ahead, or bunched by a slow link) must not be lost: two keys.
  if (IsControl(next)) return Taken(1, kKeyEscape);
  // ESC and one more character is Alt with that key: taken whole, no key.
  return Taken(2);
}

void Drain(KeyDecoder& decoder, std::vector<Key>& keys, bool ended) {
  std::u32string& pending = decoder.pending;
  while (!pending.empty()) {
    if (pending[0] != kEsc) {
      const Key key = TypedCharacterKey(pending[0]);
      if (!IsNoKey(key)) keys.push_back(key);
      pending.erase(0, 1);
      continue;
    }
    const Parsed parsed = ParseEscape(pending, ended);
    if (!parsed.complete) return;
    if (!IsNoKey(parsed.key)) keys.push_back(parsed.key);
    pending.erase(0, parsed.length);
  }
}

}  // namespace

void FeedKeyInput(KeyDecoder& decoder, char32_t ch, std::vector<Key>& keys) {
  if (decoder.pending.empty() && ch != kEsc) {
    const Key key = TypedCharacterKey(ch);
    if (!IsNoKey(key)) keys.push_back(key);
    return;
  }
  decoder.pending += ch;
  Drain(decoder, keys, false);
}

int LoneEscapeDelay(const char* setting) {
  if (setting == nullptr) return kLoneEscapeDelayMs;
  const std::string_view text(setting);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 5000)
    return kLoneEscapeDelayMs;
  return value;
}

int KeyInputDelay(const KeyDecoder& decoder) {
  const std::u32string& pending = decoder.pending;
  if (pending.empty()) return 0;
  const bool onlyEscapes = pending.find_first_not_of(kEsc) == std::u32string::npos;
  return onlyEscapes ? decoder.loneEscapeDelayMs : kSequenceDelayMs;
}

void EndKeyInputWait(KeyDecoder& decoder, std::vector<Key>& keys) { Drain(decoder, keys, true); }
