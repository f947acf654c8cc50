// The locale's side of the character set: what the C library says the terminal's character set
// is, and the glyphs in its multibyte form.
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cwchar>

#include "platform/cp437.h"

bool CodesetIsAscii() {
  std::string codeset = nl_langinfo(CODESET);
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return codeset == "ansi_x3.4-1968" || codeset == "ascii" || codeset == "us-ascii";
}

bool GlyphInLocale(char32_t glyph, std::string& bytes) {
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(glyph), &state);
  if (length == static_cast<size_t>(-1)) return false;
  bytes.assign(buffer, length);
  return true;
}

std::string Cp437TextForLocale(std::string_view text) {
  if (CodesetIsAscii()) return Cp437TextToUtf8(text);
  std::string out;
  std::string bytes;
  for (const char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    if (byte < 128) {
      out += ch;
    } else {
      out += GlyphInLocale(Cp437ToUnicode(byte), bytes) ? bytes : "?";
    }
  }
  return out;
}
