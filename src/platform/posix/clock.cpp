/*
 * Reads the system clock and gives local time as text or as numbers; each call takes its own
 * reading.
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

LocalDateTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}
std::string SystemTime() { return FormatNow("%H:%M:%S"); }
