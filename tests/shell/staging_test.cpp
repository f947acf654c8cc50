#include "shell/staging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/files.h"
#include "shell_fixture.h"
#include "support/on_windows.h"

namespace {

using StagingTest = ShellTest;

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Where the start sets a work directory aside: beside it, or inside a set-aside folder that a
// stopped removal left, never through a link of that name.
TEST_F(StagingTest, AWorkDirectoryGoesAsideBesideItOrIntoWhatAStoppedRemovalLeft) {
  const std::string work = temp.Join("WGR_PFB");
  const std::string aside = work + ".OLD";
  EXPECT_EQ(SetAsideName(work), aside);
  MakeDirectory(aside);
  EXPECT_EQ(SetAsideName(work), JoinPath(aside, "1"));
  MakeDirectory(JoinPath(aside, "1"));
  WriteFileBytes(JoinPath(aside, "2"), "x");
  EXPECT_EQ(SetAsideName(work), JoinPath(aside, "3"));
  if (kOnWindows) return;  // links are a POSIX matter here
  const std::string elsewhere = temp.Join("elsewhere");
  MakeDirectory(elsewhere);
  const std::string linked = temp.Join("WGR_CFB");
  std::filesystem::create_directory_symlink(elsewhere, linked + ".OLD");
  EXPECT_EQ(SetAsideName(linked), linked + ".OLD");
}

// The removal takes the folders that stopped removals left inside one another, a link inside
// only as a name, and stops between files when asked to.
TEST_F(StagingTest, TheRemovalOfSetAsideFoldersGoesDeepAndStopsWhenAsked) {
  PrepareWorkDirectories();
  const std::string aside = SlotOf(run, Sport::kProFootball).workDir + ".OLD";
  std::string folder = aside;
  for (int depth = 0; depth < 3; ++depth) {
    MakeDirectory(folder);
    WriteFileBytes(JoinPath(folder, "KAVEL.DAT"), "old");
    WriteFileBytes(JoinPath(folder, "STRAIT.014"), "old");
    folder = JoinPath(folder, "1");
  }
  const std::string kept = temp.Join("kept");
  MakeDirectory(kept);
  WriteFileBytes(JoinPath(kept, "MINE.TXT"), "the player's");
  if (!kOnWindows) std::filesystem::create_directory_symlink(kept, JoinPath(aside, "link"));

  BackgroundStop stop{true};
  RemoveClearedWorkDirectories(run, &stop);
  EXPECT_TRUE(Exists(JoinPath(aside, "1/1/KAVEL.DAT")));

  stop = false;
  RemoveClearedWorkDirectories(run, &stop);
  EXPECT_FALSE(Exists(aside));
  EXPECT_EQ(ReadFileBytes(JoinPath(kept, "MINE.TXT")), "the player's");
}

}  // namespace
