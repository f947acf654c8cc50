/*
 * Checks how paths are taken apart and joined under Windows rules, where a root may be a drive or
 * a network share and both slashes separate. Nearly all of it is text work on made-up paths that
 * need not exist. The last test also sets environment variables of this process and checks the
 * folders derived from them, so its steps depend on their order.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(WindowsPaths, DrivesSharesAndBothSeparators) {
  const struct {
    std::string_view path;
    bool absolute;
    bool root;
    const char* directory;
    const char* name;
  } cases[] = {
      {"D:\\", true, true, "D:\\", ""},
      {"D:/", true, true, "D:/", ""},
      {"D:\\BBS\\Downloads", true, false, "D:\\BBS", "Downloads"},
      {"D:/BBS/Downloads\\", true, false, "D:/BBS/Downloads", ""},
      {"D:\\KAVEL.CFG", true, false, "D:\\", "KAVEL.CFG"},
      {"\\\\server\\share\\", true, true, "\\\\server\\share\\", ""},
      {"\\\\server\\share\\up\\WGR_PFB.UP", true, false, "\\\\server\\share\\up", "WGR_PFB.UP"},
      {"\\temp", false, false, "\\", "temp"},  // the root of whichever drive is current
      {"D:temp", false, false, ".", "D:temp"},
      {"uploads\\WGR_PFB.UP", false, false, "uploads", "WGR_PFB.UP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
    EXPECT_EQ(IsRootPath(c.path), c.root);
    EXPECT_EQ(DirectoryOf(c.path), c.directory);
    EXPECT_EQ(NameOf(c.path), c.name);
  }
  EXPECT_EQ(JoinPath("D:\\BBS", "KAVEL.CFG"), "D:\\BBS\\KAVEL.CFG");
  // A separator already present is kept and none is added; otherwise a backslash goes in, as in
  // the line above.
  EXPECT_EQ(JoinPath("D:/BBS/", "KAVEL.CFG"), "D:/BBS/KAVEL.CFG");
  EXPECT_EQ(SiblingPath("D:\\up/WGR_PFB.UP", ".WGR_PFB.UP.7"), "D:\\up/.WGR_PFB.UP.7");
  EXPECT_EQ(RootOf("D:/BBS"), "D:/");
  EXPECT_EQ(RootOf("\\\\server\\share\\up"), "\\\\server\\share\\");
  EXPECT_EQ(RootOf("uploads"), "");
  EXPECT_TRUE(EndsWithSeparator("D:\\BBS\\"));
  EXPECT_FALSE(EndsWithSeparator("D:\\"));
}

TEST(WindowsPaths, StepsAndFoldersStartBelowTheRoot) {
  using Steps = std::vector<std::string_view>;
  EXPECT_EQ(PathSteps("D:\\BBS/Downloads"), (Steps{"BBS", "Downloads"}));
  // Two separators in a row give an empty step instead of being merged.
  EXPECT_EQ(PathSteps("a\\\\b"), (Steps{"a", "", "b"}));
  using Folders = std::vector<std::string>;
  EXPECT_EQ(FoldersOnTheWay("C:\\Users\\ann\\tallyroom"),
            (Folders{"C:\\Users", "C:\\Users\\ann", "C:\\Users\\ann\\tallyroom"}));
  EXPECT_EQ(FoldersOnTheWay("\\\\server\\share\\data\\kavel"),
            (Folders{"\\\\server\\share\\data", "\\\\server\\share\\data\\kavel"}));
}

TEST(WindowsPaths, ProgramFilesAndTheUsersFolders) {
  EXPECT_EQ(ProgramFileName("kvunzip"), "kvunzip.exe");
  EXPECT_TRUE(IsHiddenName(HiddenName("KAVEL.DAT")));
  ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\Users\\ann\\AppData\\Local\\"));
  EXPECT_EQ(UserDataBaseFolder(), "C:\\Users\\ann\\AppData\\Local");
  // A relative value is not used as a base folder; the result is empty.
  ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", L"relative"));
  EXPECT_EQ(UserDataBaseFolder(), "");
  ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", L"C:\\Users\\ann"));
  EXPECT_EQ(UserHomeFolder(), "C:\\Users\\ann");
  EXPECT_EQ(UserDataFolderSetting(), "LOCALAPPDATA");
  // The folder the program makes there is the one its usage names.
  EXPECT_EQ(UserDataFolderName(), "Tallyroom");
  // The help names the variable itself, so the text is the same although the variable holds an
  // unusable value at this point.
  EXPECT_EQ(UserDataFolderForHelp(), "%LOCALAPPDATA%\\Tallyroom");
}

}  // namespace
