// Key codes of the console: ordinary keys are one character, extended keys code 0 and a scan
// code.
#pragma once

#include <string>
#include <string_view>

// Keys are passed as strings: ExtendedKey builds the two-character form, and ScanCode reads the
// code back once IsExtendedKey accepts it.
constexpr char kKeyEnter = 13;
constexpr char kKeyEscape = 27;
constexpr char kKeyBackspace = 8;
constexpr char kKeyTab = 9;

constexpr int kScanUp = 72;
constexpr int kScanDown = 80;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanHome = 71;
constexpr int kScanEnd = 79;
constexpr int kScanPgUp = 73;
constexpr int kScanPgDn = 81;
constexpr int kScanInsert = 82;
constexpr int kScanDelete = 83;
constexpr int kScanCtrlLeft = 115;
constexpr int kScanCtrlRight = 116;
constexpr int kScanCtrlEnd = 117;
constexpr int kScanCtrlPgDn = 118;
constexpr int kScanCtrlPgUp = 132;

// The zero is made by count, because the literal "\0" would convert to an empty string.
inline std::string ExtendedKey(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}
inline bool IsExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }
// Gives 0 for an ordinary key. The unsigned cast matters above 127: where char is signed, 132 is
// held as -124 and comes back as 132.
inline int ScanCode(std::string_view key) {
  return IsExtendedKey(key) ? static_cast<unsigned char>(key[1]) : 0;
}
