/*
 * Checks how the platform layer tells files apart, syncs a folder and lists one, against real
 * entries in a temporary folder. Each test first creates its entries there and then compares the
 * answers, including the error given for a missing folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_dir.h"

TEST(FileIdentity, TwoNamesOfOneFileAreTheSameFile) {
  TempDir temp;
  const std::string file = temp.Join("KAVEL.DAT");
  const std::string other = temp.Join("OTHER.DAT");
  WriteFileBytes(file, "x");
  // The same single byte as in the first file, so equal size and content cannot be what makes two
  // names one file.
  WriteFileBytes(other, "x");
  ASSERT_EQ(::link(file.c_str(), temp.Join("HARD").c_str()), 0);
  ASSERT_EQ(::symlink(file.c_str(), temp.Join("SOFT").c_str()), 0);
  FileStatus status;
  ASSERT_EQ(StatusOfName(file, status), FileError::kNone);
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
  // Syncing a regular file must fail, but which error it gives is left open.
  EXPECT_NE(SyncDirectory(temp.Join("file")), FileError::kNone);
}

// The kinds come from the listing itself; a link is the link, never what it names.
TEST(FileIdentity, AListingGivesEachEntrysKind) {
  TempDir temp;
  WriteFileBytes(temp.Join("KAVEL.DAT"), "x");
  ASSERT_EQ(::mkdir(temp.Join("SUB").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(temp.Join("SUB").c_str(), temp.Join("LINK").c_str()), 0);
  // A pipe is neither file, folder nor link, so it must come back as kOther.
  ASSERT_EQ(::mkfifo(temp.Join("PIPE").c_str(), 0644), 0);
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(ListDirectoryEntries(temp.path, entries), FileError::kNone);
  // Keyed by name, the result does not depend on the listing's order, and comparing the whole map
  // also catches an extra entry such as "." or "..".
  std::map<std::string, FileKind> kinds;
  for (const DirectoryEntry& entry : entries) kinds[entry.name] = entry.kind;
  EXPECT_EQ(kinds, (std::map<std::string, FileKind>{{"KAVEL.DAT", FileKind::kRegular},
                                                    {"LINK", FileKind::kLink},
                                                    {"PIPE", FileKind::kOther},
                                                    {"SUB", FileKind::kDirectory}}));
  EXPECT_EQ(ListDirectoryEntries(temp.Join("MISSING"), entries), FileError::kNotFound);
}
