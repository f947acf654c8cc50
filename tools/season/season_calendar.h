// Calendar dates of the sample season: parsing, day arithmetic and the card's date texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CivilDate {
  int year = 2000;
  int month = 1;
  int day = 1;
};

// "YYYY-MM-DD" of a real calendar day from 1993 to 2092 (the years a two-digit game date can
// name); false otherwise.
bool ParseIsoDate(std::string_view text, CivilDate& date);
CivilDate TodayLocal();
// Days since 1 January 1970.
int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(int64_t days);
CivilDate AddDays(const CivilDate& date, int days);
std::string GameDateText(const CivilDate& date);  // YYMMDD
