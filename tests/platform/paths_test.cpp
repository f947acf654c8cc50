/*
 * Pins down the path rules with tables of inputs and expected results. Most of the tests work on
 * text alone, so the paths in them need not exist. The last one also sets HOME and XDG_DATA_HOME
 * for each row, because the user's folders are worked out from the environment.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/scoped_env.h"

namespace {

TEST(Paths, KindsOfPath) {
  const struct {
    std::string_view path;
    bool absolute;
    bool root;
    // The single "/" counts as the root and not as ending with a separator, while "//" is the
    // other way round. Code that strips trailing separators can therefore stop at "/" without
    // losing it.
    bool endsWithSeparator;
  } cases[] = {
      {"", false, false, false},         {"/", true, true, false},
      {"//", true, false, true},         {"/a", true, false, false},
      {"/a/", true, false, true},        {"a", false, false, false},
      {"a/b/", false, false, true},      {"./a", false, false, false},
      {"C:\\data", false, false, false},  // a drive letter means nothing here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
    EXPECT_EQ(IsRootPath(c.path), c.root);
    // No column of its own: the root is "/" for an absolute path and empty for a relative one.
    EXPECT_EQ(RootOf(c.path), c.absolute ? "/" : "");
    EXPECT_EQ(EndsWithSeparator(c.path), c.endsWithSeparator);
  }
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_FALSE(IsPathSeparator('\\'));
}

TEST(Paths, PutTogetherAndTakenApart) {
  const struct {
    std::string_view path;
    const char* directory;
    const char* name;
    const char* sibling;  // the last step replaced by "X"
  } cases[] = {
      {"/a/b/c.dat", "/a/b", "c.dat", "/a/b/X"},
      {"/c.dat", "/", "c.dat", "/X"},
      {"c.dat", ".", "c.dat", "X"},
      {"a/", "a", "", "a/X"},
      {"", ".", "", "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(DirectoryOf(c.path), c.directory);
    EXPECT_EQ(NameOf(c.path), c.name);
    // A bare name gives "X" and not "./X", although DirectoryOf answers "." for it. In "a/" the
    // last step is the empty one after the separator, so X is added to the folder.
    EXPECT_EQ(SiblingPath(c.path, "X"), c.sibling);
  }
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  // An empty folder still gets its separator, so the result is an absolute path and not the bare
  // name.
  EXPECT_EQ(JoinPath("", "b"), "/b");
  EXPECT_EQ(JoinPath("/a", ""), "/a/");
}

TEST(Paths, StepsAndTheFoldersOnTheWay) {
  using Steps = std::vector<std::string_view>;
  // Empty steps are kept, one for the doubled separator and one for the trailing one, while the
  // leading separator of the next case yields none.
  EXPECT_EQ(PathSteps("a//b/"), (Steps{"a", "", "b", ""}));
  EXPECT_EQ(PathSteps("/srv/./x"), (Steps{"srv", ".", "x"}));
  EXPECT_EQ(PathSteps(""), Steps{});

  using Folders = std::vector<std::string>;
  // Outer folders come before inner ones, so a caller that creates them in this order has each
  // parent in place first.
  EXPECT_EQ(FoldersOnTheWay("/home/ann/.local"),
            (Folders{"/home", "/home/ann", "/home/ann/.local"}));
  EXPECT_EQ(FoldersOnTheWay("data/kavel"), (Folders{"data", "data/kavel"}));
  EXPECT_EQ(FoldersOnTheWay("/"), Folders{"/"});
  EXPECT_EQ(FoldersOnTheWay(""), Folders{});
}

TEST(Paths, HiddenNamesAndProgramNames) {
  EXPECT_TRUE(IsHiddenName(".CARRY.STRAIT"));
  EXPECT_TRUE(IsHiddenName(HiddenName("KAVEL.DAT")));
  EXPECT_FALSE(IsHiddenName("KAVEL.DAT"));
  EXPECT_FALSE(IsHiddenName(""));
  EXPECT_EQ(HiddenName("UNSENT"), ".UNSENT");
  EXPECT_EQ(ProgramFileName("kvunzip"), "kvunzip");
}

TEST(Paths, TheUsersDataFolderFollowsTheBaseDirectoryRules) {
  // An absolute XDG_DATA_HOME wins, without its trailing separators, even when HOME is unset. When
  // it is unset, empty or relative, .local/share under the home folder is used. A relative HOME
  // counts as none, which leaves both results empty.
  const struct {
    const char* home;
    const char* xdgDataHome;
    const char* homeFolder;
    const char* dataBase;
  } cases[] = {
      {"/home/ann", "/srv/data", "/home/ann", "/srv/data"},
      {"/home/ann", "/srv/data//", "/home/ann", "/srv/data"},
      {"/home/ann/", nullptr, "/home/ann", "/home/ann/.local/share"},
      {"/home/ann", "", "/home/ann", "/home/ann/.local/share"},
      {"/home/ann", "relative", "/home/ann", "/home/ann/.local/share"},
      {"/", nullptr, "/", "/.local/share"},
      {"relative", nullptr, "", ""},
      {nullptr, "/srv/data", "", "/srv/data"},
      {nullptr, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    // A null pointer cannot be made into a std::string, so an unset variable is shown by a word
    // instead.
    SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " +
                 (c.xdgDataHome ? c.xdgDataHome : "(unset)"));
    const ScopedEnv home("HOME", c.home);
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(UserHomeFolder(), c.homeFolder);
    EXPECT_EQ(UserDataBaseFolder(), c.dataBase);
  }
  EXPECT_EQ(UserDataFolderSetting(), "HOME (Or XDG_DATA_HOME)");
}

}  // namespace
