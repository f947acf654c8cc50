// The system clock.
#pragma once

#include <string>

// The local date as "MM-DD-YYYY" and time as "HH:MM:SS", 24-hour.
std::string SystemDate();
std::string SystemTime();

// The local date and time as numbers: month 1 to 12, hour 0 to 23.
struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
LocalDateTime SystemLocalTime();
