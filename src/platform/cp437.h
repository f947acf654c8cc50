// The glyphs of the PC character set (code page 437) in Unicode, as the terminal shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The glyph of a screen byte: 0 is a blank, 1 to 31 and 127 the picture characters.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte whose glyph is the code point, or -1 when the character set has none. Bytes 1 to
// 31 and 127 are not given back: typed, those are control keys.
int UnicodeToCp437(char32_t codePoint);
// One ASCII character in place of a glyph that the terminal's character set lacks: lines,
// corners and crossings of the frames become - | +, shades and blocks #, arrows ^ v < >, the
// plus-minus sign + and the half sign h (a half point must never look like a whole one).
char AsciiStandIn(char32_t glyph);
// Appends the code point to the text in UTF-8.
void AppendUtf8CodePoint(std::string& text, char32_t codePoint);
// The glyph in the multibyte form of the locale's character set; false when the set lacks it.
bool GlyphInLocale(char32_t glyph, std::string& bytes);
// True when the locale's character set is plain ASCII (the C and POSIX locales): it names no
// character set of the terminal's.
bool CodesetIsAscii();
// A text of the character set in the locale's own multibyte form (UTF-8 where the locale names
// none), as the system spells names: a character the set lacks becomes '?'.
std::string Cp437TextForLocale(std::string_view text);
// A text of the character set as UTF-8 for a device that reads it: bytes below 128 stay as they
// are (line ends and other controls keep their meaning), the others become their glyphs.
std::string Cp437TextToUtf8(std::string_view text);
