/*
 * Formats the local time with strftime; each call reads the clock anew, so separate date and time
 * calls can straddle midnight.
 */
#include <ctime>

#include "platform/clock.h"

namespace {

std::string FormatNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

std::string SystemDate() { return FormatNow("%m-%d-%Y"); }
std::string SystemTime() { return FormatNow("%H:%M:%S"); }
