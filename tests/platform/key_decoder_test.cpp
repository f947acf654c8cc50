#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

// The tables write a key as text: an ordinary key as its character, an extended key as code 0
// and its scan code.
std::string KeyText(Key key) {
  if (!IsExtendedKey(key)) return std::string(1, key.character);
  return std::string(1, '\0') + static_cast<char>(key.scan);
}
std::vector<std::string> KeyTexts(const std::vector<Key>& keys) {
  std::vector<std::string> texts;
  texts.reserve(keys.size());
  for (const Key key : keys) texts.push_back(KeyText(key));
  return texts;
}

const std::string kEnter = KeyText(kKeyEnter);
const std::string kBackspace = KeyText(kKeyBackspace);
const std::string kEscape = KeyText(kKeyEscape);

std::string Ext(int scan) { return KeyText(ExtendedKey(static_cast<ScanCode>(scan))); }
std::string Ext(ScanCode scan) { return KeyText(ExtendedKey(scan)); }

// Feeds the pieces one after another, as separate reads with no pause long enough to end the
// wait between them, then lets the wait end.
std::vector<std::string> Decode(const std::vector<std::u32string>& pieces) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const std::u32string& piece : pieces)
    for (char32_t ch : piece) FeedKeyInput(decoder, ch, keys);
  EndKeyInputWait(decoder, keys);
  EXPECT_EQ(KeyInputDelay(decoder), 0);
  return KeyTexts(keys);
}

std::string Show(const std::u32string& text) {
  std::string shown;
  for (char32_t ch : text) {
    if (ch == 0x1B) {
      shown += "ESC ";
    } else if (ch < 0x20 || ch > 0x7E) {
      shown += "<" + std::to_string(static_cast<unsigned>(ch)) + "> ";
    } else {
      shown += static_cast<char>(ch);
      shown += ' ';
    }
  }
  return shown;
}

TEST(KeyDecoder, TerminalSequencesBecomeConsoleKeys) {
  struct Case {
    std::u32string bytes;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      // ordinary characters
      {U"a", {"a"}},
      {U"7", {"7"}},
      {U"\r", {kEnter}},
      {U"\n", {kEnter}},
      {U"\x7f", {kBackspace}},
      {U"\b", {kBackspace}},
      {U"\t", {"\t"}},
      {U"\x03", {"\x03"}},  // Ctrl-C, Ctrl-Q, Ctrl-S and Ctrl-V are keys
      {U"\x11", {"\x11"}},
      {U"\x13", {"\x13"}},
      {U"\x16", {"\x16"}},
      {U"\u00e9", {"\x82"}},  // é typed on a UTF-8 keyboard
      {U"\u00bd", {"\xAB"}},  // ½
      {U"\u20ac", {}},        // no such character in the PC set
      {U"abc", {"a", "b", "c"}},
      // arrows: normal and application cursor mode
      {U"\x1b[A", {Ext(72)}},
      {U"\x1b[B", {Ext(80)}},
      {U"\x1b[C", {Ext(77)}},
      {U"\x1b[D", {Ext(75)}},
      {U"\x1bOA", {Ext(72)}},
      {U"\x1bOD", {Ext(75)}},
      // Home and End in every common form
      {U"\x1b[1~", {Ext(71)}},
      {U"\x1b[4~", {Ext(79)}},
      {U"\x1b[7~", {Ext(71)}},
      {U"\x1b[8~", {Ext(79)}},
      {U"\x1b[H", {Ext(71)}},
      {U"\x1b[F", {Ext(79)}},
      {U"\x1bOH", {Ext(71)}},
      {U"\x1bOF", {Ext(79)}},
      // Insert, Delete, PgUp, PgDn
      {U"\x1b[2~", {Ext(82)}},
      {U"\x1b[3~", {Ext(83)}},
      {U"\x1b[5~", {Ext(73)}},
      {U"\x1b[6~", {Ext(81)}},
      // the field editor's Ctrl keys: xterm, older xterm, rxvt
      {U"\x1b[1;5D", {Ext(ScanCode::kCtrlLeft)}},
      {U"\x1b[1;5C", {Ext(ScanCode::kCtrlRight)}},
      {U"\x1b[1;5F", {Ext(ScanCode::kCtrlEnd)}},
      {U"\x1b[5D", {Ext(ScanCode::kCtrlLeft)}},
      {U"\x1bOd", {Ext(ScanCode::kCtrlLeft)}},
      {U"\x1bOc", {Ext(ScanCode::kCtrlRight)}},
      {U"\x1b[8^", {Ext(ScanCode::kCtrlEnd)}},
      {U"\x1b[4;5~", {Ext(ScanCode::kCtrlEnd)}},
      {U"\x1b[5;5~", {Ext(ScanCode::kCtrlPageUp)}},
      {U"\x1b[6^", {Ext(ScanCode::kCtrlPageDown)}},
      // Shift gives the plain key, Alt the PC's Alt codes
      {U"\x1b[1;2A", {Ext(72)}},
      {U"\x1b[a", {Ext(72)}},
      {U"\x1b[2$", {Ext(82)}},
      {U"\x1b[1;3D", {Ext(155)}},
      {U"\x1b[3;3~", {Ext(163)}},
      // function keys: xterm, rxvt, the linux console, with modifiers
      {U"\x1bOP", {Ext(59)}},
      {U"\x1bOS", {Ext(62)}},
      {U"\x1b[11~", {Ext(59)}},
      {U"\x1b[15~", {Ext(63)}},
      {U"\x1b[17~", {Ext(64)}},
      {U"\x1b[21~", {Ext(68)}},
      {U"\x1b[[A", {Ext(59)}},
      {U"\x1b[[E", {Ext(63)}},
      {U"\x1b[1;5P", {Ext(94)}},
      {U"\x1b[15;2~", {Ext(88)}},
      {U"\x1b[Z", {Ext(15)}},
      // the keypad in application mode
      {U"\x1bOM", {kEnter}},
      {U"\x1bOp", {"0"}},
      {U"\x1bOy", {"9"}},
      {U"\x1bOk", {"+"}},
      // a lone Escape, Escapes in quick succession, Escape just before a control key
      {U"\x1b", {kEscape}},
      {U"\x1b\x1b", {kEscape, kEscape}},
      {U"\x1b\x1b\x1b\x1b\x1b\x1b", {kEscape, kEscape, kEscape, kEscape, kEscape, kEscape}},
      {U"\x1b\r", {kEscape, kEnter}},
      {U"\x1b\n", {kEscape, kEnter}},
      {U"\x1b\t", {kEscape, "\t"}},
      {U"\x1b\x7f", {kEscape, kBackspace}},
      {U"\x1b\b", {kEscape, kBackspace}},
      {U"\x1b\x03", {kEscape, "\x03"}},
      {U"\x1b\x1b\r", {kEscape, kEscape, kEnter}},
      {U"\x1b\r\x1b\r", {kEscape, kEnter, kEscape, kEnter}},
      {U"\x1b\u0085", {kEscape}},  // a control of the upper half: no key of its own
      {U"\x1b\u00e9", {}},         // Alt with a printable character of the upper half
      // Alt with a key, and sequences of no key: taken whole, nothing left over
      {U"\x1b"
       U"d",
       {}},
      {U"\x1b"
       U"D",
       {}},
      {U"\x1b"
       U"d"
       U"x",
       {"x"}},
      {U"\x1b\x1b[A", {}},  // rxvt's Alt-Up
      {U"\x1b\x1b"
       U"d",
       {kEscape}},
      {U"\x1b[", {}},
      {U"\x1bO", {}},
      {U"\x1b[E", {}},      // keypad 5
      {U"\x1b[99~", {}},    // no such key
      {U"\x1b[?1;2c", {}},  // a terminal's answer, not a key
      {U"\x1b[200~", {}},
      {U"\x1b[1;5", {}},        // cut short
      {U"\x1b[12 q", {}},       // intermediate characters
      {U"\x1b[1\r", {kEnter}},  // a control character ends a broken sequence and counts
      {U"\x1b[[Z", {}},
      // several keys in one read
      {U"\x1b[1~x\x1b[4~\r", {Ext(71), "x", Ext(79), kEnter}},
      {U"\x1bOA\x1bOB", {Ext(72), Ext(80)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode({c.bytes}), c.keys) << Show(c.bytes);
}

TEST(KeyDecoder, ASequenceSplitOverTwoReadsIsStillOneKey) {
  struct Case {
    std::u32string first;
    std::u32string second;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {U"\x1b", U"[1~", {Ext(71)}},
      {U"\x1b[", U"4~", {Ext(79)}},
      {U"\x1b[1;", U"5D", {Ext(ScanCode::kCtrlLeft)}},
      {U"\x1bO", U"A", {Ext(72)}},
      {U"\x1b[[", U"B", {Ext(60)}},
      {U"\x1b", U"d", {}},
      {U"\x1b", U"\r", {kEscape, kEnter}},
      {U"x\x1b[", U"3~y", {"x", Ext(83), "y"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode({c.first, c.second}), c.keys) << Show(c.first) << "| " << Show(c.second);
}

TEST(KeyDecoder, TheLoneEscapesWaitComesFromEscdelayWhenItIsANumber) {
  const struct {
    const char* setting;
    int delay;
  } cases[] = {{nullptr, kLoneEscapeDelayMs},
               {"", kLoneEscapeDelayMs},
               {"300", 300},
               {"1", 1},
               {"5000", 5000},
               {"0", kLoneEscapeDelayMs},
               {"5001", kLoneEscapeDelayMs},
               {"-5", kLoneEscapeDelayMs},
               {"100ms", kLoneEscapeDelayMs}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoneEscapeDelay(c.setting), c.delay) << (c.setting ? c.setting : "(unset)");
  }
  KeyDecoder decoder;
  decoder.loneEscapeDelayMs = 300;
  std::vector<Key> keys;
  FeedKeyInput(decoder, 0x1B, keys);
  EXPECT_EQ(KeyInputDelay(decoder), 300);
}

TEST(KeyDecoder, OnlyALoneEscapeWaitsTheShortDelay) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  EXPECT_EQ(KeyInputDelay(decoder), 0);
  FeedKeyInput(decoder, 0x1B, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(KeyInputDelay(decoder), kLoneEscapeDelayMs);
  FeedKeyInput(decoder, '[', keys);
  EXPECT_EQ(KeyInputDelay(decoder), kSequenceDelayMs);
  FeedKeyInput(decoder, '2', keys);
  EXPECT_TRUE(keys.empty());
  FeedKeyInput(decoder, '~', keys);
  EXPECT_EQ(KeyTexts(keys), std::vector<std::string>{Ext(82)});
  EXPECT_EQ(KeyInputDelay(decoder), 0);

  // The wait ends on an unfinished sequence: dropped, and what comes later is read afresh.
  keys.clear();
  for (char32_t ch : U"\x1b[1") {
    if (ch != 0) FeedKeyInput(decoder, ch, keys);
  }
  EndKeyInputWait(decoder, keys);
  EXPECT_TRUE(keys.empty());
  FeedKeyInput(decoder, 'q', keys);
  EXPECT_EQ(KeyTexts(keys), std::vector<std::string>{"q"});
}

}  // namespace

namespace {

std::vector<Key> DecodeKeys(const std::u32string& text) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (char32_t ch : text) FeedKeyInput(decoder, ch, keys);
  EndKeyInputWait(decoder, keys);
  return keys;
}

TEST(KeyDecoder, SgrMouseReportsBecomeMouseKeysWithTheirCell) {
  struct Case {
    std::u32string report;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {U"\x1b[<0;30;13M", {MouseKey(ScanCode::kMouseClick, 13, 30)}},
      {U"\x1b[<0;30;13m", {}},                                     // the release
      {U"\x1b[<4;1;1M", {MouseKey(ScanCode::kMouseClick, 1, 1)}},  // with Shift held
      {U"\x1b[<64;80;25M", {MouseKey(ScanCode::kMouseWheelUp, 25, 80)}},
      {U"\x1b[<65;2;3M", {MouseKey(ScanCode::kMouseWheelDown, 3, 2)}},
      {U"\x1b[<2;30;13M", {}},   // the right button
      {U"\x1b[<32;30;13M", {}},  // a drag
      {U"\x1b[<0;81;13M", {}},   // off the 80 columns
      {U"\x1b[<0;30;26M", {}},   // below the 25 rows
      {U"\x1b[<0;30M", {}},      // a cell without its row
      {U"\x1b[<0;30;13;1M", {}},
      // What follows a report is read as it is.
      {U"\x1b[<0;5;6MN", {MouseKey(ScanCode::kMouseClick, 6, 5), CharacterKey('N')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report.begin() + 1, c.report.end()));
    EXPECT_EQ(DecodeKeys(c.report), c.keys);
  }
}

}  // namespace
