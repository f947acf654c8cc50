/*
 * Checks how argument lists become one Windows command line, then starts a real helper program to
 * see what a child receives, returns and prints. The child's bytes come back through a callback
 * that appends them to one shared string, so that string must be emptied before a run and compared
 * before the next. Most runs go through a wrapper that does the emptying; tests that start a child
 * directly empty it themselves. The later tests also touch the temporary folder, a lock and the
 * process's current directory.
 */
#include "platform/windows/child_process.h"

#include <windows.h>
// windows.h names RemoveDirectoryA or RemoveDirectoryW so; the program's own call is meant.
#undef RemoveDirectory

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/windows/wide_text.h"

namespace {

std::string output;
void Collect(std::string_view bytes) { output += bytes; }

// The test program's helper, built beside it.
std::string ShowArguments() {
  std::string path = ProgramFilePath();
  // With no separator in the path, npos + 1 wraps to 0 and the whole path is erased, leaving the
  // bare helper name.
  path.erase(path.find_last_of("\\/") + 1);
  return path + "show_arguments.exe";
}

int RunShowArguments(std::vector<std::string> arguments) {
  output.clear();
  // The list is taken by value, so the caller's stays as it was. The helper's path goes in front
  // because a child's first argument is its own program.
  arguments.insert(arguments.begin(), ShowArguments());
  return RunChildProcess(arguments.front(), arguments, Collect);
}

}  // namespace

TEST(ChildProcess, CommandLineQuotesWhatTheRuntimeWouldSplit) {
  struct Case {
    std::vector<std::string> arguments;
    std::wstring commandLine;
  };
  const Case cases[] = {
      {{"kvunzip.exe", "-o", "PACKET.ZIP"}, L"kvunzip.exe -o PACKET.ZIP"},
      {{"C:\\Program Files\\Tallyroom\\kvzip.exe", ""},
       L"\"C:\\Program Files\\Tallyroom\\kvzip.exe\" \"\""},
      {{"p", "a b", "tab\there"}, L"p \"a b\" \"tab\there\""},
      {{"p", "say \"hi\""}, L"p \"say \\\"hi\\\"\""},
      {{"p", "C:\\dir\\"}, L"p C:\\dir\\"},
      {{"p", "C:\\my dir\\"}, L"p \"C:\\my dir\\\\\""},
      {{"p", "a\\\\\"b"}, L"p \"a\\\\\\\\\\\"b\""},
      {{"p", "a\\b c"}, L"p \"a\\b c\""},
      {{"p", "caf\xC3\xA9"}, L"p caf\u00E9"},
  };
  for (const Case& c : cases) {
    std::wstring commandLine;
    ASSERT_TRUE(CommandLineOf(c.arguments, commandLine));
    // The failure message reads the second argument, so each case needs at least two.
    EXPECT_EQ(commandLine, c.commandLine) << c.arguments[1];
  }
  std::wstring commandLine;
  // The explicit length 3 keeps the zero byte in the string; without it the argument would be just
  // "a". The next line's byte FF can't occur in UTF-8.
  EXPECT_FALSE(CommandLineOf({"p", std::string("a\0b", 3)}, commandLine));
  EXPECT_FALSE(CommandLineOf({"p", "\xFF"}, commandLine));
}

TEST(ChildProcess, ArgumentsArriveAsTheyWereGiven) {
  const std::vector<std::string> arguments = {"plain",
                                              "two words",
                                              "",
                                              "say \"hi\"",
                                              "C:\\dir\\",
                                              "C:\\my dir\\",
                                              "a\\\\\"b",
                                              "\\\\server\\share",
                                              "caf\xC3\xA9 \xC2\xBD",
                                              "*.ZIP",
                                              "%PATH%",
                                              "a&b|c>d"};
  // The first word picks what the helper does and isn't echoed, so the expected text is built from
  // the other arguments alone.
  std::vector<std::string> run = {"args"};
  run.insert(run.end(), arguments.begin(), arguments.end());
  ASSERT_EQ(RunShowArguments(run), 0);
  std::string expected;
  for (const std::string& argument : arguments) expected += "[" + argument + "]\n";
  EXPECT_EQ(output, expected);
}

TEST(ChildProcess, ExitCodesOutputOnOnePipeAndNoInput) {
  EXPECT_EQ(RunShowArguments({"exit", "3"}), 3);
  EXPECT_EQ(RunShowArguments({"exit", "0"}), 0);
  EXPECT_EQ(RunShowArguments({"both"}), 0);
  EXPECT_EQ(output, "one two three\n");
  EXPECT_EQ(RunShowArguments({"input"}), 0);
  EXPECT_EQ(output, "input 0\n");
}

// The lock of a second copy of the program on the same folder.
TEST(ChildProcess, LockHeldHereIsHeldForAnotherProcess) {
  const std::string name = std::filesystem::temp_directory_path().string() + "\\tallyroom-" +
                           std::to_string(ProcessNumber()) + ".lck";
  // The child must run once before this process takes the lock, to show that the name is free to
  // begin with.
  ASSERT_EQ(RunShowArguments({"lock", name}), 0);
  EXPECT_EQ(output, "locked\n");  // the child's lock ended with the child
  ASSERT_EQ(HoldExclusiveLock(name), FileError::kNone);
  EXPECT_EQ(HoldExclusiveLock(name), FileError::kNone);  // taken once a run
  // The helper exits with 0 here too; only its text tells a held lock from a free one.
  ASSERT_EQ(RunShowArguments({"lock", name}), 0);
  EXPECT_EQ(output, "held elsewhere\n");
  RemoveFile(name);
}

// A program folder, and the arguments naming files in it, longer than the old path limit and
// with letters beyond ASCII, as a player's may be.
TEST(ChildProcess, ProgramAndArgumentsBeyondTheOldPathLimit) {
  std::string folder = std::filesystem::temp_directory_path().string() + "Caf\xC3\xA9 " +
                       std::to_string(ProcessNumber());
  ASSERT_EQ(MakeDirectory(folder), FileError::kNone);
  // Kept parent first, so that removal from the back meets the deepest folder first.
  std::vector<std::string> made{folder};
  while (folder.size() < 300) {
    // The literal is split before the d, which would otherwise be read as another hex digit of
    // \xB3. Each round adds 58 bytes but only 51 UTF-16 units; from 40 bytes, five rounds reach
    // 330.
    folder +=
        "\\\xC5\x81\xC3\xB3"
        "d\xC5\xBA \xD0\x98\xD0\xB3\xD1\x80\xD1\x8B " +
        std::string(40, 'd');
    ASSERT_EQ(MakeDirectory(folder), FileError::kNone) << folder.size();
    made.push_back(folder);
  }
  const std::string program = folder + "\\show_arguments.exe";
  std::wstring from;
  std::wstring to;
  ASSERT_TRUE(SystemPath(ShowArguments(), from) && SystemPath(program, to));
  // TRUE makes the copy fail if the target already exists.
  ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), TRUE));
  const std::string packet = folder + "\\WGR_PFB.DWN";
  output.clear();
  EXPECT_EQ(RunChildProcess(program, {program, "args", packet}, Collect), 0);
  EXPECT_EQ(output, "[" + packet + "]\n");
  // Started in that folder, the child starts there too (in whatever form of its name).
  std::wstring started;
  // The current directory belongs to the whole process. It is put back before the assertions
  // below, which could leave the test early, and before the folder is removed, which Windows
  // refuses while a process stands in it.
  ASSERT_TRUE(SystemPath(CurrentDirectory(), started));
  ASSERT_TRUE(SetCurrentDirectoryW(to.substr(0, to.find_last_of(L'\\')).c_str()));
  output.clear();
  EXPECT_EQ(RunChildProcess(program, {program, "folder"}, Collect), 0);
  SetCurrentDirectoryW(started.c_str());
  FileStatus here;
  FileStatus there;
  ASSERT_EQ(StatusOfName(folder, here), FileError::kNone);
  // pop_back on an empty string is undefined, so emptiness is ruled out before the line end is cut
  // off.
  ASSERT_FALSE(output.empty());
  output.pop_back();
  ASSERT_EQ(StatusOfName(output, there), FileError::kNone) << output;
  EXPECT_TRUE(SameFile(here, there)) << output;
  // The copied program goes first, since a folder must be empty to be removed.
  RemoveFile(program);
  for (; !made.empty(); made.pop_back()) RemoveDirectory(made.back());
}

TEST(ChildProcess, ProgramThatCannotStartIs127) {
  output.clear();
  // A failed start is reported in the same int as an exit code, so a caller can't tell it from a
  // child that itself returned 127.
  EXPECT_EQ(RunChildProcess("C:\\no\\such\\program.exe", {"program.exe"}, Collect), 127);
  EXPECT_EQ(RunChildProcess("", {"x"}, Collect), 127);
  EXPECT_EQ(output, "");
}
