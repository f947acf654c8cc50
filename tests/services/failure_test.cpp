#include "services/failure.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

// Whatever ends the run and escapes every handler reaches main as a std::exception that says
// what it was, never an unknown throw that aborts the program with the terminal still taken.
TEST(Failure, EveryWayTheRunEndsIsAStdExceptionThatNamesItsNumber) {
  struct Case {
    std::function<void()> end;
    std::string what;
  };
  const Case cases[] = {
      {[] { EndProgram(2); }, "the run ended with exit status 2"},
      {[] { Fail(kFailDiskFull); }, "no handler took failure 61"},
      {[] { FailWith(FileError::kNotFound); }, "no handler took failure 53"},
      {[] { throw SportDataUnusable(3, true); },
       "no handler took the unusable offline data of sport 3"},
  };
  for (const Case& c : cases) {
    try {
      c.end();
      ADD_FAILURE() << "returned: " << c.what;
    } catch (const std::exception& ended) {
      EXPECT_EQ(ended.what(), c.what);
      EXPECT_NE(dynamic_cast<const RunEnds*>(&ended), nullptr) << c.what;
    }
  }
}

TEST(Failure, AnUnusableSportEndsTheRunAsAFailure) {
  try {
    throw SportDataUnusable(4, false);
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, kExitFailure);
    const auto& unusable = dynamic_cast<const SportDataUnusable&>(ended);
    EXPECT_EQ(unusable.sport, 4);
    EXPECT_FALSE(unusable.invalid);
  }
}
