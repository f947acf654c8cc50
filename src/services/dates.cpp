/*
 * Turns a date text into month, day and year numbers, and such numbers into a running day count in
 * which 1 January 1899 is 0. Neither function rejects bad input: a missing number reads as 0, and
 * months and days are masked to a few bits.
 */
#include "services/files.h"

namespace {

bool IsLeapYear(int64_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// Leap years in 1..year (year >= 0).
int64_t LeapYearsThrough(int64_t year) { return year / 4 - year / 100 + year / 400; }

}  // namespace

void ParseDate(std::string_view text, int& month, int& day, int& year) {
  size_t at = 0;
  auto nextNumber = [&]() {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= 32) ++at;
    // An unsigned 16-bit number, as the dates were stored.
    unsigned value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      value = (value * 10 + static_cast<unsigned>(text[at] - '0')) & 0xFFFFu;
      ++at;
    }
    if (at < text.size()) ++at;  // the character that ended the digits
    return static_cast<int>(value);
  };
  month = nextNumber();
  day = nextNumber();
  year = nextNumber();
  // A year of 80 becomes 1980, 79 becomes 2079, and 0 or 100 becomes 2000.
  if (year <= 100) {
    year += 1900;
    if (year < 1980) year += 100;
  }
}

int32_t DayNumber(int month, int day, int year) {
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int m = month & 15;
  const int dayOffset = (day - 1) & 31;
  const int64_t y = year < 100 ? 1900 + year : year;
  int64_t days = (m >= 1 && m <= 12) ? kDaysBefore[m - 1] : 0;
  days += dayOffset;
  if (IsLeapYear(y) && m > 2) ++days;
  if (y > 1899) {
    // 1 January 1900 gets 365 * 1 and no leap days, so 365; the year's own leap day was added
    // above.
    const int64_t years = y - 1899;
    days += 365 * years + LeapYearsThrough(y - 1) - LeapYearsThrough(1898);
  }
  return static_cast<int32_t>(days);
}
