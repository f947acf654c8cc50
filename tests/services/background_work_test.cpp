#include "services/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The end of a run waits for the work only as long as its grace: work that would go on for
// ever is asked to stop then, and work done sooner ends the wait at once.
TEST(BackgroundWork, TheEndWaitsForTheWorkNoLongerThanItsGrace) {
  const struct {
    milliseconds lasts;  // how long the work would run if never stopped
    milliseconds grace;
    bool stopped;
  } cases[] = {
      {milliseconds(60'000), milliseconds(50), true},
      {milliseconds(5), milliseconds(10'000), false},
  };
  for (const auto& c : cases) {
    std::atomic<bool> sawStop{false};
    std::atomic<bool> finished{false};
    RunInBackground([&, lasts = c.lasts](const BackgroundStop& stop) {
      const auto until = Clock::now() + lasts;
      while (Clock::now() < until) {
        if (stop) {
          sawStop = true;
          return;
        }
        std::this_thread::sleep_for(milliseconds(1));
      }
      finished = true;
    });
    const auto start = Clock::now();
    FinishBackgroundWork(c.grace);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(sawStop.load(), c.stopped);
    EXPECT_EQ(finished.load(), !c.stopped);
    EXPECT_LT(waited, std::min(c.grace, c.lasts) + milliseconds(2'000));
  }
}

}  // namespace
