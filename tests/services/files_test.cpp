/*
 * Exercises the file services against real files in a temporary folder: path joining, existence
 * checks, deleting, flushing, copying, wildcard search, error texts, shell quoting and CR LF text
 * files. Two styles of failure are checked. The byte-level calls return DOS error codes with 0 for
 * success, while the text file calls throw a ProgramFailure, which FailureOf turns into its
 * number. Tests that depend on a full disk imitate one with a cap on file sizes and do without
 * that part where no cap is available.
 */
#include "services/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "platform/file_system.h"
#include "services/dos_errors.h"
#include "services/durable_file.h"
#include "services/failure.h"
#include "services/text_files.h"
#include "support/file_size_cap.h"
#include "support/file_times.h"
#include "support/on_windows.h"
#include "support/shell_quote.h"
#include "support/temp_dir.h"

namespace {

// Whole seconds only. A name whose status cannot be read gives -1, which the fixed time used below
// cannot equal.
int64_t ModificationSeconds(const std::string& path) {
  FileStatus status;
  if (StatusOfName(path, status) != FileError::kNone) return -1;
  return status.times.modifySeconds;
}

// Takes a plain function pointer, so the lambdas passed in may capture nothing and get the path as
// an argument. 0 means the action returned normally; an exception of another type passes through
// and fails the test.
int FailureOf(void (*action)(const std::string&), const std::string& path) {
  try {
    action(path);
  } catch (const ProgramFailure& failure) {
    return failure.number;
  }
  return 0;
}

}  // namespace

TEST(Files, JoinPath) {
  if (kOnWindows) GTEST_SKIP() << "POSIX paths; tests/platform/windows has the Windows ones";
  // Exactly one separator goes between the parts, so "/" is not doubled. An empty folder still
  // gets one, which makes the result a path from the root.
  EXPECT_EQ(JoinPath("/work/PFB", "CARD.007"), "/work/PFB/CARD.007");
  EXPECT_EQ(JoinPath("", "KAVEL.CFG"), "/KAVEL.CFG");
  EXPECT_EQ(JoinPath("/", "KAVEL.CFG"), "/KAVEL.CFG");
}

TEST(Files, ExistenceQuestions) {
  TempDir dir;
  WriteFileBytes(dir.Join("KAVEL.DAT"), "x");
  ASSERT_EQ(MakeDir(dir.Join("PFB")), 0);
  struct Case {
    std::string name;
    bool file;
    bool directory;
  };
  // Names are taken literally: "P*" finds nothing although PFB would match it as a pattern. The
  // last entry gives its length, 9, so the zero byte inside is kept; a C string would end at
  // "KAVEL".
  const std::vector<Case> cases = {
      {dir.Join("KAVEL.DAT"), true, false},
      {dir.Join("PFB"), false, true},
      {dir.Join("PFB") + "/", false, false},  // a trailing separator finds nothing
      {dir.Join("MISSING"), false, false},
      {dir.Join("P*"), false, false},
      {"/", false, true},
      {"C:", false, false},  // no drives: an ordinary (missing) name
      {"", false, false},
      {std::string("KAVEL\0DAT", 9), false, false},
  };
  for (const Case& c : cases) {
    if (kOnWindows && c.name == "C:") continue;  // a drive there
    EXPECT_EQ(FileExists(c.name), c.file) << c.name;
    EXPECT_EQ(DirExists(c.name), c.directory) << c.name;
  }
}

TEST(Files, MakeAndDeleteReportDosCodes) {
  TempDir dir;
  EXPECT_EQ(MakeDir(dir.Join("A")), 0);
  // The order matters: this call fails because the one before it already made the folder.
  EXPECT_EQ(MakeDir(dir.Join("A")), 80);
  // A missing parent folder is told apart from a missing file in an existing folder, here and in
  // the deletions below.
  EXPECT_EQ(MakeDir(dir.Join("NO/B")), kDosPathNotFound);
  EXPECT_EQ(MakeDir(""), kDosFileNotFound);
  WriteFileBytes(dir.Join("F"), "x");
  EXPECT_EQ(DeleteFile(dir.Join("F")), 0);
  EXPECT_FALSE(FileExists(dir.Join("F")));
  EXPECT_EQ(DeleteFile(dir.Join("F")), kDosFileNotFound);
  EXPECT_EQ(DeleteFile(dir.Join("A")), kDosAccessDenied);
  EXPECT_EQ(DeleteFile(dir.Join("NO/G")), kDosPathNotFound);
  // F is written again because the next path uses it as a folder. A file in that place is reported
  // like a missing folder.
  WriteFileBytes(dir.Join("F"), "x");
  EXPECT_EQ(DeleteFile(dir.Join("F/G")), kDosPathNotFound);
}

// The flush of a file the program did not write itself: its bytes stay as they were, and a
// missing file or a folder is told, not taken for flushed.
TEST(Files, AFileIsFlushedAsItIs) {
  TempDir dir;
  WriteFileBytes(dir.Join("KAVEL.DAT"), "PRO FOOTBALL\r\n");
  EXPECT_EQ(FlushFileDurably(dir.Join("KAVEL.DAT")), 0);
  EXPECT_EQ(ReadFileBytes(dir.Join("KAVEL.DAT")), "PRO FOOTBALL\r\n");
  EXPECT_EQ(FlushFileDurably(dir.Join("MISSING.DAT")), kDosFileNotFound);
  MakeDir(dir.Join("A"));
  // Only failure is required for a folder; the test leaves the code open.
  EXPECT_NE(FlushFileDurably(dir.Join("A")), 0);
}

TEST(Files, CopyOfExactlyOneBlockKeepsContentsAndDate) {
  TempDir dir;
  std::string contents(16384, '\0');
  // The byte values step by 7 and repeat only every 256 bytes, so lost or shifted data shows where
  // a constant fill would hide it.
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 7);
  const std::string source = dir.Join("WGR_PFB.UPL");
  const std::string destination = dir.Join("COPY.UPL");
  WriteFileBytes(source, contents);
  WriteFileBytes(destination, std::string(40000, 'z'));  // replaced, not overwritten in part
  // A fixed time in the past cannot be mistaken for the moment of the copy, so finding it on the
  // destination proves it was carried over.
  ASSERT_TRUE(SetTimesOf(source, {1000000000, 0, 1000000000, 0}));

  EXPECT_EQ(CopyFile(source, destination), 0);
  EXPECT_EQ(ReadFileBytes(destination), contents);
  EXPECT_EQ(ModificationSeconds(destination), 1000000000);

  // The sizes around the block: nothing at all, one byte more than 16384, and 40000, which is two
  // full blocks and 7232 bytes. Each copy replaces one of another size, so a leftover tail would
  // show.
  for (const size_t size : {size_t{0}, size_t{16385}, size_t{40000}}) {
    WriteFileBytes(source, std::string(size, 'q'));
    EXPECT_EQ(CopyFile(source, destination), 0) << size;
    EXPECT_EQ(ReadFileBytes(destination).size(), size);
  }
  // Written under a temporary name and renamed: nothing else is left beside the two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(Files, ACopyToAFreeNameNeverReplaces) {
  TempDir dir;
  const std::string source = dir.Join("WGR_PFB.UP");
  const std::string destination = dir.Join("UPLOAD.UP");
  WriteFileBytes(source, "this run's bets");
  WriteFileBytes(destination, "another copy's bets");
  // The refusal must leave the existing file's contents alone.
  EXPECT_EQ(CopyFileToFreeName(source, destination), kDosFileExists);
  EXPECT_EQ(ReadFileBytes(destination), "another copy's bets");
  // The temporary copy is gone again.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            2);
  const std::string free = dir.Join("UPLOAD2.UP");
  EXPECT_EQ(CopyFileToFreeName(source, free), 0);
  EXPECT_EQ(ReadFileBytes(free), "this run's bets");
}

TEST(Files, CopyFailures) {
  TempDir dir;
  const std::string source = dir.Join("SRC");
  WriteFileBytes(source, "bets");
  EXPECT_EQ(CopyFile("", source), kDosFileNotFound);
  EXPECT_EQ(CopyFile(source, ""), kDosFileNotFound);
  EXPECT_EQ(CopyFile(dir.Join("MISSING"), dir.Join("D")), kDosFileNotFound);
  // A copy that fails for want of its source must not leave an empty destination behind.
  EXPECT_FALSE(FileExists(dir.Join("D")));
  EXPECT_EQ(CopyFile(source, dir.Join("NO/D")), kDosPathNotFound);
  EXPECT_EQ(CopyFile(dir.Join("NO/S"), dir.Join("D")), kDosPathNotFound);
  // A copy onto itself fails and leaves the file whole.
  EXPECT_EQ(CopyFile(source, source), kDosSharingViolation);
  EXPECT_EQ(ReadFileBytes(source), "bets");
}

TEST(Files, CopyToAFullDiskFailsAndKeepsTheOlderFile) {
  if (!FileSizeCap::kAvailable) GTEST_SKIP() << "no cap on file sizes to fill the disk";
  TempDir dir;
  WriteFileBytes(dir.Join("SRC"), std::string(100, 'x'));
  WriteFileBytes(dir.Join("DST"), "older");
  {
    FileSizeCap full;
    // The cap of 50 bytes is half of the source's 100, so the copy starts but cannot be completed.
    // The inner block confines the cap to this one copy.
    full.Set(50);
    EXPECT_NE(CopyFile(dir.Join("SRC"), dir.Join("DST")), 0);
  }
  EXPECT_EQ(ReadFileBytes(dir.Join("DST")), "older");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(Files, FindFirstAndNext) {
  TempDir dir;
  SearchBuffer search;
  // An existing folder without matches reports no more files, while a missing folder, checked at
  // the end, reports path not found.
  EXPECT_EQ(FindFirst(search, dir.Join("*.*"), 0), kDosNoMoreFiles);  // empty directory

  // Created out of alphabetical order, so the sorted lists expected below cannot come from the
  // order of creation.
  for (const char* name : {"STRAIT.007", "CARD.007", "KAVEL.DAT", "README", ".hidden"})
    WriteFileBytes(dir.Join(name), "x");
  ASSERT_EQ(MakeDir(dir.Join("SUB")), 0);

  // Collects names until a code other than 0 comes back, then asks once more: a finished search
  // must go on reporting its end.
  auto all = [&](std::string_view pattern, int mask) {
    std::vector<std::string> names;
    for (int code = FindFirst(search, pattern, mask); code == 0; code = FindNext(search))
      names.push_back(FoundName(search));
    EXPECT_EQ(FindNext(search), kDosNoMoreFiles);
    return names;
  };
  using Names = std::vector<std::string>;
  // As in DOS, "*.*" also matches README, which has no dot. With mask 0, hidden files and folders
  // are left out.
  EXPECT_EQ(all(dir.Join("*.*"), 0), (Names{"CARD.007", "KAVEL.DAT", "README", "STRAIT.007"}));
  EXPECT_EQ(all(dir.Join("*.007"), 0), (Names{"CARD.007", "STRAIT.007"}));
  EXPECT_EQ(all(dir.Join("CARD.00?"), 0), (Names{"CARD.007"}));
  // The mask adds a kind to the ordinary files and does not replace them: the hidden file joins
  // the list, but SUB stays out until its own bit is given.
  EXPECT_EQ(all(dir.Join("*"), kAttrHidden),
            (Names{".hidden", "CARD.007", "KAVEL.DAT", "README", "STRAIT.007"}));
  EXPECT_EQ(all(dir.Join("S*"), kAttrDirectory), (Names{"STRAIT.007", "SUB"}));
  EXPECT_EQ(FindFirst(search, dir.Join("NONE/*.*"), 0), kDosPathNotFound);
  EXPECT_EQ(FindFirst(search, "", 0), kDosFileNotFound);
}

TEST(Files, ProgramPathIsTheTestProgram) {
  const std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(IsAbsolutePath(path)) << path;
  EXPECT_TRUE(FileExists(path));
  // This ties the test to the name of its own executable; building it under another name makes it
  // fail.
  EXPECT_NE(path.find("test_services"), std::string::npos);
}

TEST(Files, DosErrorTexts) {
  EXPECT_EQ(DosErrorText(0), "No error");
  EXPECT_EQ(DosErrorText(2), "File not found");
  EXPECT_EQ(DosErrorText(18), "No more files");
  // Code 14 has no text of its own, so its answer serves as the sample of the general text that
  // unknown codes share.
  const std::string other = DosErrorText(14);
  EXPECT_EQ(DosErrorText(-1), other);
  EXPECT_EQ(DosErrorText(9999), other);
  auto inTable = [](int code) {
    return (code >= 0 && code <= 13) || (code >= 15 && code <= 36) || (code >= 50 && code <= 72) ||
           code == 80 || (code >= 82 && code <= 88);
  };
  // Checks both directions: a code in the table must have a text of its own, and one in a gap,
  // such as 37 or 81, must give the general text.
  for (int code = 0; code <= 100; ++code) {
    EXPECT_EQ(DosErrorText(code) != other, inTable(code)) << code;
  }
  EXPECT_EQ(DosErrorFromErrno(0), 0);
  EXPECT_EQ(DosErrorFromErrno(ENOENT), kDosFileNotFound);
  EXPECT_EQ(DosErrorFromErrno(ENOTDIR), kDosPathNotFound);
  EXPECT_EQ(DosErrorFromErrno(EACCES), kDosAccessDenied);
  // For these two the exact code is left open; it only has to be one with its own text.
  EXPECT_TRUE(inTable(DosErrorFromErrno(ENOSPC)));
  EXPECT_TRUE(inTable(DosErrorFromErrno(EOVERFLOW)));
}

TEST(Files, ShellQuoteKeepsOneWord) {
  if (kOnWindows) GTEST_SKIP() << "the quoting is for /bin/sh";
  EXPECT_EQ(ShellQuote(""), "''");
  EXPECT_EQ(ShellQuote("/tmp/a b"), "'/tmp/a b'");
  // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote is
  // added and the word is opened again.
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  // Holds a closing quote, a command separator, both forms of command substitution, a double quote
  // and a backslash. If any of it escaped the quoting, the shell would exit with 3 or the two
  // sides would differ; 0 means the text came through unchanged.
  const std::string nasty = "x'; exit 3; echo '$(id)`id`\"\\";
  const std::string command =
      "test \"$(printf '%s' " + ShellQuote(nasty) + ")\" = " + ShellQuote(nasty);
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(TextFiles, LinesAreSplitOnCrLfAndLoneLf) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // An unfinished last line still counts, while a final line ending adds no empty line after it. A
  // lone CR stays when it is inside a line and is dropped at the end of the file.
  const std::vector<Case> cases = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},
      {"last\r", {"last"}},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.Join("T"), c.bytes);
    EXPECT_EQ(ReadTextLines(dir.Join("T")), c.lines) << c.bytes;
  }
}

TEST(TextFiles, WriteAndAppendEndEveryLineWithCrLf) {
  TempDir dir;
  const std::string name = dir.Join("KAVEL.CFG");
  WriteTextLines(name, {"/home/p/down", "/home/p/up"});
  EXPECT_EQ(ReadFileBytes(name), "/home/p/down\r\n/home/p/up\r\n");
  // Writing replaces the earlier two lines, while appending keeps what is there and creates a
  // missing file.
  WriteTextLines(name, {"x"});
  EXPECT_EQ(ReadFileBytes(name), "x\r\n");
  AppendTextLine(name, "y");
  AppendTextLine(dir.Join("NEW"), "");
  EXPECT_EQ(ReadFileBytes(name), "x\r\ny\r\n");
  EXPECT_EQ(ReadFileBytes(dir.Join("NEW")), "\r\n");
}

TEST(TextFiles, FailuresGoToTheErrorHandler) {
  TempDir dir;
  ASSERT_EQ(MakeDir(dir.Join("SUB")), 0);
  auto read = [](const std::string& path) { ReadTextLines(path); };
  auto write = [](const std::string& path) { WriteTextLines(path, {"x"}); };
  EXPECT_EQ(FailureOf(read, dir.Join("MISSING")), kFailFileNotFound);
  // A folder is reported to the reader like a missing file.
  EXPECT_EQ(FailureOf(read, dir.Join("SUB")), kFailFileNotFound);
  EXPECT_EQ(FailureOf(write, dir.Join("NO/X")), kFailPathNotFound);
  if (!FileSizeCap::kAvailable) return;  // no cap on file sizes to fill the disk
  FileSizeCap full;
  // With a cap of 0 not even the first byte fits. The cap stays in force to the end of the test,
  // so this check comes last.
  full.Set(0);
  EXPECT_EQ(FailureOf(write, dir.Join("FULL")), kFailDiskFull);
}
