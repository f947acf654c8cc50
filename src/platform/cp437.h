// The glyphs of the PC character set (code page 437) in Unicode, as the terminal shows them.
#pragma once

#include <cstdint>

// The glyph of a screen byte: 0 is a blank, 1 to 31 and 127 the picture characters.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte whose glyph is the code point, or -1 when the character set has none. Bytes 1 to
// 31 and 127 are not given back: typed, those are control keys.
int UnicodeToCp437(char32_t codePoint);
