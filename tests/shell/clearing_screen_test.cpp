// What the program draws before a step that takes time is shown while the step runs, not only
// at the next key wait.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/file_system.h"
#include "services/files.h"
#include "shell/start_up.h"
#include "shell_fixture.h"
#include "testing/headless_console.h"

namespace {

using LongStepScreenTest = ShellTest;

TEST_F(LongStepScreenTest, ClearingWorkDirectoriesIsShownBeforeTheClearingStarts) {
  WriteConfig();
  const std::string work = temp.Join("WGR_PFB");
  MakeDirectory(work);
  WriteFileBytes(work + "/STRAIT.007", "old bets");
  int shownWhileFilesRemain = 0;
  SetPresentObserver([&] {
    if (RowContaining("Clearing Work Directories") == 5 && FileExists(work + "/STRAIT.007"))
      ++shownWhileFilesRemain;
  });
  StartUp(run);
  SetPresentObserver(nullptr);
  EXPECT_EQ(shownWhileFilesRemain, 1);
  EXPECT_FALSE(FileExists(work + "/STRAIT.007"));
}

}  // namespace
