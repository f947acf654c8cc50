#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

TEST(Cp437, GlyphsOfTheBytesTheProgramWrites) {
  struct Case {
    int byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},     {1, 0x263A},   {24, 0x2191},  {25, 0x2193},  {'A', U'A'},
      {'~', U'~'},   {127, 0x2302}, {128, 0x00C7}, {171, 0x00BD}, {176, 0x2591},
      {177, 0x2592}, {178, 0x2593}, {179, 0x2502}, {186, 0x2551}, {191, 0x2510},
      {196, 0x2500}, {201, 0x2554}, {205, 0x2550}, {217, 0x2518}, {218, 0x250C},
      {219, 0x2588}, {223, 0x2580}, {241, 0x00B1}, {254, 0x25A0}, {255, 0x00A0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
}

TEST(Cp437, EveryPrintableByteComesBackFromItsGlyph) {
  // A duplicated glyph in the table would send a typed character to the wrong byte.
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(byte))), byte) << byte;
  }
  EXPECT_EQ(UnicodeToCp437(0x263A), -1);  // the smiley of byte 1 is not typed as a character
  EXPECT_EQ(UnicodeToCp437(0x20AC), -1);  // the euro sign is not in the character set
}

TEST(Cp437, TextForADeviceKeepsControlsAndTurnsHighBytesIntoGlyphs) {
  EXPECT_EQ(Cp437TextToUtf8("41\xAB\r\n"), "41\xC2\xBD\r\n");
  EXPECT_EQ(Cp437TextToUtf8("\xF1\xC4\xDB"), "\xC2\xB1\xE2\x94\x80\xE2\x96\x88");
  EXPECT_EQ(Cp437TextToUtf8(std::string("\0\x1A\x7F", 3)), std::string("\0\x1A\x7F", 3));
  EXPECT_EQ(Cp437TextToUtf8(""), "");
}
