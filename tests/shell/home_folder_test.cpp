#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_system.h"
#include "services/files.h"
#include "services/home_folder.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell/start_up.h"
#include "shell_fixture.h"
#include "support/build_programs.h"
#include "support/scoped_env.h"
#include "support/shell_quote.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

namespace {

int ModeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

// The program file's folder lies apart from its data: an installed copy with its helpers and
// the install marker, and a home for the user.
class HomeFolderTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    installDir = temp.Join("lib");
    home = temp.Join("home");
    MakeDirectory(installDir);
    MakeDirectory(home);
    SetProgramDirForTests(installDir);
  }

  void MarkInstalled() { WriteFileBytes(JoinPath(installDir, kInstallMarkerName), "installed\n"); }

  // The archivers of the build beside the program; false when they are not built.
  bool InstallHelpers() {
    return InstallBuiltHelper("kvunzip", installDir) && InstallBuiltHelper("kvzip", installDir);
  }

  void AnswerFirstStart() {
    QueueText(downloadDir);
    QueueKey(KeyEnter());
    QueueText(uploadDir);
    QueueKey(KeyEnter());
  }

  // Nothing of a run lands beside the installed program.
  void ExpectInstallDirUntouched() {
    EXPECT_FALSE(FileExists(JoinPath(installDir, "KAVEL.CFG")));
    for (const char* dir : {"WGR_PFB", "WGR_CFB", "WGR_PBB", "WGR_CBB"})
      EXPECT_FALSE(DirExists(JoinPath(installDir, dir))) << dir;
  }

  std::string installDir;
  std::string home;
};

TEST_F(HomeFolderTest, AnInstalledCopyKeepsItsFilesInTheUsersDataFolder) {
  ASSERT_TRUE(InstallHelpers()) << "the archiver helpers kvunzip and kvzip are not built";
  MarkInstalled();
  // XDG_DATA_HOME set, unset, empty and relative: the last three fall back to HOME.
  const std::string xdg = temp.Join("xdg");
  const struct {
    const char* xdgValue;
    std::string expected;
  } cases[] = {
      {xdg.c_str(), xdg + "/tallyroom"},
      {nullptr, home + "/.local/share/tallyroom"},
      {"", home + "/.local/share/tallyroom"},
      {"relative/data", home + "/.local/share/tallyroom"},
  };
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
    const bool firstStart = !DirExists(c.expected);
    StartHeadlessConsole();
    run = RunState{};
    if (firstStart) AnswerFirstStart();
    ASSERT_TRUE(
        WriteDownloadPacket(downloadDir + "/WGR_PBB.DWN", SamplePacket("PRO BASKETBALL", 7)));
    RunProgram(run);  // unpacked by the helper beside the program, then Escape at the menu

    EXPECT_EQ(run.programDir, c.expected);
    EXPECT_EQ(ModeOf(c.expected), 0700);
    EXPECT_EQ(ReadFileBytes(c.expected + "/KAVEL.CFG"), downloadDir + "\r\n" + uploadDir + "\r\n");
    EXPECT_TRUE(FileExists(c.expected + "/WGR_PBB/KAVEL.DAT"));
    EXPECT_FALSE(ScreensShowing("Offline Betting Menu").empty());
    ExpectInstallDirUntouched();
  }
  // The parents that did not exist are made private too.
  EXPECT_EQ(ModeOf(xdg), 0700);
  EXPECT_EQ(ModeOf(home + "/.local"), 0700);
  EXPECT_EQ(ModeOf(home), 0755);  // a folder that existed keeps its mode
}

TEST_F(HomeFolderTest, ACopiedFolderKeepsItsFilesBesideTheProgram) {
  ASSERT_TRUE(InstallHelpers()) << "the archiver helpers kvunzip and kvzip are not built";
  ScopedEnv homeEnv("HOME", home.c_str());
  ScopedEnv xdgEnv("XDG_DATA_HOME", nullptr);
  AnswerFirstStart();
  RunProgram(run);
  EXPECT_EQ(run.programDir, installDir);
  EXPECT_TRUE(FileExists(JoinPath(installDir, "KAVEL.CFG")));
  EXPECT_TRUE(DirExists(JoinPath(installDir, "WGR_PFB")));
  EXPECT_FALSE(DirExists(home + "/.local"));
}

TEST_F(HomeFolderTest, AFolderTheUserCannotWriteUsesTheDataFolder) {
  ASSERT_TRUE(InstallHelpers()) << "the archiver helpers kvunzip and kvzip are not built";
  // Root writes to any folder whatever its mode: for root the folder is a read-only mount.
  const bool asRoot = ::geteuid() == 0;
  const std::string quoted = ShellQuote(installDir);
  if (asRoot) {
    ASSERT_EQ(std::system(("mount --bind " + quoted + " " + quoted +
                           " && mount -o remount,ro,bind " + quoted + " " + quoted)
                              .c_str()),
              0);
  } else {
    ::chmod(installDir.c_str(), 0555);
  }
  ScopedEnv homeEnv("HOME", home.c_str());
  ScopedEnv xdgEnv("XDG_DATA_HOME", nullptr);
  AnswerFirstStart();
  RunProgram(run);
  if (asRoot) {
    EXPECT_EQ(std::system(("umount " + quoted).c_str()), 0);
  } else {
    ::chmod(installDir.c_str(), 0755);
  }
  EXPECT_EQ(run.programDir, home + "/.local/share/tallyroom");
  ExpectInstallDirUntouched();
}

TEST_F(HomeFolderTest, NoUsableHomeEndsWithAMessage) {
  MarkInstalled();
  const std::string aFile = temp.Join("plain-file");
  WriteFileBytes(aFile, "not a folder");
  const struct {
    const char* homeValue;
    const char* xdgValue;
    const char* message;
    const char* detail;
  } cases[] = {
      {nullptr, nullptr, "Cannot Find Your Home Folder...", "Set HOME (Or XDG_DATA_HOME)"},
      {"", "relative", "Cannot Find Your Home Folder...", "Set HOME (Or XDG_DATA_HOME)"},
      {aFile.c_str(), nullptr, "Cannot Create Home Folder...", "/plain-file/.local"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScopedEnv homeEnv("HOME", c.homeValue);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
    StartHeadlessConsole();
    run = RunState{};
    EXPECT_EQ(RunProgram(run), 1);
    EXPECT_NE(RowContaining(c.message), 0);
    EXPECT_NE(RowContaining(c.detail), 0);
    ExpectInstallDirUntouched();
  }
}

}  // namespace
