/*
 * Maps screen bytes to Unicode through two tables, and back by searching the upper one. Text goes
 * out either as UTF-8 or in the locale's own encoding, where a glyph the locale lacks becomes '?'.
 * The locale functions follow the C library's current LC_CTYPE setting, so the program's locale
 * has to be set before they are called.
 */
#include "platform/cp437.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cwchar>

namespace {

// clang-format off: eight glyphs a row, as the character set is laid out
constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by byte minus 128: byte 196 is entry 68, U+2500, the horizontal line.
constexpr char32_t kHighGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
// clang-format on

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kHighGlyphs[byte - 128];
}

int UnicodeToCp437(char32_t codePoint) {
  if (codePoint >= 32 && codePoint < 127) return static_cast<int>(codePoint);
  // Only the upper table is searched, so a picture character of the lower one, such as U+263A,
  // gives -1.
  for (int i = 0; i < 128; ++i)
    if (kHighGlyphs[i] == codePoint) return 128 + i;
  return -1;
}

char AsciiStandIn(char32_t glyph) {
  // The single glyphs come before the ranges below: U+2500 lies in the first range too and would
  // otherwise turn into '+'.
  switch (glyph) {
    case U'\u2500':
    case U'\u2501':
    case U'\u2550': return '-';
    case U'\u2502':
    case U'\u2503':
    case U'\u2551': return '|';
    case U'\u2191':
    case U'\u25B2': return '^';
    case U'\u2193':
    case U'\u25BC': return 'v';
    case U'\u2190':
    case U'\u25C4': return '<';
    case U'\u2192':
    case U'\u25BA': return '>';
    case U'\u00B1': return '+';
    case U'\u00BD': return 'h';  // the half of a line: 44h, never 44? beside 44
    default: break;
  }
  if (glyph >= 0x2500 && glyph <= 0x257F) return '+';
  if (glyph >= 0x2580 && glyph <= 0x259F) return '#';
  return '?';
}

// Writes one to three bytes, which covers code points up to U+FFFF and so every glyph of the
// tables. U+00C7 becomes C3 87, and U+2500 becomes E2 94 80.
void AppendUtf8CodePoint(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  // Only a first guess at the size; the string grows when many bytes need two or three.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 128)
      out += c;
    else
      AppendUtf8CodePoint(out, kHighGlyphs[byte - 128]);
  }
  return out;
}

bool CodesetIsAscii() {
  std::string codeset = nl_langinfo(CODESET);
  // Taking the character as unsigned matters: tolower is undefined for negative values other than
  // EOF.
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return codeset == "ansi_x3.4-1968" || codeset == "ascii" || codeset == "us-ascii";
}

bool GlyphInLocale(char32_t glyph, std::string& bytes) {
  char buffer[MB_LEN_MAX];
  // A fresh state for each glyph, so nothing carries over from an earlier conversion.
  std::mbstate_t state{};
  const size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(glyph), &state);
  // The C library reports a glyph the locale cannot encode as size_t(-1); bytes then keeps its
  // former content.
  if (length == static_cast<size_t>(-1)) return false;
  bytes.assign(buffer, length);
  return true;
}

std::string Cp437TextForLocale(std::string_view text) {
  // An ASCII locale would turn every upper glyph into '?', so UTF-8 is used there instead.
  if (CodesetIsAscii()) return Cp437TextToUtf8(text);
  std::string out;
  std::string bytes;
  for (const char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    if (byte < 128) {
      out += ch;
    } else {
      out += GlyphInLocale(kHighGlyphs[byte - 128], bytes) ? bytes : "?";
    }
  }
  return out;
}
