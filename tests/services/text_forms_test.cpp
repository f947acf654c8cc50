/*
 * Checks the functions that turn numbers, times, dates and win-loss counts into display text,
 * mostly through tables of inputs and exact results. Blanks matter in the expected texts, since
 * many of the forms have a fixed width. Two tests also change state outside their own variables:
 * one switches the C locale, and one sets the clock that WEEKDAY1 consults when its date is
 * incomplete.
 */
#include "services/text_forms.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/payoffs.h"
#include "services/screen.h"
#include "support/comma_locale.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "testing/test_hooks.h"

namespace {

// A string and not a bare character, so that adding it to a literal joins text instead of moving a
// pointer.
const std::string kHalf(1, kHalfSign);

TEST(TextFormsTest, NumberTexts) {
  EXPECT_EQ(IntText(7), "7");
  EXPECT_EQ(IntText(-12), "-12");
  EXPECT_EQ(IntText(-32768), "-32768");
  EXPECT_EQ(LongText(1500), "1500");
  // Written as a subtraction because 2147483648 does not fit in an int, and the minus sign would
  // only be applied afterwards.
  EXPECT_EQ(LongText(-2147483647 - 1), "-2147483648");
}

TEST(TextFormsTest, NumbersKeepTheirFormUnderACommaLocale) {
  TempDir folder;
  if (!MakeCommaLocale(folder.path)) GTEST_SKIP() << "localedef cannot make " << kCommaLocale;
  // The C library looks here for locale data, so this has to be set before setlocale is called.
  const ScopedEnv locales("LOCPATH", folder.path.c_str());
  ASSERT_NE(std::setlocale(LC_ALL, kCommaLocale), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string printed = probe;  // the locale is in force: printf writes a comma

  EXPECT_EQ(HalfPointText(41.5f), "41" + kHalf);
  EXPECT_EQ(HalfPointText(-3.5f), "-3" + kHalf);
  EXPECT_EQ(HalfPointText(0.5f), kHalf);
  EXPECT_EQ(HalfPointText(220.0f), "220 ");
  EXPECT_EQ(OddsText(2.6f), "2.6");
  EXPECT_EQ(OddsText(0.5f), ".5");
  EXPECT_EQ(LeadingNumber("2.5"), 2.5);
  EXPECT_EQ(LeadingNumber("-7.5"), -7.5);
  // Parsing stops at the comma even though it is the decimal mark of the locale in force.
  EXPECT_EQ(LeadingNumber("2,5"), 2);
  EXPECT_EQ(LongText(-1234567), "-1234567");
  EXPECT_EQ(WinningPercentage(10, 6), " .625");
  EXPECT_EQ(ClockText("1930"), " 7:30 p");

  // The locale belongs to the whole process, so it is reset before the final check. The checks
  // above are EXPECTs, which do not leave the test on failure.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(printed, "1,5");
}

TEST(TextFormsTest, HalfPointText) {
  // A whole number ends in a blank where the half sign would stand, which keeps columns aligned.
  // Fractions other than a half are dropped, and a zero whole part is not printed: -0.25 leaves
  // just the sign and the blank. Zero itself is four blanks.
  const std::vector<std::pair<float, std::string>> cases = {
      {0.0f, "    "},        {0.5f, kHalf},
      {-0.5f, "-" + kHalf},  {3.0f, "3 "},
      {3.5f, "3" + kHalf},   {7.0f, "7 "},
      {7.5f, "7" + kHalf},   {10.0f, "10 "},
      {10.5f, "10" + kHalf}, {14.0f, "14 "},
      {-3.5f, "-3" + kHalf}, {3.25f, "3 "},
      {100.0f, "100 "},      {220.5f, "220" + kHalf},
      {-0.25f, "- "},        {1000000.0f, "1000000 "},
      {-14.0f, "-14 "},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(HalfPointText(x), expected) << x;
}

TEST(TextFormsTest, ClockText) {
  // Hours 00 and 12 both show as 12, with a and p telling them apart. A blank field counts as hour
  // 0 and keeps its blank minutes, so the width stays at 7.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1930", " 7:30 p"}, {"1200", "12:00 p"}, {"0000", "12:00 a"},
      {"0905", " 9:05 a"}, {"2359", "11:59 p"}, {"0030", "12:30 a"},
      {"1215", "12:15 p"}, {"1300", " 1:00 p"}, {"    ", "12:   a"},
  };
  for (const auto& [hhmm, expected] : cases) {
    EXPECT_EQ(ClockText(hhmm), expected) << hhmm;
    EXPECT_EQ(ClockText(hhmm).size(), 7u);
  }
}

TEST(TextFormsTest, DisplayDate) {
  EXPECT_EQ(DisplayDate("930912"), "09-12-93");
  EXPECT_EQ(DisplayDate("000101"), "01-01-00");
  EXPECT_EQ(DisplayDate(""), "--");  // a blank field never reads past its end
}

TEST(TextFormsTest, WinningPercentage) {
  struct Case {
    int16_t wins, losses;
    std::string expected;
  };
  // Results are rounded to three places: 7 of 16 is .4375 and shows as .438, while 1999 of 2000 is
  // .9995 and becomes 1.000. The sum 32767 + 32767 needs more than 16 bits.
  const std::vector<Case> cases = {
      {5, 0, "1.000"},
      {0, 5, " .000"},
      {0, 0, " .000"},
      {10, 6, " .625"},
      {2, 1, " .667"},
      {7, 9, " .438"},
      {17, 4, " .810"},
      {9, 1, " .900"},
      {3, 0, "1.000"},
      {1, 2, " .333"},
      {1999, 1, "1.000"},
      {32767, 32767, " .500"},
      // Damaged counts: no division by zero, nothing outside .000 to 1.000.
      {3, -3, " .000"},
      {-2, 5, " .000"},
      {5, -2, "1.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WinningPercentage(c.wins, c.losses), c.expected) << c.wins << "-" << c.losses;
}

TEST(TextFormsTest, Weekdays) {
  struct Case {
    int16_t month, day, year;
    std::string expected;
  };
  // Year 0 means 2000 here: 1 January 2000 was a Saturday.
  const std::vector<Case> shortCases = {
      {9, 12, 93, "Sun"}, {1, 1, 0, "Sat"},    {10, 5, 95, "Thu"}, {3, 1, 92, "Sat"},
      {2, 29, 0, "Tue"},  {12, 25, 99, "Sat"}, {1, 2, 0, "Sun"},   {1, 3, 0, "Mon"},
      {1, 5, 0, "Wed"},   {1, 7, 0, "Fri"},
  };
  for (const auto& c : shortCases)
    EXPECT_EQ(ShortWeekday(c.month, c.day, c.year), c.expected)
        << c.month << "/" << c.day << "/" << c.year;
  // WEEKDAY1 takes short and full years alike, as 93 and 1993 show.
  const std::vector<Case> fullCases = {
      {1, 1, 1899, "Sunday"},    {1, 2, 1899, "Monday"},    {9, 14, 1993, "Tuesday"},
      {9, 15, 93, "Wednesday"},  {9, 16, 1993, "Thursday"}, {9, 17, 1993, "Friday"},
      {9, 18, 1993, "Saturday"}, {3, 1, 2000, "Wednesday"}, {1, 1, 2100, "Friday"},
  };
  for (const auto& c : fullCases)
    EXPECT_EQ(WEEKDAY1(c.month, c.day, c.year), c.expected)
        << c.month << "/" << c.day << "/" << c.year;
}

TEST(TextFormsTest, WeekdayOfTodayWhenDateMissing) {
  // A zero month, a zero day or a negative year makes WEEKDAY1 use the clock's date, here a
  // Sunday.
  SetClock("09-12-1993", "10:00:00");
  EXPECT_EQ(WEEKDAY1(0, 5, 95), "Sunday");
  EXPECT_EQ(WEEKDAY1(3, 0, 95), "Sunday");
  EXPECT_EQ(WEEKDAY1(3, 5, -1), "Sunday");
  SetClock("02-29-2000", "10:00:00");
  EXPECT_EQ(WEEKDAY1(0, 0, 0), "Tuesday");
  SetClock("", "");
}

TEST(TextFormsTest, RINSTR) {
  struct Case {
    std::string text, pattern;
    int expected;
  };
  // The result is where the last match begins, counted from 1: the second abc in abcabc starts at
  // 4. No match gives 0.
  const std::vector<Case> cases = {
      {"C:\\GAMES\\BET\\PROG.EXE", "\\", 13},
      {"C:\\GAMES\\BET\\PROG.EXE", "/", 0},
      {"/usr/bin/prog", "/", 9},
      {"abcabc", "abc", 4},
      {"PROG.EXE", "G.E", 4},
      {"ab", "abc", 0},
      {"", "x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RINSTR(c.text, c.pattern), c.expected) << c.text;
}

TEST(TextFormsTest, JustifyFillAndUpperCase) {
  EXPECT_EQ(RightJustify("7", 3), "  7");
  // Overlong text loses its left end here, while FillTo cuts off the right end.
  EXPECT_EQ(RightJustify("12345", 3), "345");
  EXPECT_EQ(RightJustify("", 2), "  ");
  EXPECT_EQ(FillTo("AB", 4), "AB  ");
  EXPECT_EQ(FillTo("ABCDEF", 4), "ABCD");
  EXPECT_EQ(UpperCase("abz 09-xY\xAB"), "ABZ 09-XY\xAB");
}

}  // namespace
