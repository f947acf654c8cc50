// Two copies of the program on one folder: a name is taken only while it is free, and the
// folder's lock keeps a second holder waiting.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "support/temp_dir.h"

TEST(FreeNames, ARenameTakesOnlyAFreeName) {
  TempDir temp;
  const std::string mine = temp.Join(".WGR_PFB.UP.1-1");
  const std::string theirs = temp.Join("WGR_PFB.UP");
  WriteFileBytes(mine, "mine");
  WriteFileBytes(theirs, "theirs");
  EXPECT_EQ(RenameWithoutReplacing(mine, theirs), FileError::kExists);
  EXPECT_EQ(ReadFileBytes(theirs), "theirs");
  EXPECT_EQ(ReadFileBytes(mine), "mine");

  const std::string free = temp.Join("WGR_PFB2.UP");
  EXPECT_EQ(RenameWithoutReplacing(mine, free), FileError::kNone);
  EXPECT_EQ(ReadFileBytes(free), "mine");
  FileStatus status;
  EXPECT_EQ(StatusOfEntry(mine, status), FileError::kNotFound);
}

TEST(FreeNames, TheFolderLockKeepsASecondHolderOut) {
  TempDir temp;
  FileHandle first = kNoFile;
  ASSERT_EQ(LockFolderWaiting(temp.path, 0, first), FileError::kNone);
  FileHandle second = kNoFile;
  EXPECT_EQ(LockFolderWaiting(temp.path, 30, second), FileError::kBusy);
  EXPECT_EQ(second, kNoFile);
  CloseFile(first);
  ASSERT_EQ(LockFolderWaiting(temp.path, 0, second), FileError::kNone);
  CloseFile(second);
}
