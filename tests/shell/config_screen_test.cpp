// The first-start questions with long, relative, home and tab-completed directory answers.
#include "shell/config_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_system.h"
#include "services/files.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell_fixture.h"
#include "support/on_windows.h"
#include "support/scoped_env.h"
#include "testing/headless_console.h"

namespace {

using ConfigScreenTest = ShellTest;

// A directory under base whose path is length characters long (at least two more than base),
// made of steps of at most 50 characters.
std::string MakeDirectoryOfLength(const std::string& base, size_t length) {
  std::string path = base;
  while (path.size() + 1 < length) {
    const size_t remaining = length - path.size();  // a separator and a step's characters
    const size_t step = remaining <= 51 ? remaining - 1 : std::min<size_t>(50, remaining - 3);
    path = JoinPath(path, std::string(step, 'd'));
    MakeDirectory(path);
  }
  return path;
}

// Restores the working folder on leaving.
struct WorkingFolder {
  std::string saved;
  explicit WorkingFolder(const std::string& folder) {
    char name[4096];
    saved = ::getcwd(name, sizeof name) ? name : "/";
    EXPECT_EQ(::chdir(folder.c_str()), 0);
  }
  ~WorkingFolder() { (void)!::chdir(saved.c_str()); }
};

TEST_F(ConfigScreenTest, LongAnswersScrollAndStayWhole) {
  const std::string download = MakeDirectoryOfLength(downloadDir, 255);
  const std::string upload = MakeDirectoryOfLength(uploadDir, 120);
  ASSERT_EQ(download.size(), 255u);
  ASSERT_TRUE(DirExists(download));
  QueueText(download + "x");  // the 256th character does not fit and is refused
  QueueKey(KeyEnter());
  QueueText(upload);
  QueueKey(KeyEnter());
  RunProgram(run);  // no packets: the run ends after the start-up

  EXPECT_EQ(ReadFileBytes(temp.Join("KAVEL.CFG")), download + "\r\n" + upload + "\r\n");
  // The answer runs on past the row: the field keeps to columns 41-80 and shows its end.
  const std::vector<std::string>& waits = ScreensAtKeyWaits();
  ASSERT_GT(waits.size(), download.size() + 1);
  const std::string whileTyping = ScreenLine(waits[download.size()], 8);
  EXPECT_EQ(whileTyping.substr(0, 40), "Enter Directory To Find WGR Downloads : ");
  EXPECT_EQ(whileTyping.substr(40), download.substr(download.size() - 40));
  EXPECT_EQ(ScreenLine(waits[download.size()], 9), "");
  // The second question is asked on the next row, with an empty field.
  const std::string second = ScreenLine(waits[download.size() + 2], 9);
  EXPECT_EQ(second, "Enter Directory To Place WGR Uploads :");
}

TEST_F(ConfigScreenTest, RelativeAnswersAreStoredFromTheStartFolder) {
  MakeDirectory(temp.Join("Dl/sub"));
  WorkingFolder here(temp.path);
  QueueText("./Dl/sub");
  QueueKey(KeyEnter());
  QueueText("uP");
  QueueKey(KeyEnter());
  RunProgram(run);
  const std::string sub = JoinPath(temp.Join("Dl"), "sub");
  EXPECT_EQ(ReadFileBytes(temp.Join("KAVEL.CFG")), sub + "\r\n" + uploadDir + "\r\n");
  EXPECT_EQ(run.downloadDir, sub);
}

// What a shell user types: the home folder as "~" and the separator that tab completion adds.
TEST_F(ConfigScreenTest, HomeAndTrailingSeparatorAnswersAreStoredClean) {
  if (kOnWindows) GTEST_SKIP() << "~ for HOME is the POSIX shell's";
  MakeDirectory(temp.Join("Dl"));
  ScopedEnv home("HOME", temp.path.c_str());
  WorkingFolder here(temp.path);
  QueueText("~/Dl/");
  QueueKey(KeyEnter());
  QueueText("uP/");
  QueueKey(KeyEnter());
  RunProgram(run);
  EXPECT_EQ(ReadFileBytes(temp.Join("KAVEL.CFG")), temp.Join("Dl") + "\r\n" + uploadDir + "\r\n");
}

TEST_F(ConfigScreenTest, FolderNamesWithBlanksAndAccentedLettersAreTyped) {
  const std::string download = JoinPath(downloadDir, "BBS Downloads");
  const std::string upload = JoinPath(uploadDir,
                                      "T\xC3\xA9"
                                      "l\xC3\xA9"
                                      "chargements");  // in UTF-8
  MakeDirectory(download);
  MakeDirectory(upload);
  QueueText(download);
  QueueKey(KeyEnter());
  // The keyboard gives an accented letter as its byte of the screen's character set.
  QueueText(uploadDir +
            "/T\x82"
            "l\x82"
            "chargements");
  QueueKey(KeyEnter());
  RunProgram(run);
  EXPECT_EQ(ReadFileBytes(temp.Join("KAVEL.CFG")), download + "\r\n" + upload + "\r\n");
  // The field shows the letters as typed.
  const std::vector<std::string>& waits = ScreensAtKeyWaits();
  ASSERT_GE(waits.size(), 2u);
  EXPECT_NE(waits[waits.size() - 2].find("T\x82"
                                         "l\x82"
                                         "chargement"),
            std::string::npos);
}

TEST(DirectoryFromAnswer, Forms) {
  if (kOnWindows) GTEST_SKIP() << "the POSIX forms of an answer: a / root, ~ for HOME";
  char name[4096];
  ASSERT_NE(::getcwd(name, sizeof name), nullptr);
  const std::string start = name;
  auto under = [&start](const std::string& rest) {
    return (start == "/" ? std::string() : start) + "/" + rest;
  };
  struct Case {
    const char* home;  // HOME, or unset
    std::string answer, stored;
  };
  const Case cases[] = {
      {"/h/me", "", ""},
      {"/h/me", "/abs/Path", "/abs/Path"},
      {"/h/me", "/abs/./x/", "/abs/x"},
      {"/h/me", "//", "/"},
      {"/h/me", "demo/download", under("demo/download")},
      {"/h/me", "./demo//download/", under("demo/download")},
      {"/h/me", ".", start},
      {"/h/me", "../up", under("../up")},  // ".." is left for the system to follow
      {"/h/me", "~", "/h/me"},
      {"/h/me/", "~/", "/h/me"},
      {"/h/me", "~/download", "/h/me/download"},
      {"/h/me", "~//a/./b//", "/h/me/a/b"},
      {"/", "~/download", "/download"},
      {"/h/me", "~user/x", under("~user/x")},  // another user's home is not looked up
      {"/h/me", "a/~/b", under("a/~/b")},
      {nullptr, "~/download", under("~/download")},
      {"relative", "~/download", under("~/download")},
  };
  for (const Case& c : cases) {
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DirectoryFromAnswer(c.answer), c.stored)
        << c.answer << " with HOME " << (c.home ? c.home : "unset");
  }
}

TEST(DirectoryFromAnswer, WindowsForms) {
  if (!kOnWindows) GTEST_SKIP() << "drive letters, shares and the user's profile are Windows'";
  ScopedEnv profile("USERPROFILE", "C:\\Users\\me");
  const std::string start = CurrentDirectory();
  struct Case {
    std::string answer, stored;
  };
  const Case cases[] = {
      {"D:\\Board\\Download", "D:\\Board\\Download"},
      {"D:\\Board\\.\\Download\\\\", "D:\\Board\\Download"},
      {"D:\\", "D:\\"},  // a drive's root keeps its separator: "D:" is the drive's own folder
      {"D:/Board/Download/", "D:/Board\\Download"},
      {"\\\\server\\share\\up\\", "\\\\server\\share\\up"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"~\\download", "C:\\Users\\me\\download"},
      {"~/download", "C:\\Users\\me\\download"},
      {"Board\\Download", JoinPath(JoinPath(start, "Board"), "Download")},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryFromAnswer(c.answer), c.stored) << c.answer;
}

}  // namespace
