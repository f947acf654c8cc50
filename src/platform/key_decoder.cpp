#include "platform/key_decoder.h"

#include <curses.h>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace {

constexpr int kScanShiftTab = 15;
constexpr int kScanF1 = 59;
constexpr int kScanF11 = 133;
constexpr int kScanCtrlHome = 119;

int ScanCodeOfFunctionKey(int code, const ExtraKeyCodes& extras) {
  switch (code) {
    case KEY_UP: return kScanUp;
    case KEY_DOWN: return kScanDown;
    case KEY_LEFT: return kScanLeft;
    case KEY_RIGHT: return kScanRight;
    case KEY_HOME: case KEY_A1: return kScanHome;
    case KEY_END: case KEY_C1: return kScanEnd;
    case KEY_PPAGE: case KEY_A3: return kScanPgUp;
    case KEY_NPAGE: case KEY_C3: return kScanPgDn;
    case KEY_IC: return kScanInsert;
    case KEY_DC: return kScanDelete;
    case KEY_BTAB: return kScanShiftTab;
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return kScanF1 + (code - KEY_F(1));
  if (code == KEY_F(11) || code == KEY_F(12)) return kScanF11 + (code - KEY_F(11));
  if (code <= 0) return 0;  // -1 in extras marks a key the terminal lacks
  if (code == extras.ctrlLeft) return kScanCtrlLeft;
  if (code == extras.ctrlRight) return kScanCtrlRight;
  if (code == extras.ctrlEnd) return kScanCtrlEnd;
  if (code == extras.ctrlHome) return kScanCtrlHome;
  if (code == extras.ctrlPgUp) return kScanCtrlPgUp;
  if (code == extras.ctrlPgDn) return kScanCtrlPgDn;
  return 0;
}

}  // namespace

std::string DecodeKey(bool isFunctionKey, uint32_t code, const ExtraKeyCodes& extras) {
  if (isFunctionKey) {
    const int keyCode = static_cast<int>(code);
    if (keyCode == KEY_ENTER) return std::string(1, kKeyEnter);
    if (keyCode == KEY_BACKSPACE) return std::string(1, kKeyBackspace);
    const int scan = ScanCodeOfFunctionKey(keyCode, extras);
    return scan ? ExtendedKey(scan) : std::string();
  }
  if (code == '\n' || code == '\r') return std::string(1, kKeyEnter);
  if (code == 127 || code == 8) return std::string(1, kKeyBackspace);
  if (code == 0) return {};
  if (code < 128) return std::string(1, static_cast<char>(code));
  const int byte = UnicodeToCp437(static_cast<char32_t>(code));
  return byte >= 128 ? std::string(1, static_cast<char>(byte)) : std::string();
}
