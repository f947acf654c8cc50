/*
 * Checks that the clock gives the same moment as numbers and as text.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Clock, TheLocalTimeInNumbersIsTheOneInText) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string date = SystemDate();
    const std::string time = SystemTime();
    const LocalDateTime now = SystemLocalTime();
    // The text is read before and after the numbers; if it is unchanged, the numbers belong to
    // that same second.
    if (SystemTime() != time || SystemDate() != date) continue;  // a second went by
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", now.month, now.day, now.year,
                  now.hour, now.minute, now.second);
    EXPECT_EQ(text, date + " " + time);
    return;
  }
  FAIL() << "the clock did not hold still for a second";
}
