// The help window as a test sees it: the screen at every key wait, and whether one wait showed
// the window and the wait after it the screen as it was before.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

struct ScreenSnapshot {
  std::string characters;  // 25 x 80
  std::string attributes;
  int row = 0;
  int col = 0;
  bool cursorShown = false;
  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};

// Keeps a snapshot at every key wait from now on (the headless console's observer).
void RecordScreensAtKeyWaits(std::vector<ScreenSnapshot>& into);

// The first wait that shows the help window titled "Help : title" was reached by F1 at the
// wait before it, and the wait after it (once Escape or F1 closed it) shows that screen again,
// cell for cell, with the cursor where it was.
::testing::AssertionResult HelpShownAndScreenBack(const std::vector<ScreenSnapshot>& screens,
                                                  std::string_view title);
