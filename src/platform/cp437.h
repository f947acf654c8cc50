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
// Appends the code point to the text in UTF-8.
void AppendUtf8CodePoint(std::string& text, char32_t codePoint);
// A text of the character set as UTF-8 for a device that reads it: bytes below 128 stay as they
// are (line ends and other controls keep their meaning), the others become their glyphs.
std::string Cp437TextToUtf8(std::string_view text);
