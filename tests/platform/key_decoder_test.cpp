#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/keys.h"

TEST(KeyDecoder, CursesKeysBecomeConsoleKeys) {
  ExtraKeyCodes extras;
  extras.ctrlLeft = 545;
  extras.ctrlRight = 560;
  extras.ctrlEnd = 530;
  struct Case {
    bool functionKey;
    uint32_t code;
    std::string key;
  };
  const std::string enter(1, kKeyEnter), backspace(1, kKeyBackspace);
  const Case cases[] = {
      {false, 'a', "a"},
      {false, '7', "7"},
      {false, '\r', enter},
      {false, '\n', enter},
      {true, KEY_ENTER, enter},
      {false, 127, backspace},
      {false, 8, backspace},
      {true, KEY_BACKSPACE, backspace},
      {false, 9, "\t"},
      {false, 27, "\x1b"},
      {false, 3, "\x03"},   // Ctrl-C is a key
      {false, 17, "\x11"},  // Ctrl-Q
      {false, 19, "\x13"},  // Ctrl-S
      {false, 22, "\x16"},  // Ctrl-V
      {false, 0x00E9, "\x82"},  // é typed on a UTF-8 keyboard
      {false, 0x00BD, "\xAB"},  // ½
      {false, 0x20AC, ""},      // no such character
      {false, 0, ""},
      {true, KEY_UP, ExtendedKey(kScanUp)},
      {true, KEY_DOWN, ExtendedKey(kScanDown)},
      {true, KEY_LEFT, ExtendedKey(kScanLeft)},
      {true, KEY_RIGHT, ExtendedKey(kScanRight)},
      {true, KEY_HOME, ExtendedKey(kScanHome)},
      {true, KEY_END, ExtendedKey(kScanEnd)},
      {true, KEY_PPAGE, ExtendedKey(kScanPgUp)},
      {true, KEY_NPAGE, ExtendedKey(kScanPgDn)},
      {true, KEY_IC, ExtendedKey(kScanInsert)},
      {true, KEY_DC, ExtendedKey(kScanDelete)},
      {true, KEY_A1, ExtendedKey(kScanHome)},
      {true, KEY_C3, ExtendedKey(kScanPgDn)},
      {true, KEY_F(1), ExtendedKey(59)},
      {true, KEY_F(10), ExtendedKey(68)},
      {true, 545, ExtendedKey(kScanCtrlLeft)},
      {true, 560, ExtendedKey(kScanCtrlRight)},
      {true, 530, ExtendedKey(kScanCtrlEnd)},
      {true, KEY_MOUSE, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeKey(c.functionKey, c.code, extras), c.key)
        << (c.functionKey ? "key code " : "character ") << c.code;
}

TEST(KeyDecoder, MissingTerminalKeysMatchNothing) {
  // -1 stands for a key the terminal does not have; no real key code may match it.
  const ExtraKeyCodes none;
  EXPECT_EQ(DecodeKey(true, static_cast<uint32_t>(-1), none), "");
}
