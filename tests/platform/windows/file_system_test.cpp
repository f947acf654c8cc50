/*
 * Runs the file functions on the real Windows file system and checks the error values, bytes and
 * status they return. Tests on the WindowsFiles fixture work in a scratch folder, fill it through
 * Write and look at contents through Read, both of which go through the functions under test. The
 * folder itself is made and removed with std::filesystem, so cleaning up does not depend on them.
 * Name patterns and the program's own path need no scratch files and are plain tests.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows/system_errors.h"

namespace {

// A folder of its own for each test, with a name outside ASCII, removed after.
class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test runs going on at the same time apart. Tests within one process
    // share the name, so each must start by clearing it.
    const auto base = std::filesystem::temp_directory_path() /
                      (L"tallyroom-\u00E9-" + std::to_wstring(ProcessNumber()));
    // Clears what an earlier test or a broken-off run left. Stale files would upset the tests that
    // compare a whole directory listing.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    // The functions under test take names as UTF-8 in a std::string. path::string() would convert
    // to the system's code page instead, so the UTF-8 bytes are copied over from the u8string.
    const std::u8string name = base.u8string();
    dir.assign(name.begin(), name.end());
    folder = base;
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a file still held open does not fail a
    // test that has already finished.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string Name(std::string_view name) const { return dir + "\\" + std::string(name); }

  // ASSERT_EQ returns only from this helper: after a failed open the calling test is marked as
  // failed but carries on.
  void Write(const std::string& name, std::string_view bytes, unsigned flags) {
    FileHandle file = kNoFile;
    ASSERT_EQ(OpenFile(name, flags, file), FileError::kNone) << name;
    EXPECT_EQ(WriteAll(file, bytes.data(), bytes.size()), FileError::kNone);
    EXPECT_EQ(CloseFile(file), FileError::kNone);
  }
  // Holds at most 256 bytes, so longer content would come back cut. Reaching the end of the file
  // early is no error; done then says how much is real, 10 for "first+more".
  std::string Read(const std::string& name) {
    FileHandle file = kNoFile;
    // ASSERT_EQ cannot be used here, because it needs a function that returns void.
    EXPECT_EQ(OpenFile(name, kOpenRead, file), FileError::kNone) << name;
    std::string bytes(256, '\0');
    size_t done = 0;
    EXPECT_EQ(ReadFull(file, bytes.data(), bytes.size(), done), FileError::kNone);
    CloseFile(file);
    bytes.resize(done);
    return bytes;
  }

  std::string dir;
  std::filesystem::path folder;
};

// Without kOpenExclusive an existing file is accepted and emptied first: writing "new" over
// "first+more" leaves just "new".
constexpr unsigned kCreateNew = kOpenWrite | kOpenCreate | kOpenTruncate;

}  // namespace

TEST_F(WindowsFiles, WritesReadsAppendsAndTruncates) {
  const std::string name = Name("BETS.DAT");
  Write(name, "first", kCreateNew);
  Write(name, "+more", kOpenWrite | kOpenAppend);
  EXPECT_EQ(Read(name), "first+more");
  Write(name, "new", kCreateNew);
  EXPECT_EQ(Read(name), "new");

  FileHandle file = kNoFile;
  ASSERT_EQ(OpenFile(name, kOpenReadWrite, file), FileError::kNone);
  // Writes beyond the end: "new" has 3 bytes, so "!" at offset 5 makes the file 6 bytes long with
  // a gap at 3 and 4.
  EXPECT_EQ(WriteAllAt(file, 5, "!", 1), FileError::kNone);
  // Reads and writes at an offset leave the file's position where it was.
  char bytes[3] = {};
  size_t done = 0;
  EXPECT_EQ(ReadFullAt(file, 1, bytes, 2, done), FileError::kNone);
  EXPECT_EQ(std::string(bytes, done), "ew");
  // Still starts at offset 0 and gives "new". On Windows, reading or writing a synchronous handle
  // at a given offset moves its file pointer, so the functions with an offset have to make up for
  // that.
  EXPECT_EQ(ReadFull(file, bytes, 3, done), FileError::kNone);
  EXPECT_EQ(std::string(bytes, done), "new");
  // Cuts off the gap and the "!" too; the size of 2 below confirms it.
  EXPECT_EQ(TruncateFile(file, 2), FileError::kNone);
  EXPECT_EQ(SyncFile(file), FileError::kNone);
  FileStatus status;
  EXPECT_EQ(StatusOfFile(file, status), FileError::kNone);
  EXPECT_EQ(status.size, 2);
  EXPECT_EQ(status.kind, FileKind::kRegular);
  CloseFile(file);
}

TEST_F(WindowsFiles, FailuresHaveTheirReasons) {
  FileHandle file = kNoFile;
  EXPECT_EQ(OpenFile(Name("MISSING"), kOpenRead, file), FileError::kNotFound);
  EXPECT_EQ(file, kNoFile);
  // A missing folder on the way gives the same reason as a missing file, and the create flag does
  // not make folders.
  EXPECT_EQ(OpenFile(Name("NO\\SUCH\\FOLDER"), kCreateNew, file), FileError::kNotFound);
  EXPECT_EQ(OpenFile("", kOpenRead, file), FileError::kNotFound);
  // The explicit length of 3 keeps the zero inside the name. A system call that takes a
  // zero-terminated name would see only "a" and could open a different file.
  EXPECT_EQ(OpenFile(std::string("a\0b", 3), kOpenRead, file), FileError::kNotFound);
  Write(Name("TAKEN"), "x", kCreateNew);
  EXPECT_EQ(OpenFile(Name("TAKEN"), kOpenWrite | kOpenCreate | kOpenExclusive, file),
            FileError::kExists);
  EXPECT_EQ(OpenFile(Name("TAKEN"), kOpenRead | kOpenDirectory, file), FileError::kNotDirectory);
  ASSERT_EQ(MakeDirectory(Name("SUB")), FileError::kNone);
  EXPECT_EQ(MakeDirectory(Name("SUB")), FileError::kExists);
  EXPECT_EQ(RemoveFile(Name("SUB")), FileError::kIsDirectory);
  EXPECT_EQ(RemoveFile(Name("MISSING")), FileError::kNotFound);
  std::vector<std::string> names;
  EXPECT_EQ(ListDirectory(Name("MISSING"), names), FileError::kNotFound);
  EXPECT_EQ(ListDirectory(Name("TAKEN"), names), FileError::kNotDirectory);
  // These codes go straight to the mapping, as the calls above do not bring them about. A code
  // without a reason of its own, such as 0xDEAD, ends as kOther.
  EXPECT_EQ(FileErrorFromSystem(ERROR_DISK_FULL), FileError::kNoSpace);
  EXPECT_EQ(FileErrorFromSystem(ERROR_SHARING_VIOLATION), FileError::kBusy);
  EXPECT_EQ(FileErrorFromSystem(0xDEAD), FileError::kOther);
}

// Only an ordinary file opens: a folder or a device under the name is refused, read or written,
// and a refused write leaves the folder as it was.
TEST_F(WindowsFiles, OnlyOrdinaryFilesOpen) {
  ASSERT_EQ(MakeDirectory(Name("SUB")), FileError::kNone);
  struct Case {
    std::string name;
    unsigned flags;
  };
  // NUL names the null device whatever the folder, and "\\.\NUL" reaches it through the device
  // namespace, so both spellings have to be caught. Windows itself would open either one without
  // an error.
  const Case cases[] = {
      {Name("SUB"), kOpenRead}, {Name("SUB"), kCreateNew}, {Name("SUB"), kOpenWrite | kOpenAppend},
      {"NUL", kOpenRead},       {"NUL", kCreateNew},       {"\\\\.\\NUL", kOpenReadWrite},
  };
  for (const Case& c : cases) {
    FileHandle file = kNoFile;
    EXPECT_EQ(OpenFile(c.name, c.flags, file), FileError::kNotRegular) << c.name << " " << c.flags;
    EXPECT_EQ(file, kNoFile);
  }
  EXPECT_EQ(HoldExclusiveLock(Name("SUB")), FileError::kNotRegular);
  EXPECT_EQ(HoldExclusiveLock("NUL"), FileError::kNotRegular);
  FileStatus status;
  // Looks at SUB after the refused opens, which included creating, truncating and appending.
  ASSERT_EQ(StatusOfEntry(Name("SUB"), status), FileError::kNone);
  EXPECT_EQ(status.kind, FileKind::kDirectory);
  Write(Name("KEPT"), "kept", kCreateNew);
  ASSERT_EQ(StatusOfEntry(Name("KEPT"), status), FileError::kNone);
  EXPECT_EQ(status.kind, FileKind::kRegular);
  EXPECT_EQ(status.size, 4);
  EXPECT_EQ(StatusOfEntry(Name("MISSING"), status), FileError::kNotFound);
  std::vector<std::string> names;
  ASSERT_EQ(ListDirectory(Name("SUB"), names), FileError::kNone);
  EXPECT_TRUE(names.empty());
}

TEST_F(WindowsFiles, RenameReplacesAndNamesKeepTheirCharacters) {
  Write(Name("NEW.TMP"), "packed", kCreateNew);
  Write(Name("BETS.DAT"), "old", kCreateNew);
  EXPECT_EQ(RenameFile(Name("NEW.TMP"), Name("BETS.DAT")), FileError::kNone);
  EXPECT_EQ(Read(Name("BETS.DAT")), "packed");
  Write(Name("caf\xC3\xA9 \xC2\xBD.txt"), "x", kCreateNew);
  std::vector<std::string> names;
  ASSERT_EQ(ListDirectory(dir, names), FileError::kNone);
  // The order of a directory listing is not promised, so the names are sorted by their bytes
  // before comparing.
  std::sort(names.begin(), names.end());
  // The exact list also shows that NEW.TMP is gone after the rename and that "." and ".." are not
  // reported.
  EXPECT_EQ(names, (std::vector<std::string>{"BETS.DAT", "caf\xC3\xA9 \xC2\xBD.txt"}));
}

TEST_F(WindowsFiles, IdentityTimesAndFolders) {
  Write(Name("ONE"), "1", kCreateNew);
  Write(Name("TWO"), "2", kCreateNew);
  FileStatus one;
  FileStatus sameOne;
  FileStatus two;
  ASSERT_EQ(StatusOfName(Name("ONE"), one), FileError::kNone);
  // Another spelling of the same path, with forward slashes and a "." step, must lead to the same
  // identity.
  ASSERT_EQ(StatusOfName(dir + "/./ONE", sameOne), FileError::kNone);
  ASSERT_EQ(StatusOfName(Name("TWO"), two), FileError::kNone);
  EXPECT_EQ(one.device, sameOne.device);
  EXPECT_EQ(one.fileNumber, sameOne.fileNumber);
  // Only the pair identifies a file: two files on one volume share the device, so neither field is
  // compared alone.
  EXPECT_FALSE(one.device == two.device && one.fileNumber == two.fileNumber);

  FileHandle file = kNoFile;
  ASSERT_EQ(OpenFile(Name("ONE"), kOpenReadWrite, file), FileError::kNone);
  FileTimes times;
  times.accessSeconds = 1700000000;
  // Windows keeps file times in steps of 100 nanoseconds. This value is a whole number of steps,
  // so it can be expected back exactly.
  times.accessNanoseconds = 123456700;
  times.modifySeconds = 946684799;  // 1999-12-31 23:59:59
  times.modifyNanoseconds = 0;
  EXPECT_EQ(SetFileTimes(file, times), FileError::kNone);
  FileStatus status;
  EXPECT_EQ(StatusOfFile(file, status), FileError::kNone);
  CloseFile(file);
  EXPECT_EQ(status.times.modifySeconds, times.modifySeconds);
  EXPECT_EQ(status.times.accessSeconds, times.accessSeconds);
  EXPECT_EQ(status.times.accessNanoseconds, times.accessNanoseconds);

  ASSERT_EQ(MakePrivateDirectory(Name("PRIVATE")), FileError::kNone);
  FileStatus folderStatus;
  ASSERT_EQ(StatusOfName(Name("PRIVATE"), folderStatus), FileError::kNone);
  EXPECT_EQ(folderStatus.kind, FileKind::kDirectory);
  EXPECT_EQ(FolderWriteAccess(Name("PRIVATE")), FileError::kNone);
  EXPECT_EQ(FolderWriteAccess(Name("MISSING")), FileError::kNotFound);
  // A folder opens only with kOpenDirectory; with kOpenRead alone it is refused as kNotRegular.
  // Syncing such a handle must succeed although it was opened only for reading.
  ASSERT_EQ(OpenFile(Name("PRIVATE"), kOpenRead | kOpenDirectory, file), FileError::kNone);
  EXPECT_EQ(SyncFile(file), FileError::kNone);
  CloseFile(file);
  std::vector<std::string> names;
  ASSERT_EQ(ListDirectory(Name("PRIVATE"), names), FileError::kNone);
  EXPECT_TRUE(names.empty());  // the probe of FolderWriteAccess left nothing
}

TEST(WindowsNames, PatternsOfStarsAndQuestionMarks) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The pattern has to cover the whole name, and case counts. A star may take nothing, so "*.ZIP"
  // matches ".ZIP"; a question mark takes exactly one character, not one byte, so the two bytes of
  // U+00E9 match a single "?". In "a*b*c" against "aXbYbZc" the stars can take "X" and "YbZ",
  // while "aXbYbZ" fails for want of a final "c".
  const Case cases[] = {
      {"*.ZIP", "PACKET.ZIP", true},
      {"*.ZIP", "PACKET.ZIPX", false},
      {"*.ZIP", ".ZIP", true},
      {"K?VEL.*", "KAVEL.CFG", true},
      {"K?VEL.*", "KVEL.CFG", false},
      {"*", "", true},
      {"?", "", false},
      {"?", "\xC3\xA9", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*.zip", "PACKET.ZIP", false},
      {"BETS.DAT", "BETS.DAT", true},
      {"**", "x", true},
      {"a?c", "abbc", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameMatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(WindowsProgram, ProgramFileAndFolder) {
  const std::string program = ProgramFilePath();
  // Guards the substr below: with fewer than 4 characters, size() - 4 would wrap round to a huge
  // offset and substr would throw.
  ASSERT_GE(program.size(), 4u);
  EXPECT_EQ(program.substr(program.size() - 4), ".exe");
  FileStatus status;
  EXPECT_EQ(StatusOfName(program, status), FileError::kNone);
  EXPECT_FALSE(CurrentDirectory().empty());
}
