// The system clock on Windows: the local time as the control panel sets it.
#include <windows.h>

#include <cstdio>

#include "platform/clock.h"

namespace {

SYSTEMTIME Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

}  // namespace

std::string SystemDate() {
  const SYSTEMTIME now = Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04u", now.wMonth, now.wDay, now.wYear);
  return text;
}

LocalDateTime SystemLocalTime() {
  const SYSTEMTIME now = Now();
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::string SystemTime() {
  const SYSTEMTIME now = Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  return text;
}
