#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "data/offline_data.h"
#include "services/files.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/dos_window.h"
#include "shell/packets.h"
#include "shell/program.h"
#include "shell_fixture.h"
#include "testing/headless_console.h"

namespace {

using PacketsTest = ShellTest;

TEST_F(PacketsTest, OnlyProBasketballReachesTheMenuWithItsData) {
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  WriteConfig();
  ASSERT_TRUE(WriteDownloadPacket(downloadDir + "/WGR_PBB.DWN", SamplePacket("PRO BASKETBALL", 7)));
  RunProgram();
  ASSERT_FALSE(ScreensShowing("Offline Betting Menu").empty());
  const std::string menu = ScreensShowing("Offline Betting Menu")[0];
  EXPECT_NE(menu.find("Current Sport : PRO BASKETBALL"), std::string::npos);
  EXPECT_NE(menu.find("Bet PRO BASKETBALL Games For Card #7"), std::string::npos);
  EXPECT_EQ(runState.currentSport, 3);
  EXPECT_TRUE(FileExists(temp.Join("WGR_PBB/KAVEL.DAT")));
  EXPECT_TRUE(ScreensShowing("Problem Decompressing").empty());
}

TEST_F(PacketsTest, ADamagedFirstPacketLeavesTheSecondSportInUse) {
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  WriteConfig();
  WriteFileBytes(downloadDir + "/WGR_PFB.DWN", "PK\x03\x04 this is not a whole archive");
  ASSERT_TRUE(
      WriteDownloadPacket(downloadDir + "/wgr_cfb.dwn", SamplePacket("COLLEGE FOOTBALL", 3)));
  RunProgram();
  EXPECT_EQ(ScreensShowing("Problem Decompressing 'WGR_PFB.DWN'").size(), 1u);
  EXPECT_TRUE(ScreensShowing("Problem Decompressing 'WGR_CFB.DWN'").empty());
  EXPECT_FALSE(ScreensShowing("Current Sport : COLLEGE FOOTBALL").empty());
  EXPECT_EQ(runState.currentSport, 2);
  EXPECT_EQ(runState.sportAvailable[1], 0);
}

TEST_F(PacketsTest, NoPacketEndsWithWhereToPutThem) {
  WriteConfig();
  WriteFileBytes(downloadDir + "/OTHER.ZIP", "not ours");
  EXPECT_NE(RunProgram(), 0);
  ASSERT_EQ(ScreensAtKeyWaits().size(), 1u);
  const std::string& paused = ScreensAtKeyWaits()[0];
  EXPECT_NE(paused.find("Cannot Locate Offline Download Packet"), std::string::npos);
  EXPECT_NE(paused.find("Download And/Or Copy Files To '" + downloadDir + "'"), std::string::npos);
  EXPECT_EQ(BeepCount(), 1);
  EXPECT_EQ(RowContaining("The Tallyroom Offline Betting Utility v2.4"), 11);
}

TEST_F(PacketsTest, ArchiverGetsEveryPathAsOneWordAndFailuresLeaveNothingToDo) {
  // A download directory whose name would run commands if it were not quoted.
  const std::string oddDir = temp.Join("dl 'q' $(touch pwned);x");
  ::mkdir(oddDir.c_str(), 0755);
  WriteConfig(oddDir, uploadDir);
  WriteFileBytes(oddDir + "/wgr_cbb.DWN", "any");
  InstallFakeArchiver("kvunzip", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 3");
  EXPECT_NE(RunProgram(), 0);
  EXPECT_EQ(ReadFileBytes(temp.Join("args.txt")),
            "-o\n" + oddDir + "/wgr_cbb.DWN\n" + temp.Join("WGR_CBB.NEW") + "\n");
  EXPECT_FALSE(FileExists(temp.Join("pwned")));
  EXPECT_FALSE(FileExists(oddDir + "/pwned"));
  ASSERT_EQ(ScreensShowing("Nothing To Do!").size(), 1u);
  const std::string last = ScreensShowing("Nothing To Do!")[0];
  const size_t problem = last.find("Problem Decompressing 'WGR_CBB.DWN'");
  ASSERT_NE(problem, std::string::npos);
  EXPECT_EQ(last.find("Problem Decompressing", problem + 1), std::string::npos);
  EXPECT_EQ(BeepCount(), 2);
}

TEST_F(PacketsTest, PacketNamesAreFoundWithoutRegardToCase) {
  WriteFileBytes(downloadDir + "/Wgr_Pfb.dwn", "x");
  WriteFileBytes(downloadDir + "/WGR_CFB.DWN", "x");
  WriteFileBytes(downloadDir + "/wgr_cfb.dwn", "x");
  EXPECT_EQ(FindDownloadPacket(downloadDir, "WGR_PFB.DWN"), downloadDir + "/Wgr_Pfb.dwn");
  EXPECT_EQ(FindDownloadPacket(downloadDir, "WGR_CFB.DWN"), downloadDir + "/WGR_CFB.DWN");
  EXPECT_EQ(FindDownloadPacket(downloadDir, "WGR_PBB.DWN"), "");
}

TEST_F(PacketsTest, CommandWindowGivesTheScreenBackAndTheExitCode) {
  SetColour(7, 0);
  ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    Locate(row, 1);
    Print("row " + std::to_string(row));
  }
  Locate(20, 3);
  const std::string before = ScreenText();
  InstallFakeArchiver("show",
                      "i=1; while [ $i -le 30 ]; do echo line $i; i=$((i+1)); done; exit 4");
  const int status = RunInDosWindow(ShellQuote(temp.Join("show")), "DOS Window : Test");
  EXPECT_EQ(status, 4);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(CursorRow(), 20);
  EXPECT_EQ(CursorCol(), 3);
}

}  // namespace
