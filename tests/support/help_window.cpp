/*
 * Copies the whole screen at each key wait and later searches the copies for a help window,
 * comparing its neighbours on either side. Recording must begin before the program runs, as
 * earlier waits are not kept.
 */
#include "support/help_window.h"

#include "services/screen.h"
#include "testing/headless_console.h"

namespace {

// Both strings run row by row, so a cell lies at (row - 1) * 80 + col - 1 in each.
ScreenSnapshot Snapshot() {
  ScreenSnapshot shot;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      shot.characters += static_cast<char>(ScreenChar(row, col));
      shot.attributes += static_cast<char>(ScreenAttr(row, col));
    }
  }
  shot.row = CursorRow();
  shot.col = CursorCol();
  shot.cursorShown = CursorShown();
  return shot;
}

}  // namespace

void RecordScreensAtKeyWaits(std::vector<ScreenSnapshot>& into) {
  // The observer keeps a reference to the vector, which must outlive the key waits that follow.
  SetKeyWaitObserver([&into] { into.push_back(Snapshot()); });
}

::testing::AssertionResult HelpShownAndScreenBack(const std::vector<ScreenSnapshot>& screens,
                                                  std::string_view title) {
  const std::string titled = "[ Help : " + std::string(title) + " ]";
  for (size_t k = 0; k < screens.size(); ++k) {
    if (screens[k].characters.find(titled) == std::string::npos) continue;
    // Checked before the neighbours are read, since k - 1 and k + 1 would fall outside the list.
    if (k == 0 || k + 1 >= screens.size()) {
      return ::testing::AssertionFailure() << "the help window is the first or last screen";
    }
    if (screens[k - 1].characters.find("[ Help : ") != std::string::npos) {
      return ::testing::AssertionFailure() << "a help window was open before this one";
    }
    // A window still open at the next wait fails here too.
    if (!(screens[k + 1] == screens[k - 1])) {
      return ::testing::AssertionFailure() << "the screen after the help is not the one before";
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no wait showed " << titled;
}
