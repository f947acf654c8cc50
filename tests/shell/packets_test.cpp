/*
 * Follows download packets from the download directory through the archiver helper to the menu or
 * to an error message. Many tests run the whole program and then read the screens kept at key
 * waits; others call the packet search, the reason filter or the command window directly. Real
 * helpers are installed where the unpacking itself matters, and shell scripts take their place
 * where the arguments, the exit code or a full disk do. Either kind must be in the program
 * directory before the program runs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "data/offline_data.h"
#include "platform/file_system.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/dos_window.h"
#include "shell/packets.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell_fixture.h"
#include "support/on_windows.h"
#include "support/shell_quote.h"
#include "support/zip_bytes.h"
#include "testing/headless_console.h"

namespace {

using PacketsTest = ShellTest;

// Sport 3 is the only one with a packet, so the start has to pass over the first two. KAVEL.DAT in
// the work folder and the card number in the menu show that the packet was both unpacked and read.
TEST_F(PacketsTest, OnlyProBasketballReachesTheMenuWithItsData) {
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  WriteConfig();
  ASSERT_TRUE(WriteDownloadPacket(downloadDir + "/WGR_PBB.DWN", SamplePacket("PRO BASKETBALL", 7)));
  RunProgram(run);
  ASSERT_FALSE(ScreensShowing("Offline Betting Menu").empty());
  const std::string menu = ScreensShowing("Offline Betting Menu")[0];
  EXPECT_NE(menu.find("Current Sport : PRO BASKETBALL"), std::string::npos);
  EXPECT_NE(menu.find("Bet PRO BASKETBALL Games For Card #7"), std::string::npos);
  EXPECT_EQ(SportNumber(run.currentSport), 3);
  EXPECT_TRUE(FileExists(temp.Join("WGR_PBB/KAVEL.DAT")));
  EXPECT_TRUE(ScreensShowing("Problem Decompressing").empty());
}

TEST_F(PacketsTest, ADamagedFirstPacketLeavesTheSecondSportInUse) {
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  WriteConfig();
  // The bytes open with the signature of a ZIP local header, but no directory or end record
  // follows, so the file looks like an archive only at its start.
  WriteFileBytes(downloadDir + "/WGR_PFB.DWN", "PK\x03\x04 this is not a whole archive");
  ASSERT_TRUE(
      WriteDownloadPacket(downloadDir + "/wgr_cfb.dwn", SamplePacket("COLLEGE FOOTBALL", 3)));
  RunProgram(run);
  EXPECT_EQ(ScreensShowing("Problem Decompressing 'WGR_PFB.DWN'").size(), 1u);
  // The file was written in lower case, yet the upper-case name is looked for, because that is how
  // the message spells a packet.
  EXPECT_TRUE(ScreensShowing("Problem Decompressing 'WGR_CFB.DWN'").empty());
  EXPECT_FALSE(ScreensShowing("Current Sport : COLLEGE FOOTBALL").empty());
  EXPECT_EQ(SportNumber(run.currentSport), 2);
  EXPECT_EQ(SlotOf(run, SportOfNumber(1)).available, 0);
}

// Goes through a file that the next call overwrites and hands back the bytes, so that a caller can
// change them before they become a packet. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
std::string ZipOf(const std::vector<PacketMember>& members, const TempDir& temp) {
  const std::string path = temp.Join("made.zip");
  EXPECT_TRUE(WriteZipArchive(path, members));
  return ReadFileBytes(path);
}

// The message row under "Problem Decompressing 'WGR_PFB.DWN'" on the first screen showing it
// (one blank row between, as between any two messages), trailing blanks cut; "(no message)"
// when no key wait showed it.
std::string RowUnderTheProblem() {
  const std::vector<std::string> screens = ScreensShowing("Problem Decompressing 'WGR_PFB.DWN'");
  if (screens.empty()) return "(no message)";
  // Stopping at row 23 keeps row + 2 within the 25 rows. The results in parentheses match no
  // centred reason, so a failed comparison tells which part of the layout was missing.
  for (int row = 1; row < 24; ++row) {
    if (ScreenLine(screens[0], row).find("Problem Decompressing") == std::string::npos) continue;
    if (!ScreenLine(screens[0], row + 1).empty()) return "(no blank row)";
    std::string under = ScreenLine(screens[0], row + 2);
    while (!under.empty() && under.back() == ' ') under.pop_back();
    return under;
  }
  return "(no message)";
}

// An odd remainder goes to the right: "Disk Full" has 9 characters, and 71 / 2 gives 35 blanks
// before it. The text must not be longer than 80, as the subtraction is unsigned.
std::string Centred(const std::string& text) {
  return std::string((80 - text.size()) / 2, ' ') + text;
}

// Each refused packet names its reason on the row under the message, centred like it; the
// sport is dropped and the next one goes on to the menu.
TEST_F(PacketsTest, ARefusedPacketNamesItsReasonUnderTheMessage) {
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  WriteConfig();
  const std::vector<PacketMember> members = PacketMembers(SamplePacket("PRO FOOTBALL", 7));
  // Appends one member to an otherwise whole packet, so the extra member is the sole reason for a
  // refusal.
  const auto with = [&](const PacketMember& extra) {
    std::vector<PacketMember> all = members;
    all.push_back(extra);
    return ZipOf(all, temp);
  };
  const std::string good = ZipOf(members, temp);
  const ZipMemberAt kavel = FindZipMember(good, "KAVEL.DAT");
  // The edits below count from these offsets, so a member that was not found must end the test
  // here.
  ASSERT_NE(kavel.central, std::string::npos);
  // Works on a copy, which leaves the good archive unchanged for the next case.
  const auto edited = [&](const auto& edit) {
    std::string bytes = good;
    edit(bytes);
    return bytes;
  };
  const struct {
    const char* what;
    std::string packet;
    std::string reason;
  } cases[] = {
      {"twins by case", with({"kavel.dat", "PRO FOOTBALL"}), "Two Members Named 'KAVEL.DAT'"},
      {"a name leading out", with({"../STRAIT.007", "x"}),
       "Member '../STRAIT.007' Would Land Outside The Folder"},
      {"an end record counting two members", edited([](std::string& zip) {
         // The end record holds the member count twice, for this disk and in total. Both are set
         // to 2, so they agree with one another but not with the directory.
         SetZipField(zip, ZipEndRecord(zip) + 8, 2, 2);
         SetZipField(zip, ZipEndRecord(zip) + 10, 2, 2);
       }),
       "Member Count Does Not Match The Directory"},
      {"encrypted", edited([&](std::string& zip) {
         // Bit 0 of the flags marks a member as encrypted. It is set in the local and the central
         // header alike, so the two do not contradict each other.
         SetZipField(zip, kavel.local + 6, 2, ZipField(zip, kavel.local + 6, 2) | 1);
         SetZipField(zip, kavel.central + 8, 2, ZipField(zip, kavel.central + 8, 2) | 1);
       }),
       "Member 'KAVEL.DAT' Is Encrypted"},
      {"a link", edited([&](std::string& zip) {
         SetZipField(zip, kavel.central + 4, 2, 0x031e);  // made on Unix
         // For an archive made on Unix the upper 16 bits of this field hold the file mode, and
         // octal 0120000 in it is the type of a symbolic link.
         SetZipField(zip, kavel.central + 38, 4, 0120777u << 16);
       }),
       "Member 'KAVEL.DAT' Is A Link"},
      {"bad CRC", edited([&](std::string& zip) {
         // The same XOR in both headers keeps them equal, so the mismatch shows only against the
         // data. A mask other than zero is sure to change the value.
         SetZipField(zip, kavel.local + 14, 4, ZipField(zip, kavel.local + 14, 4) ^ 0x5a5a5a5au);
         SetZipField(zip, kavel.central + 16, 4,
                     ZipField(zip, kavel.central + 16, 4) ^ 0x5a5a5a5au);
       }),
       "Member 'KAVEL.DAT' Fails Its CRC Check"},
      {"cut short", good.substr(0, good.size() * 3 / 5), "Not A Whole ZIP Archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new console and run state keep the messages and the chosen sport of the last case out of
    // this one. The directories stay, and both packets are written again.
    StartHeadlessConsole();
    run = RunState{};
    WriteFileBytes(downloadDir + "/WGR_PFB.DWN", c.packet);
    ASSERT_TRUE(
        WriteDownloadPacket(downloadDir + "/WGR_CFB.DWN", SamplePacket("COLLEGE FOOTBALL", 3)));
    RunProgram(run);
    EXPECT_EQ(RowUnderTheProblem(), Centred(c.reason));
    EXPECT_EQ(SportNumber(run.currentSport), 2);
  }
}

// The work folder on a file system of 16 KiB (a private mount for the helper alone).
TEST_F(PacketsTest, AFullDiskIsNamedUnderTheMessage) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no private mounts here (unshare -rm)";
  // The inner shell gets the real helper as $0 and the program's arguments from $1 on, so $5 is
  // the size limit, $6 the packet and $7 the target folder. The folder is made first because a
  // mount needs one to sit on. The options -n and -u are not passed on.
  InstallFakeArchiver("kvunzip",
                      "exec unshare -rm sh -c 'mkdir \"$7\" && mount -t tmpfs -o size=16k full "
                      "\"$7\" && exec \"$0\" -o -m \"$5\" \"$6\" \"$7\"' " +
                          ShellQuote(std::string(TALLYROOM_BIN_DIR) + "/kvunzip") + " \"$@\"");
  WriteConfig();
  DownloadPacket packet = SamplePacket("PRO FOOTBALL", 7);
  // The filler is 64 KiB, four times what the mounted file system holds, so the unpacking must run
  // out of room.
  packet.extraMembers.push_back({"FILLER.DAT", std::string(64 * 1024, 'f')});
  ASSERT_TRUE(WriteDownloadPacket(downloadDir + "/WGR_PFB.DWN", packet));
  EXPECT_NE(RunProgram(run), 0);
  EXPECT_EQ(RowUnderTheProblem(), Centred("Disk Full"));
}

// A line counts only with the helper's own name, a colon and a blank before the reason. Trailing
// blanks are cut, and a tab or an escape byte turns into one question mark, so no control sequence
// gets to the screen.
TEST_F(PacketsTest, OnlyAHelpersOwnReasonLineIsShown) {
  const struct {
    const char* lastLine;
    const char* reason;
  } cases[] = {
      {"kvunzip: Disk Full", "Disk Full"},
      {"kvunzip: Two Members Named 'KAVEL.DAT'  ", "Two Members Named 'KAVEL.DAT'"},
      {"kvzip: Disk Full", ""},
      {"  Inflating: CARD.007", ""},
      {"kvunzip:Disk Full", ""},
      {"kvunzip: Tab\there \x1b[2J", "Tab?here ?[2J"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ArchiverReason(c.lastLine, "kvunzip"), c.reason) << c.lastLine;
  // A reason of 100 characters is cut to 78, which fits a row of 80.
  EXPECT_EQ(ArchiverReason("kvunzip: " + std::string(100, 'w'), "kvunzip"), std::string(78, 'w'));
}

TEST_F(PacketsTest, NoPacketEndsWithWhereToPutThem) {
  WriteConfig();
  // A file with another name in the download directory must not count as a packet.
  WriteFileBytes(downloadDir + "/OTHER.ZIP", "not ours");
  EXPECT_NE(RunProgram(run), 0);
  ASSERT_EQ(ScreensAtKeyWaits().size(), 1u);
  const std::string& paused = ScreensAtKeyWaits()[0];
  EXPECT_NE(paused.find("Cannot Locate Offline Download Packet"), std::string::npos);
  EXPECT_NE(paused.find("Download And/Or Copy Files To '" + downloadDir + "'"), std::string::npos);
  EXPECT_EQ(BeepCount(), 1);
  EXPECT_EQ(RowContaining("The Tallyroom Offline Betting Utility v2.4"), 11);
}

TEST_F(PacketsTest, ArchiverGetsEveryPathAsOneWordAndFailuresLeaveNothingToDo) {
  if (kOnWindows) GTEST_SKIP() << "the fake archiver is a shell script";
  // A download directory whose name would run commands if it were not quoted.
  const std::string oddDir = temp.Join("dl 'q' $(touch pwned);x");
  MakeDirectory(oddDir);
  WriteConfig(oddDir, uploadDir);
  WriteFileBytes(oddDir + "/wgr_cbb.DWN", "any");
  // printf repeats its format for each argument, so every argument gets a line of its own and a
  // path split at a blank would show up as extra lines. The exit code 3 then reports a failure.
  InstallFakeArchiver("kvunzip", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 3");
  EXPECT_NE(RunProgram(run), 0);
  // The target is the .NEW folder and not the work folder itself.
  EXPECT_EQ(
      ReadFileBytes(temp.Join("args.txt")),
      "-o\n-n\n-u\n-m\n67108864\n" + oddDir + "/wgr_cbb.DWN\n" + temp.Join("WGR_CBB.NEW") + "\n");
  EXPECT_FALSE(FileExists(temp.Join("pwned")));
  EXPECT_FALSE(FileExists(oddDir + "/pwned"));
  ASSERT_EQ(ScreensShowing("Nothing To Do!").size(), 1u);
  const std::string last = ScreensShowing("Nothing To Do!")[0];
  const size_t problem = last.find("Problem Decompressing 'WGR_CBB.DWN'");
  ASSERT_NE(problem, std::string::npos);
  // Searching again from one past the first hit shows that the message appears once.
  EXPECT_EQ(last.find("Problem Decompressing", problem + 1), std::string::npos);
  EXPECT_EQ(BeepCount(), 2);
}

TEST_F(PacketsTest, PacketNamesAreFoundWithoutRegardToCase) {
  // Windows keeps one file of the two twins and finds it under any case of its name: the name
  // found must name the file meant.
  const auto sameFile = [](const std::string& found, const std::string& meant) {
    // Files are compared by identity because the spelling found may differ. The && chain matters:
    // SameFile is reached only when both status records have been filled.
    FileStatus first;
    FileStatus second;
    return StatusOfName(found, first) == FileError::kNone &&
           StatusOfName(meant, second) == FileError::kNone && SameFile(first, second);
  };
  WriteFileBytes(JoinPath(downloadDir, "Wgr_Pfb.dwn"), "x");
  WriteFileBytes(JoinPath(downloadDir, "WGR_CFB.DWN"), "x");
  WriteFileBytes(JoinPath(downloadDir, "wgr_cfb.dwn"), "x");
  EXPECT_TRUE(sameFile(FindDownloadPacket(downloadDir, "WGR_PFB.DWN"),
                       JoinPath(downloadDir, "Wgr_Pfb.dwn")));
  // Where both spellings exist as separate files, the exact one must win.
  EXPECT_TRUE(sameFile(FindDownloadPacket(downloadDir, "WGR_CFB.DWN"),
                       JoinPath(downloadDir, "WGR_CFB.DWN")));
  EXPECT_EQ(FindDownloadPacket(downloadDir, "WGR_PBB.DWN"), "");
}

TEST_F(PacketsTest, CommandWindowGivesTheScreenBackAndTheExitCode) {
  if (kOnWindows) GTEST_SKIP() << "the fake archiver is a shell script";
  SetColour(7, 0);
  ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    Locate(row, 1);
    Print("row " + std::to_string(row));
  }
  // Printing left the cursor on row 25. Moving it elsewhere makes the later check prove that the
  // position was restored.
  Locate(20, 3);
  const std::string before = ScreenText();
  // Thirty lines are more than the 25 rows can show, so the output has to scroll over everything
  // printed before. The exit code 4 must come back unchanged.
  InstallFakeArchiver("show",
                      "i=1; while [ $i -le 30 ]; do echo line $i; i=$((i+1)); done; exit 4");
  const int status = RunInDosWindow({temp.Join("show"), {}}, "DOS Window : Test");
  EXPECT_EQ(status, 4);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(CursorRow(), 20);
  EXPECT_EQ(CursorCol(), 3);
}

}  // namespace
