/*
 * Looks up characters by position and by class. Positions count from 1, which leaves 0 free to
 * mean that no character of the wanted classes was found.
 */
#include <algorithm>

#include "services/files.h"

int CharAt(std::string_view text, int position) {
  if (position < 1 || static_cast<size_t>(position) > text.size()) return -1;
  // Read as unsigned, a high byte gives 128 to 255 and cannot be mistaken for the -1 of a bad
  // position.
  return static_cast<unsigned char>(text[static_cast<size_t>(position) - 1]);
}

void ReverseText(std::string& text) { std::reverse(text.begin(), text.end()); }

int CharClass(unsigned char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return kClassLetter;
  if (ch >= '0' && ch <= '9') return kClassDigit;
  if (ch == ' ') return kClassBlank;
  if (ch < 32 || ch == 127) return kClassControl;
  if (ch >= 128) return kClassHigh;
  return kClassOther;
}

int FindClass(std::string_view text, int classMask) {
  for (size_t i = 0; i < text.size(); ++i) {
    if ((CharClass(static_cast<unsigned char>(text[i])) & classMask) != 0) {
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}
