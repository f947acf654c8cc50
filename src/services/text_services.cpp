#include <algorithm>

#include "services/files.h"

int CharAt(std::string_view text, int position) {
  if (position < 1 || static_cast<size_t>(position) > text.size()) return -1;
  return static_cast<unsigned char>(text[static_cast<size_t>(position) - 1]);
}

void ReverseText(std::string& text) { std::reverse(text.begin(), text.end()); }

int CharClass(unsigned char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return 1;
  if (ch >= '0' && ch <= '9') return 2;
  if (ch == ' ') return 32;
  if (ch < 32 || ch == 127) return 8;
  if (ch >= 128) return 16;
  return 4;
}

int FindClass(std::string_view text, int classMask) {
  for (size_t i = 0; i < text.size(); ++i) {
    if ((CharClass(static_cast<unsigned char>(text[i])) & classMask) != 0) {
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}
