/*
 * Checks what happens when a run ends: bet files found in the sports' work directories are listed,
 * packed by the kvzip helper and copied to the upload directory. A test prepares sports with a
 * card number, writes bet files whose extension is that number in three digits, runs the end of
 * the run and reads back the list, the settings file, the packet and the screen. Fake shell-script
 * archivers serve where the arguments, the order or the exit status matter. The real helpers and
 * Python's ZIP reader serve where the packed members matter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/offline_data.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/end_of_run.h"
#include "shell/packets.h"
#include "shell/run_state.h"
#include "shell/upload_packet.h"
#include "shell_fixture.h"
#include "support/on_windows.h"
#include "support/shell_quote.h"
#include "testing/headless_console.h"

namespace {

class EndOfRunTest : public ShellTest {
 protected:
  // This override replaces the base set-up, so it has to call it itself, before the work
  // directories are prepared.
  void SetUp() override {
    ShellTest::SetUp();
    PrepareWorkDirectories();
  }
  // EndOfRun finishes by throwing ProgramEnded, which is turned into its exit code here. A plain
  // return gives -1, so a test that expects 0 also proves that the program was ended.
  int RunEndOfRun() {
    try {
      EndOfRun(run);
    } catch (const ProgramEnded& ended) {
      return ended.exitCode;
    }
    return -1;
  }
  // A fake archiver that writes a file where the packet should be and ends with the status.
  void InstallPackingFake(int status) {
    // The script gets the packet path as $1 and the list argument as $2. It writes the packet
    // before it exits, so even a failing status leaves a file behind, as the failure test expects.
    InstallFakeArchiver("kvzip", "printf 'zip of %s\\n' \"$2\" > \"$1\"\necho packing\nexit " +
                                     std::to_string(status));
  }
  // The path comes from the run's own slot for the sport. Numbers 1 to 4 match the packets
  // WGR_PFB, WGR_CFB, WGR_PBB and WGR_CBB.
  std::string Work(int sport, const std::string& name) {
    return JoinPath(SlotOf(run, SportOfNumber(sport)).workDir, name);
  }
};

// The member names of a ZIP archive as an independent reader lists them.
std::vector<std::string> ZipMembers(const std::string& zipPath) {
  // Python prints one member name a line. The archive path is quoted for the shell so that it
  // arrives as a single argument whatever characters it holds.
  const std::string command =
      "python3 -c 'import sys,zipfile; "
      "print(\"\\n\".join(zipfile.ZipFile(sys.argv[1]).namelist()))' " +
      ShellQuote(zipPath);
  // If the pipe cannot be opened or Python cannot read the archive, the list stays empty and the
  // caller's comparison with the expected names fails.
  std::vector<std::string> names;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) names.push_back(name);
  }
  ::pclose(pipe);
  return names;
}

TEST_F(EndOfRunTest, NoBetsMadeStartsNoArchiver) {
  PrepareSport(1, SamplePacket("PRO FOOTBALL", 7));
  PrepareSport(3, SamplePacket("PRO BASKETBALL", 9));
  // The script leaves a file named "ran" in its own folder, so the absence of that file shows that
  // the archiver was not started.
  InstallFakeArchiver("kvzip", "touch \"$(dirname \"$0\")/ran\"");
  EXPECT_EQ(RunEndOfRun(), 0);
  EXPECT_FALSE(FileExists(temp.Join("ran")));
  // 33 blanks put the first letter in column 34, the column whose colour is checked next.
  EXPECT_EQ(RowRight(14, 1), std::string(33, ' ') + "No Bets Made");
  EXPECT_EQ(ScreenAttr(14, 34), MakeAttr(14, 0));
  EXPECT_EQ(RowContaining("The Tallyroom Offline Betting Utility v2.4"), 11);
  EXPECT_EQ(run.sport.data.sportName, "PRO BASKETBALL");  // the last available sport
}

TEST_F(EndOfRunTest, OnlyParlaysOnCardTwelvePackTheParlaysAndTheSettings) {
  if (kOnWindows) GTEST_SKIP() << "the independent ZIP reader is the host's python3";
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  PrepareSport(2, SamplePacket("COLLEGE FOOTBALL", 12));
  WriteFileBytes(Work(2, "PARLAY.012"), std::string(kComboHeaderSize + 2 * kComboPickSize, '\1'));
  // The name differs from PARLAY.012 only by the leading X, and that is enough to keep it out of
  // both the list and the packet.
  WriteFileBytes(Work(2, "XPARLAY.012"), "on file at the board, not ours to send");
  EXPECT_EQ(RunEndOfRun(), 0);

  // The list holds full paths, while the archive members below are bare file names.
  EXPECT_EQ(ReadLines(Work(2, "UPLOAD.LST")),
            (std::vector<std::string>{Work(2, "PARLAY.012"), Work(2, "KVCONFIG.DAT")}));
  EXPECT_EQ(ZipMembers(Work(2, "WGR_CFB.UP")),
            (std::vector<std::string>{"PARLAY.012", "KVCONFIG.DAT"}));
  EXPECT_EQ(ReadFileBytes(uploadDir + "/WGR_CFB.UP"), ReadFileBytes(Work(2, "WGR_CFB.UP")));
  EXPECT_EQ(ReadFileBytes(Work(2, "KVCONFIG.DAT")), "COLLEGE FOOTBALL\r\nY\r\n7\r\n");
  EXPECT_EQ(RowRight(14, 1),
            std::string(16, ' ') + "Upload 'WGR_xxx.UP' To The BBS To Enter Your Bets");
  // The message starts in column 17, so column 25 is the W of the file name, shown in 12. Column
  // 35 is the closing quote, back in 14.
  EXPECT_EQ(ScreenAttr(14, 25), MakeAttr(12, 0));
  EXPECT_EQ(ScreenAttr(14, 35), MakeAttr(14, 0));
}

TEST_F(EndOfRunTest, AListThatCameWithThePacketPacksNothingOfItsOwn) {
  if (kOnWindows) GTEST_SKIP() << "the independent ZIP reader is the host's python3";
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  PrepareSport(2, SamplePacket("COLLEGE FOOTBALL", 12));
  const std::string secret = programDir + "/secret.txt";
  WriteFileBytes(secret, "not for the board");
  // The list is already there and names a file outside the work directory. It has to be written
  // anew from the bets found; adding to it would pack that file as well.
  WriteFileBytes(Work(2, "UPLOAD.LST"), secret + "\r\n");
  WriteFileBytes(Work(2, "STRAIT.012"), std::string(kStraightBetSize, '\1'));
  EXPECT_EQ(RunEndOfRun(), 0);

  EXPECT_EQ(ReadLines(Work(2, "UPLOAD.LST")),
            (std::vector<std::string>{Work(2, "STRAIT.012"), Work(2, "KVCONFIG.DAT")}));
  EXPECT_EQ(ZipMembers(Work(2, "WGR_CFB.UP")),
            (std::vector<std::string>{"STRAIT.012", "KVCONFIG.DAT"}));
}

TEST_F(EndOfRunTest, SettingsFileCarriesTheLineChangeSettings) {
  const struct {
    const char* allow;
    float tolerance;
    const char* third;
  } cases[] = {{"N", 0.0f, "0"}, {"Y", 0.5f, ".5"}, {"Y", 6.5f, "6.5"}, {"Y", 7.0f, "7"}};
  InstallPackingFake(0);
  PrepareSport(1, SamplePacket("PRO FOOTBALL", 7));
  for (const auto& c : cases) {
    StartHeadlessConsole();
    // The bet file gives each round something to pack; with no bets the archiver is not started.
    WriteFileBytes(Work(1, "STRAIT.007"), std::string(kStraightBetSize, '\0'));
    // Going through string_view compares the characters; comparing the two char pointers would
    // compare addresses.
    run.allowLineChange = std::string_view(c.allow) == "Y";
    run.lineTolerance = c.tolerance;
    RunEndOfRun();
    EXPECT_EQ(ReadLines(Work(1, "KVCONFIG.DAT")),
              (std::vector<std::string>{"PRO FOOTBALL", c.allow, c.third}));
  }
}

TEST_F(EndOfRunTest, BetsOfTwoSportsGoIntoTwoPacketsInSportOrder) {
  if (kOnWindows) GTEST_SKIP() << "the fake archiver is a shell script";
  // Each call adds its packet path to order.txt, which records the order of the sports. The empty
  // packet it creates gives the copying step a file to deliver.
  InstallFakeArchiver("kvzip", "echo \"$1\" >> \"$(dirname \"$0\")/order.txt\"\n: > \"$1\"");
  // The sport in use has no card; that keeps neither its own stray file nor the bets of the
  // sports after it from being looked at by their own cards.
  PrepareSport(1, SamplePacket("PRO FOOTBALL", 0));
  PrepareSport(3, SamplePacket("PRO BASKETBALL", 9));
  PrepareSport(4, SamplePacket("COLLEGE BASKETBALL", 12));
  run.sport.card = 0;
  // The extension .000 would fit card 0, but a sport without a card is passed over, so no packet
  // may appear for it.
  WriteFileBytes(Work(1, "STRAIT.000"), std::string(kStraightBetSize, '\0'));
  WriteFileBytes(Work(3, "STRAIT.009"), std::string(kStraightBetSize, '\0'));
  WriteFileBytes(Work(4, "OVER.012"), std::string(kOverUnderBetSize, '\0'));
  WriteFileBytes(Work(4, "TEASER.012"), std::string(kComboHeaderSize, '\0'));
  WriteFileBytes(Work(4, "STRAIT.012"), std::string(kStraightBetSize, '\0'));
  WriteFileBytes(Work(4, "STRAIT.009"), "another card's file");
  RunEndOfRun();
  EXPECT_EQ(ReadFileBytes(temp.Join("order.txt")),
            Work(3, "WGR_PBB.UP") + "\n" + Work(4, "WGR_CBB.UP") + "\n");
  // The list has a fixed order, straight bets, over/unders, teasers and then settings, although
  // the files were written in another. STRAIT.009 is left out because this sport's card is 12.
  EXPECT_EQ(ReadLines(Work(4, "UPLOAD.LST")),
            (std::vector<std::string>{Work(4, "STRAIT.012"), Work(4, "OVER.012"),
                                      Work(4, "TEASER.012"), Work(4, "KVCONFIG.DAT")}));
  EXPECT_FALSE(FileExists(Work(1, "WGR_PFB.UP")));
  EXPECT_TRUE(FileExists(uploadDir + "/WGR_PBB.UP"));
  EXPECT_TRUE(FileExists(uploadDir + "/WGR_CBB.UP"));
}

TEST_F(EndOfRunTest, ArchiverGetsTheListFileAsOneWord) {
  if (kOnWindows) GTEST_SKIP() << "the fake archiver is a shell script";
  // Each argument is printed on a line of its own, so a list path split in two would show up as an
  // extra line.
  InstallFakeArchiver("kvzip", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"");
  PrepareSport(1, SamplePacket("PRO FOOTBALL", 7));
  WriteFileBytes(Work(1, "STRAIT.007"), std::string(kStraightBetSize, '\0'));
  RunEndOfRun();
  EXPECT_EQ(ReadFileBytes(temp.Join("args.txt")),
            Work(1, "WGR_PFB.UP") + "\n@" + Work(1, "UPLOAD.LST") + "\n");
}

TEST_F(EndOfRunTest, PackingOrCopyingThatFailsIsShownAndKeepsTheBets) {
  if (kOnWindows) GTEST_SKIP() << "the fake archiver is a shell script";
  const struct {
    const char* name;
    int archiverStatus;
    bool uploadDirThere;
    const char* message;
  } cases[] = {
      {"archiver fails", 2, true, "There's A Problem Compressing Your Upload Packet"},
      {"upload directory gone", 0, false, "There's A Problem Copying Your Upload Packet"},
  };
  PrepareSport(1, SamplePacket("PRO FOOTBALL", 7));
  const std::string bets(kStraightBetSize, '\x05');
  // The order of the cases matters: the second removes the upload directory and nothing in the
  // loop makes it again. The rmdir also needs it empty, which holds because the first case
  // delivers nothing.
  for (const auto& c : cases) {
    StartHeadlessConsole();
    InstallPackingFake(c.archiverStatus);
    if (!c.uploadDirThere) ::rmdir(uploadDir.c_str());
    WriteFileBytes(Work(1, "STRAIT.007"), bets);
    LoadSport(run, SportOfNumber(1));
    EXPECT_EQ(BuildUploadPacket(run, SportOfNumber(1)), PacketOutcome::kNotDelivered) << c.name;
    EXPECT_NE(RowContaining(c.message), 0) << c.name;
    EXPECT_EQ(ReadFileBytes(Work(1, "STRAIT.007")), bets) << c.name;
    // The packet file exists in both cases, so its presence says nothing about success; the
    // archiver's status and the copy decide the outcome.
    EXPECT_TRUE(FileExists(Work(1, "WGR_PFB.UP"))) << c.name;
    EXPECT_FALSE(FileExists(uploadDir + "/WGR_PFB.UP")) << c.name;
  }
}

// The zero before the point is dropped, so 0.5 becomes ".5", but a tolerance of zero is still "0".
// Whole numbers get no point.
TEST(ToleranceConfigTextTest, ShortestTextWithoutLeadingZero) {
  const struct {
    float tolerance;
    const char* text;
  } cases[] = {{0.0f, "0"}, {0.5f, ".5"}, {1.0f, "1"}, {6.5f, "6.5"}, {7.0f, "7"}};
  for (const auto& c : cases) EXPECT_EQ(ToleranceConfigText(c.tolerance), c.text);
}

}  // namespace
