/*
 * Turns dates into a day count and back, so that day arithmetic becomes a plain addition that
 * carries over month and year ends. Typed text passes through ParseIsoDate, which hands on a real
 * calendar day or nothing, and GameDateText writes the short form for the cards.
 */
#include "season_calendar.h"

#include <cctype>

#include "platform/clock.h"

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The caller must have checked that from + count lies inside the text. On a non-digit, value is
// left holding the digits read so far.
bool ReadDigits(std::string_view text, size_t from, size_t count, int& value) {
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

bool ParseIsoDate(std::string_view text, CivilDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  CivilDate parsed;
  if (!ReadDigits(text, 0, 4, parsed.year) || !ReadDigits(text, 5, 2, parsed.month) ||
      !ReadDigits(text, 8, 2, parsed.day)) {
    return false;
  }
  // A game date's two-digit year reads as 1993 to 2092; the season's earlier cards and
  // seasons must stay inside that window too.
  if (parsed.year < 2000 || parsed.year > 2091) return false;
  if (parsed.month < 1 || parsed.month > 12) return false;
  // The month test has to come first, since DaysInMonth indexes its table with month - 1.
  if (parsed.day < 1 || parsed.day > DaysInMonth(parsed.year, parsed.month)) return false;
  date = parsed;
  return true;
}

CivilDate TodayLocal() {
  const LocalDateTime now = SystemLocalTime();
  return CivilDate{now.year, now.month, now.day};
}

// The well-known era arithmetic for the proleptic Gregorian calendar.
int64_t DaysFromCivil(const CivilDate& date) {
  // Years are counted from March, which puts the leap day last: 29 February 2000 belongs to year
  // 1999, month index 11, day of year 365.
  int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yearOfEra = y - era * 400;
  int64_t monthIndex = date.month > 2 ? date.month - 3 : date.month + 9;
  int64_t dayOfYear = (153 * monthIndex + 2) / 5 + date.day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  // The last term keeps an era's final day, 146096, in year 399; without it the division would
  // give 400.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  date.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

CivilDate AddDays(const CivilDate& date, int days) {
  return CivilFromDays(DaysFromCivil(date) + days);
}

std::string GameDateText(const CivilDate& date) {
  return TwoDigits(date.year % 100) + TwoDigits(date.month) + TwoDigits(date.day);
}
