/*
 * Turns numbers, clock times and dates into the fixed text forms of screens and files, and reads
 * numbers back. LeadingNumber also serves the writers: it takes the exponent out of a formatted
 * number, the hour out of a clock text and the parts out of today's date. A line or total goes
 * through ShortestDecimal and WithoutLeadingZero before HalfPointText reduces it to a whole part
 * and a half sign. No state is kept between calls; the one outside input is the clock, read when a
 * weekday is asked for with a month, day or year out of range.
 */
#include "services/text_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "services/files.h"
#include "services/screen.h"

namespace {

// Numbers are written and read with the <charconv> forms, which no locale changes: a point
// before the fraction and a minus sign whatever the player's language.
std::string ScientificText(float x, int digits) {
  // The precision of to_chars counts the digits after the point, so digits - 1 gives that many
  // significant digits in all. A sign, seven digits, a point and an exponent fit well within 64
  // characters.
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, digits - 1);
  return std::string(text, written.ptr);
}

// The decimal text of a single with the fewest significant digits (at most 7) that reads back
// as the same single, written without an exponent for the sizes lines and totals have.
std::string ShortestDecimal(float x) {
  // Seven stays when no shorter text reads back as x; a single that needs more digits is then
  // written rounded to seven.
  int digits = 7;
  for (int p = 1; p <= 7; ++p) {
    const std::string text = ScientificText(x, p);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == x) {
      digits = p;
      break;
    }
  }
  std::string scientific = ScientificText(x, digits);
  // 45.5 needs three digits, "4.55e+01": the exponent is 1 and 3 - 1 - 1 = 1 decimal gives "45.5".
  // Infinity has no 'e' in its text and takes exponent 0.
  const size_t exponentMark = scientific.find('e');
  const int exponent = exponentMark == std::string::npos
                           ? 0
                           : static_cast<int>(LeadingNumber(scientific.substr(exponentMark + 1)));
  // Ten million has exponent 7 and stays "1e+07"; 9999999 has exponent 6 and is written out in
  // full.
  if (exponent < -7 || exponent >= 7) return scientific;
  const int decimals = std::max(0, digits - 1 - exponent);
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
  return WithoutLeadingZero(std::string(text, written.ptr));
}

template <typename Int>
std::string DecimalText(Int n) {
  // Room for a 32-bit number, at most 11 characters with its sign; a 64-bit type would need a
  // larger buffer.
  char text[16];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, n);
  return std::string(text, written.ptr);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Gives back the position unchanged when no digit stands there, which is how LeadingNumber tells
// an empty run of digits.
size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

std::string WithoutBlanks(std::string_view text) {
  std::string result;
  for (char ch : text)
    if (ch != ' ') result += ch;
  return result;
}

// Positions count from 1. A start outside the text gives an empty text, and a count that runs past
// the end is cut there, so short input does not throw.
std::string Mid(std::string_view text, size_t start1, size_t count) {
  if (start1 < 1 || start1 > text.size()) return {};
  return std::string(text.substr(start1 - 1, count));
}

std::string LastChars(std::string_view text, size_t count) {
  return std::string(text.size() > count ? text.substr(text.size() - count) : text);
}

std::string WeekdayName(int month, int day, int year) {
  // One value out of range replaces all three, so a date is not mixed from the argument and the
  // clock.
  if (month < 1 || day < 1 || year < 0) {
    const std::string today = ClockDate();  // MM-DD-YYYY
    month = static_cast<int>(LeadingNumber(today.substr(0, 2)));
    day = static_cast<int>(LeadingNumber(today.substr(3, 2)));
    year = static_cast<int>(LeadingNumber(today.substr(6)));
  }
  // A year below 100 means the 1900s here; callers that mean the 2000s must pass all four digits,
  // as ShortWeekday does.
  if (year < 100) year += 1900;
  const int32_t days = DayNumber(month, day, year);
  // The remainder of a negative number is negative or zero in C++, hence the second step: -1
  // becomes 6, index 7, a Saturday. This relies on DayNumber being a multiple of 7 on Sundays.
  const int index = static_cast<int>(((days % 7) + 7) % 7) + 1;  // 1 Sunday .. 7 Saturday
  // The stems are packed in one text; each has a start letter (A = 1) and a length digit.
  static constexpr std::string_view kStems = "SunMonTuesWednesThursFriSatur";
  // Tuesday is entry 2: 'G' gives offset 6 and '4' the length, which cuts "Tues" out of the stems.
  // The three texts must be changed together.
  static constexpr std::string_view kStarts = "ADGKQVY";
  static constexpr std::string_view kLengths = "3346535";
  const auto i = static_cast<size_t>(index - 1);
  const auto start = static_cast<size_t>(kStarts[i] - 'A');
  const auto length = static_cast<size_t>(kLengths[i] - '0');
  return std::string(kStems.substr(start, length)) + "day";
}

}  // namespace

// Finds the extent of the number by hand and passes just that to from_chars. The sign is kept
// apart because from_chars refuses a leading plus, which the exponents written by to_chars have.
double LeadingNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  const size_t mantissa = at;
  size_t end = SkipDigits(text, at);
  bool anyDigit = end > mantissa;
  if (end < text.size() && text[end] == '.') {
    const size_t fractionEnd = SkipDigits(text, end + 1);
    anyDigit = anyDigit || fractionEnd > end + 1;
    end = fractionEnd;
  }
  // A lone sign or point is no number, while "5." and ".5" both are.
  if (!anyDigit) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t exponentEnd = SkipDigits(text, exponent);
    // The exponent counts only when digits follow it; "7e" and "7e+" both read as 7.
    if (exponentEnd > exponent) end = exponentEnd;
  }
  double value = 0;
  const std::from_chars_result parsed =
      std::from_chars(text.data() + mantissa, text.data() + end, value);
  // Overflow and underflow share this error code and leave value unset by the parse, so the
  // exponent's sign decides: "1e999" becomes infinity and "1e-999" becomes 0.
  if (parsed.ec == std::errc::result_out_of_range) {
    // Too large gives infinity (held to the field's range later); too small gives 0.
    const std::string_view number = text.substr(mantissa, end - mantissa);
    const size_t e = number.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    value = tiny ? 0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

// Looks at the start of the text only: "0.5" becomes ".5" and "-0.25" becomes "-.25", while "10.5"
// and a plain "0" stay.
std::string WithoutLeadingZero(std::string text) {
  if (text.rfind("0.", 0) == 0) {
    text.erase(0, 1);
  } else if (text.rfind("-0.", 0) == 0) {
    text.erase(1, 1);
  }
  return text;
}

std::string IntText(int16_t n) { return DecimalText(n); }

std::string LongText(int32_t n) { return DecimalText(n); }

// Only the first decimal is looked at, so -7.5 gives "-7" and the half sign, 44 gives "44 " and
// 3.25 gives "3 ". For 0.5 the whole part is empty and the half sign stands alone.
std::string HalfPointText(float x) {
  if (x == 0.0f) return "    ";
  const std::string text = ShortestDecimal(x);
  const size_t point = text.find('.');
  if (point == std::string::npos) return WithoutBlanks(text) + " ";
  const std::string whole = WithoutBlanks(text.substr(0, point));
  const bool half = point + 1 < text.size() && text[point + 1] == '5';
  return whole + (half ? std::string(1, kHalfSign) : std::string(" "));
}

std::string ClockText(std::string_view hhmm) {
  const int h = static_cast<int>(std::lround(LeadingNumber(hhmm.substr(0, 2))));
  const std::string mm = LastChars(hhmm, 2);
  std::string hour;
  std::string suffix;
  if (h >= 13) {
    hour = DecimalText(h - 12);
    suffix = "p";
  } else {
    hour = DecimalText(h);
    suffix = h == 12 ? "p" : "a";
  }
  // Comes after the suffix is chosen, so the hour after midnight keeps its "a": "0030" gives
  // "12:30 a".
  if (h == 0) hour = "12";
  // The blanks in front make the text at least seven long before the cut: "1930" gives "7:30 p",
  // then " 7:30 p".
  return LastChars("       " + hour + ":" + mm + " " + suffix, 7);
}

std::string DisplayDate(std::string_view yymmdd) {
  return Mid(yymmdd, 3, 2) + "-" + LastChars(yymmdd, 2) + "-" + Mid(yymmdd, 1, 2);
}

std::string WinningPercentage(int16_t wins, int16_t losses) {
  // Tested before the losses, so that a record of 0-0 shows " .000" and not "1.000".
  if (wins == 0) return " .000";
  if (losses == 0) return "1.000";
  const int32_t games = int32_t{wins} + losses;
  // Counts from a damaged file may be negative; no record is shown as below nothing or above
  // everything, and no division by zero.
  if (games <= 0) return " .000";
  // Thousandths rounded to the nearest: adding games before dividing by twice the games adds one
  // half. For 2-1 that is 4003 / 6 = 667.
  int32_t k = (2000 * int32_t{wins} + games) / (2 * games);
  // Rounding can reach 1000 even with a loss: 1999-1 gives 4000000 / 4000. Four digits would also
  // make the count of zeros below wrap around.
  if (k >= 1000) return "1.000";
  if (k < 0) k = 0;
  const std::string digits = DecimalText(k);
  return " ." + std::string(3 - digits.size(), '0') + digits;
}

std::string WEEKDAY1(int16_t month, int16_t day, int16_t year) {
  return WeekdayName(month, day, year);
}

std::string ShortWeekday(int16_t month, int16_t day, int16_t twoDigitYear) {
  const int year = twoDigitYear < 93 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
  return WeekdayName(month, day, year).substr(0, 3);
}

// An empty pattern is found at the end, so it gives the length plus 1.
int RINSTR(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return 0;
  const size_t at = text.rfind(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

std::string RightJustify(std::string_view text, size_t n) {
  if (text.size() >= n) return std::string(text.substr(text.size() - n));
  return std::string(n - text.size(), ' ') + std::string(text);
}

std::string NumberInWidth(std::string_view text, size_t n) {
  if (text.size() <= n) return std::string(text);
  const size_t firstDigit = text.find_first_of("0123456789");
  if (firstDigit == std::string_view::npos) return std::string(text);
  const std::string_view sign = text.substr(0, firstDigit);
  const std::string_view digits = text.substr(firstDigit);
  // Thousands are tried first because they keep more digits: "$-1234567" in 8 columns becomes
  // "$-1234K", in 6 columns "$-1M".
  if (digits.size() > 3 && sign.size() + digits.size() - 3 + 1 <= n)
    return std::string(sign) + std::string(digits.substr(0, digits.size() - 3)) + "K";
  if (digits.size() > 6)
    return std::string(sign) + std::string(digits.substr(0, digits.size() - 6)) + "M";
  return std::string(text);
}

std::string RightJustifyNumber(std::string_view text, size_t n) {
  return RightJustify(NumberInWidth(text, n), n);
}

std::string FillTo(std::string_view text, size_t n) {
  if (text.size() >= n) return std::string(text.substr(0, n));
  return std::string(text) + std::string(n - text.size(), ' ');
}

// Changes the letters a to z only; accented letters and other high bytes keep their value in any
// locale.
std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return result;
}
