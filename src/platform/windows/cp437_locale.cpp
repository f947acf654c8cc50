// The character set of the system's side on Windows: the console takes the glyphs as UTF-16
// cells and names are UTF-8 inside the program, so every glyph has its form and no set is plain
// ASCII.
#include "platform/cp437.h"

bool CodesetIsAscii() { return false; }

bool GlyphInLocale(char32_t glyph, std::string& bytes) {
  bytes.clear();
  AppendUtf8CodePoint(bytes, glyph);
  return true;
}

std::string Cp437TextForLocale(std::string_view text) { return Cp437TextToUtf8(text); }
