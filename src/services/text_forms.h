// The shared text forms of numbers, lines, times, dates and percentages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kHalfSign = static_cast<char>(171);  // code page 437 one-half

// The longest decimal number at the start of the text (leading blanks skipped; optional sign,
// digits, point, digits, exponent); 0 when there is none. The one reader of numbers: files
// and typed answers alike, in the same form whatever the locale.
double LeadingNumber(std::string_view text);

// A number as the program writes it in texts and files: no zero before the point (".5",
// "-.25"); the text is one that <charconv> wrote.
std::string WithoutLeadingZero(std::string text);

std::string IntText(int16_t n);
std::string LongText(int32_t n);
// A line or total: whole part then the half sign or a blank; four blanks for 0.
std::string HalfPointText(float x);
// "HHMM" as exactly seven characters of the 12-hour clock: " 7:30 p".
std::string ClockText(std::string_view hhmm);
// "YYMMDD" as "MM-DD-YY".
std::string DisplayDate(std::string_view yymmdd);
// Exactly five characters: " .625", "1.000".
std::string WinningPercentage(int16_t wins, int16_t losses);
// Full weekday name; month, day below 1 or year below 0 take today's date from the clock.
std::string WEEKDAY1(int16_t month, int16_t day, int16_t year);
// First three letters of the weekday of a game date's two-digit year (below 93: 2000s).
std::string ShortWeekday(int16_t month, int16_t day, int16_t twoDigitYear);
// 1-based position of the last occurrence of the pattern, 0 when absent.
int RINSTR(std::string_view text, std::string_view pattern);

// Right-justifies in n columns (blanks in front, the last n characters kept) and fills to n
// (blanks appended, the first n characters kept).
std::string RightJustify(std::string_view text, size_t n);
std::string FillTo(std::string_view text, size_t n);
// A number's text ("$-1234567", "+22936900") made to fit n columns without cutting it: when it
// is wider, its last digits become "K" (thousands) or "M" (millions), rounded down.
std::string NumberInWidth(std::string_view text, size_t n);
// The number's text in n columns, right-justified and never cut (NumberInWidth).
std::string RightJustifyNumber(std::string_view text, size_t n);
std::string UpperCase(std::string_view text);
