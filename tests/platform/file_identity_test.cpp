/*
 * Checks against real files in a temporary folder that file identity follows the file and not its
 * name, and that syncing a folder reports a missing or wrong target.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/file_system.h"
#include "support/temp_dir.h"

TEST(FileIdentity, TwoNamesOfOneFileAreTheSameFile) {
  TempDir temp;
  const std::string file = temp.Join("KAVEL.DAT");
  const std::string other = temp.Join("OTHER.DAT");
  WriteFileBytes(file, "x");
  // The same content as the first file, so a comparison by size or content would wrongly match the
  // two.
  WriteFileBytes(other, "x");
  ASSERT_EQ(::link(file.c_str(), temp.Join("HARD").c_str()), 0);
  ASSERT_EQ(::symlink(file.c_str(), temp.Join("SOFT").c_str()), 0);
  FileStatus status;
  ASSERT_EQ(StatusOfName(file, status), FileError::kNone);
  // The soft link matches only if StatusOfName follows it to its target.
  for (const char* name : {"HARD", "SOFT"}) {
    FileStatus alias;
    ASSERT_EQ(StatusOfName(temp.Join(name), alias), FileError::kNone);
    EXPECT_TRUE(SameFile(status, alias)) << name;
  }
  FileStatus apart;
  ASSERT_EQ(StatusOfName(other, apart), FileError::kNone);
  EXPECT_FALSE(SameFile(status, apart));
}

TEST(FileIdentity, AFolderIsSyncedOnlyWhenThereIsOne) {
  TempDir temp;
  WriteFileBytes(temp.Join("file"), "x");
  EXPECT_EQ(SyncDirectory(temp.path), FileError::kNone);
  EXPECT_EQ(SyncDirectory(temp.Join("missing")), FileError::kNotFound);
  // Which error a plain file gives is left open; it just must not pass as success.
  EXPECT_NE(SyncDirectory(temp.Join("file")), FileError::kNone);
}
