/*
 * Checks character lookup and classes, text reversal, date parsing and day numbers against tables
 * of known answers. Text positions count from 1. ParseDate fills in a month, day and four-digit
 * year, the form DayNumber takes to count days from 1 January 1899.
 */
#include <gtest/gtest.h>

#include "services/files.h"

TEST(TextServices, CharAtReverseAndClasses) {
  EXPECT_EQ(CharAt("AB", 1), 'A');
  EXPECT_EQ(CharAt("AB", 2), 'B');
  EXPECT_EQ(CharAt("AB", 3), -1);
  EXPECT_EQ(CharAt("", 1), -1);
  EXPECT_EQ(CharAt("\xAB", 1), 171);  // the half sign is not negative

  std::string text = "abc";
  ReverseText(text);
  EXPECT_EQ(text, "cba");

  struct Case {
    unsigned char ch;
    int cls;
  };
  // Each class is a separate bit: 1 letters, 2 digits, 4 punctuation, 8 control characters, 16
  // codes from 128 up, 32 the blank. FindClass can therefore search for several at once.
  for (const Case c : std::vector<Case>{{'A', 1},
                                        {'z', 1},
                                        {'0', 2},
                                        {'9', 2},
                                        {'!', 4},
                                        {'~', 4},
                                        {0, 8},
                                        {31, 8},
                                        {127, 8},
                                        {128, 16},
                                        {255, 16},
                                        {' ', 32},
                                        {'@', 4},
                                        {'[', 4}}) {
    EXPECT_EQ(CharClass(c.ch), c.cls) << int{c.ch};
  }
  EXPECT_EQ(FindClass("AB 12", 2), 4);
  // 32 + 2 accepts a blank or a digit, so the blank at position 3 is found before the 1 at
  // position 4.
  EXPECT_EQ(FindClass("AB 12", 32 + 2), 3);
  EXPECT_EQ(FindClass("AB", 2), 0);
  EXPECT_EQ(FindClass("", 63), 0);
  EXPECT_EQ(FindClass("x\xF1", 16), 2);
}

TEST(Dates, ParseDate) {
  struct Case {
    const char* text;
    int month, day, year;
  };
  // Short years turn at 80: 79 becomes 2079 and 80 becomes 1980. 100 still gets 1900 added, but
  // 101 is kept as it is. Missing parts read as 0, which makes the year 2000.
  const std::vector<Case> cases = {
      {"07-04-93", 7, 4, 1993}, {"12-31-1999", 12, 31, 1999}, {"01-01-00", 1, 1, 2000},
      {"01-01-79", 1, 1, 2079}, {"01-01-80", 1, 1, 1980},     {"01-01-100", 1, 1, 2000},
      {"01-01-101", 1, 1, 101}, {"  9/ 3/ 94", 9, 3, 1994},   {"", 0, 0, 2000},
      {"11-22", 11, 22, 2000},
  };
  for (const Case& c : cases) {
    int month = -1, day = -1, year = -1;
    ParseDate(c.text, month, day, year);
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
  }
}

TEST(Dates, DayNumber) {
  struct Case {
    int month, day, year;
    int32_t days;
  };
  // 1900 is no leap year: 1 March is 365 + 31 + 28 = 424. Year 0 counts as 1900.
  const std::vector<Case> cases = {
      {1, 1, 1899, 0},    {1, 1, 1900, 365},    {3, 1, 1900, 424},   {1, 1, 1901, 730},
      {1, 1, 0, 365},     {2, 29, 2000, 36948}, {3, 1, 2000, 36949}, {12, 31, 1899, 364},
      {3, 1, 1904, 1885}, {1, 1, 2001, 37255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.month, c.day, c.year), c.days)
        << c.month << "-" << c.day << "-" << c.year;
  }
  // 1 January 1899 is a Sunday, so day numbers give weekdays modulo 7: 4 July 1993 a Sunday.
  EXPECT_EQ(DayNumber(7, 4, 1993) % 7, 0);
  // Out-of-range months and days wrap rather than reading past the table.
  EXPECT_EQ(DayNumber(17, 1, 1900), DayNumber(1, 1, 1900));
  // Days wrap at 32 and months at 16, so 33 and 17 both come down to 1.
  EXPECT_EQ(DayNumber(1, 33, 1900), DayNumber(1, 1, 1900));
}
