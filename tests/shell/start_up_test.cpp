/*
 * Drives the program's start from queued keys or a prepared KAVEL.CFG in a temporary folder, then
 * judges it by the screens and files it leaves. Keys must be queued before RunProgram, which takes
 * them as it runs. Tests that start the program more than once call StartHeadlessConsole before
 * the later runs, so that an earlier run's screens are not mistaken for the new one's.
 * RowContaining gives a screen row counted from 1, or 0 when the text is nowhere, while
 * ScreensShowing and ScreensAtKeyWaits look at the screens recorded at key waits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_system.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell/start_up.h"
#include "shell_fixture.h"
#include "support/held_lock.h"
#include "support/on_windows.h"
#include "testing/headless_console.h"

namespace {

using StartUpTest = ShellTest;

TEST_F(StartUpTest, FirstStartAsksForBothDirectoriesAndKeepsTheirCase) {
  // Typed in mixed case; both exist only under exactly these names.
  QueueText(downloadDir);
  QueueKey(KeyEnter());
  QueueText(uploadDir);
  QueueKey(KeyEnter());
  RunProgram(run);  // no packet in the download directory: the run ends there

  // The file holds the download directory, then the upload directory, each ended by CR LF, with
  // the letters exactly as typed.
  EXPECT_EQ(ReadFileBytes(temp.Join("KAVEL.CFG")), downloadDir + "\r\n" + uploadDir + "\r\n");
  EXPECT_EQ(run.downloadDir, downloadDir);
  EXPECT_EQ(run.uploadDir, uploadDir);
  // An assertion that ends the test here, because the next line takes element 0 of the list.
  ASSERT_FALSE(ScreensAtKeyWaits().empty());
  const std::string& asked = ScreensAtKeyWaits()[0];
  // The 19-character heading is centred on 80 columns: (80 - 19) / 2 gives 30 blanks, so it starts
  // in column 31.
  EXPECT_EQ(ScreenLine(asked, 5), std::string(30, ' ') + "KAVEL Configuration");
  EXPECT_EQ(ScreenLine(asked, 8), "Enter Directory To Find WGR Downloads :");
  for (const char* dir : {"WGR_PFB", "WGR_CFB", "WGR_PBB", "WGR_CBB"}) {
    struct stat info {};
    EXPECT_EQ(::stat(temp.Join(dir).c_str(), &info), 0) << dir;
  }
  // The message must stand on the screen at exactly one key wait, so the run pauses on it once
  // before it ends.
  EXPECT_EQ(ScreensShowing("Cannot Locate Offline Download Packet").size(), 1u);
}

TEST_F(StartUpTest, FirstStartWithAMissingDirectoryEndsWithoutWritingTheFile) {
  const struct {
    std::string download;
    std::string upload;
    const char* message;
  } cases[] = {
      {"/no/such/dir", uploadDir, "Cannot Find Download Directory..."},
      {downloadDir, "/no/such/dir", "Cannot Find Upload Directory..."},
      {"", uploadDir, "Cannot Find Download Directory..."},
  };
  // The third case answers the first question with Enter alone: an empty name counts as a missing
  // directory, not as the current one.
  for (const auto& c : cases) {
    StartHeadlessConsole();
    QueueText(c.download);
    QueueKey(KeyEnter());
    QueueText(c.upload);
    QueueKey(KeyEnter());
    EXPECT_NE(RunProgram(run), 0) << c.message;
    EXPECT_NE(RowContaining(c.message), 0) << c.message;
    // This also keeps the cases independent: a file left by one case would make the next an
    // ordinary start that asks nothing.
    EXPECT_FALSE(FileExists(temp.Join("KAVEL.CFG"))) << c.message;
  }
}

TEST_F(StartUpTest, ConfigurationNamingAMissingDirectoryEndsTheProgram) {
  const struct {
    std::string download;
    std::string upload;
    const char* message;
  } cases[] = {
      {temp.Join("gone"), uploadDir, "Cannot Find Download Directory..."},
      {downloadDir, temp.Join("gone"), "Cannot Find Upload Directory..."},
  };
  for (const auto& c : cases) {
    StartHeadlessConsole();
    WriteConfig(c.download, c.upload);
    EXPECT_NE(RunProgram(run), 0);
    // With a configuration file the message has a fixed place, row 3, and the run ends without
    // waiting for a key.
    EXPECT_EQ(RowContaining(c.message), 3) << c.message;
    EXPECT_EQ(ScreenAttr(3, 1), MakeAttr(13, 0));
    EXPECT_TRUE(ScreensAtKeyWaits().empty());
  }
}

TEST_F(StartUpTest, ADownloadOrUploadDirectoryThatIsAWorkDirectoryIsRefusedBeforeEmptying) {
  // Every start empties the work directories: the player's packets there would be deleted.
  const std::string work = temp.Join("WGR_CFB");
  MakeDirectory(work);
  const std::string link = temp.Join("link-to-work");
  // Windows gives plain users no links: the case of the link is left out there.
  std::error_code linkError;
  // On Windows the call is skipped and linkError stays clear, so the assertion below passes there
  // too.
  if (!kOnWindows) std::filesystem::create_directory_symlink(work, link, linkError);
  ASSERT_FALSE(linkError) << linkError.message();
  const struct {
    bool firstStart;
    std::string download;
    std::string upload;
    const char* message;
  } cases[] = {
      {false, work, uploadDir, "Download Directory Cannot Be A Work Directory..."},
      {false, downloadDir, link, "Upload Directory Cannot Be A Work Directory..."},
      {true, temp.path + "/./WGR_CFB", uploadDir,
       "Download Directory Cannot Be A Work Directory..."},
      {true, downloadDir, work, "Upload Directory Cannot Be A Work Directory..."},
  };
  for (const auto& c : cases) {
    if (kOnWindows && c.upload == link) continue;
    SCOPED_TRACE(c.message);
    StartHeadlessConsole();
    ::unlink(temp.Join("KAVEL.CFG").c_str());
    // Written afresh for each case, so that a packet lost in one case does not fail the ones after
    // it.
    WriteFileBytes(work + "/WGR_CFB.DWN", "the player's packet");
    // The configuration of an earlier case is gone by now, so the first-start cases really are
    // asked for their directories.
    if (c.firstStart) {
      QueueText(c.download);
      QueueKey(KeyEnter());
      QueueText(c.upload);
      QueueKey(KeyEnter());
    } else {
      WriteConfig(c.download, c.upload);
    }
    EXPECT_EQ(RunProgram(run), 1);
    EXPECT_NE(RowContaining(c.message), 0);
    EXPECT_EQ(ReadFileBytes(work + "/WGR_CFB.DWN"), "the player's packet");
    // The file exists just when this test wrote it: a refused first start must not save the
    // answers, or the next start would read the bad directory from it.
    EXPECT_EQ(FileExists(temp.Join("KAVEL.CFG")), !c.firstStart);
  }
}

TEST_F(StartUpTest, ASecondCopyOnTheSameFolderEndsBeforeTouchingTheFirstOnesBets) {
  WriteConfig();
  const std::string work = temp.Join("WGR_PFB");
  MakeDirectory(work);
  // Emptying the work directories would delete this file, so its survival shows that the lock is
  // checked first.
  WriteFileBytes(work + "/STRAIT.007", std::string(20, 'b'));  // a bet of the running copy
  // The first copy holds the lock for as long as it runs.
  HeldLock first;
  // The lock sits on a handle of its own, so it shuts out the program even though both run in this
  // one process.
  ASSERT_TRUE(first.Take(temp.Join("KAVEL.LCK")));
  EXPECT_EQ(RunProgram(run), 1);
  EXPECT_NE(RowContaining("Another Copy Of The Utility Is Running In This Folder..."), 0);
  EXPECT_EQ(ReadFileBytes(work + "/STRAIT.007"), std::string(20, 'b'));
  // Once the first copy has ended, the next start goes on.
  first.Release();
  // A fresh console is needed here, since the refusal from the first run would otherwise still be
  // on the screen for the checks below.
  StartHeadlessConsole();
  RunProgram(run);
  // Two checks, because the refusal could show at a key wait or only on the final screen.
  EXPECT_TRUE(ScreensShowing("Another Copy Of The Utility Is Running").empty());
  EXPECT_EQ(RowContaining("Another Copy Of The Utility Is Running In This Folder..."), 0);
}

// The one line serves as the download directory, and reading the upload directory then runs into
// the end of the file.
TEST_F(StartUpTest, ConfigurationWithOneLineIsInputPastEndOfFile) {
  WriteFileBytes(temp.Join("KAVEL.CFG"), downloadDir + "\r\n");
  EXPECT_NE(RunProgram(run), 0);
  ASSERT_EQ(ScreensAtKeyWaits().size(), 1u);
  const std::string& paused = ScreensAtKeyWaits()[0];
  // Both lines are centred on 80 columns: 10 characters after 35 blanks and 22 after 29. The line
  // end in the searched text proves that nothing follows them on the row.
  EXPECT_NE(paused.find(std::string(35, ' ') + "Error! #62\n"), std::string::npos);
  EXPECT_NE(paused.find(std::string(29, ' ') + "Input Past End Of File\n"), std::string::npos);
  EXPECT_EQ(RowContaining("The Tallyroom Offline Betting Utility v2.4"), 11);
}

TEST_F(StartUpTest, WorkDirectoriesAreReusedAndEmptiedUnderABlinkingMessage) {
  WriteConfig();
  const std::string work = temp.Join("WGR_PBB");
  MakeDirectory(work);
  // Emptying takes the plain visible files only: a folder with its contents and a name starting
  // with a dot both stay.
  MakeDirectory(JoinPath(work, "keep"));
  WriteFileBytes(work + "/STRAIT.007", "old bets");
  WriteFileBytes(work + "/.hidden", "left");
  WriteFileBytes(work + "/keep/inner", "kept");
  // StartUp is called directly, so the run goes no further and its message is still on the screen
  // to be checked.
  StartUp(run);
  EXPECT_FALSE(FileExists(work + "/STRAIT.007"));
  EXPECT_EQ(ReadFileBytes(work + "/keep/inner"), "kept");
  EXPECT_EQ(ReadFileBytes(work + "/.hidden"), "left");
  EXPECT_EQ(SlotOf(run, SportOfNumber(3)).workDir, work);
  EXPECT_EQ(SlotOf(run, SportOfNumber(3)).downloadPacketName, "WGR_PBB.DWN");

  EXPECT_EQ(RowRight(5, 1), std::string(27, ' ') + "Clearing Work Directories");
  // Column 28 is the first letter of the message, just after its 27 blanks.
  EXPECT_EQ(ScreenAttr(5, 28), MakeAttr(30, 0));
  EXPECT_EQ(RowContaining("The Tallyroom Offline Betting Utility v2.4"), 1);
}

TEST_F(StartUpTest, AWorkDirectoryThatCannotBeMadeEndsTheProgram) {
  WriteConfig();
  // A plain file under the directory's name makes creating the directory fail.
  WriteFileBytes(temp.Join("WGR_CFB"), "a file in the way");
  EXPECT_NE(RunProgram(run), 0);
  const int row = RowContaining("Cannot Create Work Directory...");
  // Without this stop a missing message would give row 0, and the check below would look at row 1
  // instead.
  ASSERT_NE(row, 0);
  EXPECT_FALSE(RowRight(row + 1, 1).empty());  // the reason
}

}  // namespace
