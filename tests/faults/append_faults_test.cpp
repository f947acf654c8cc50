// The disk fills up while a bet is appended: the error handler shows the failure and the bet
// files keep only whole bets, the ones stored before.
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "fault_run.h"
#include "services/files.h"
#include "services/screen.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

namespace {

using AppendFaults = FaultRun;

ComboBet TwoPickParlay(int amount) {
  ComboBet bet;
  bet.header.playerNumber = 42;
  bet.header.pickCount = 2;
  bet.header.amount = amount;
  for (int g = 1; g <= 2; ++g) {
    ComboPick pick;
    pick.game = static_cast<int16_t>(g);
    pick.team = static_cast<int16_t>(2 * g - 1);
    pick.favoriteTeam = static_cast<int16_t>(2 * g);
    pick.side = '*';
    pick.points = 3.5f;
    bet.picks.push_back(pick);
  }
  return bet;
}

TEST_F(AppendFaults, DiskFullDuringAnAppendKeepsWholeBetsOnly) {
  if (!FileSizeCap::kAvailable) GTEST_SKIP() << "no cap on file sizes to fill the disk";
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  // The cap of 70 bytes lets the game's schedule record (62 bytes) and totals (24) be written
  // back in place, and stops the bet file in the middle of its next entry: the fourth
  // straight bet (bytes 60 to 80) or the second parlay (bytes 38 to 76).
  const struct {
    const char* what;
    std::string file;
    void (*queueBets)();
    std::string wholeBets;
    GameBetTotals gameOne;  // the totals of game 1 count the stored straight bets only
  } cases[] = {
      {"straight", "STRAIT.007",
       [] {
         QueueAnswer("S", 2);
         for (int k = 0; k < 4; ++k) QueueStraightBet(1, 1, 10 + k, "Y");
       },
       EncodeStraightBets(
           {StoredStraightBet(1, 10), StoredStraightBet(1, 11), StoredStraightBet(1, 12)}),
       GameBetTotals{0, 3, 0, 33, 0, 0, 0, 0}},
      {"parlay", "PARLAY.007",
       [] {
         QueueAnswer("P", 2);
         QueueParlay(20, "Y");
         QueueParlay(21, "Y");
       },
       EncodeComboBets({TwoPickParlay(20)}), GameBetTotals{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    ForgetEarlierRuns();
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
    FileSizeCap cap;
    AtKeyWait("Offline Betting Menu", [&cap] { cap.Set(70); });
    QueueBetLine();
    c.queueBets();
    EXPECT_NE(Run(), 0);
    // The failure's pause, then (the disk still full) the packing problem's pause below it.
    const std::vector<std::string> paused = ScreensShowing("Error! #61");
    ASSERT_GE(paused.size(), 1u);
    EXPECT_NE(paused[0].find("Disk Full"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Work(2, c.file)), c.wholeBets);
    EXPECT_EQ(ReadFileBytes(Work(2, "GAMESTAT.007")).substr(0, kGameBetTotalsSize),
              EncodeGameBetTotals(std::vector<GameBetTotals>{c.gameOne}));
  }
}

TEST_F(AppendFaults, BetsStoredBeforeTheDiskFilledStillReachTheUploadPacket) {
  if (!FileSizeCap::kAvailable) GTEST_SKIP() << "no cap on file sizes to fill the disk";
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  NewRun();
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  FileSizeCap cap;
  AtKeyWait("Offline Betting Menu", [&cap] { cap.Set(70); });
  // The player makes room while the failure is shown, then presses a key.
  AtKeyWait("Error! #61", [&cap] { cap.Set(UINT64_MAX); });
  QueueBetLine();
  QueueAnswer("S", 2);
  for (int k = 0; k < 4; ++k) QueueStraightBet(1, 1, 10 + k, "Y");
  QueueKey(KeyEnter());  // the pause after the failure
  EXPECT_EQ(Run(), 1);

  const std::string packet = ReadFileBytes(uploadDir + "/WGR_CFB.UP");
  ASSERT_FALSE(packet.empty());
  EXPECT_NE(ScreenText().find("Upload 'WGR_xxx.UP' To The BBS"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Work(2, "STRAIT.007")),
            EncodeStraightBets(
                {StoredStraightBet(1, 10), StoredStraightBet(1, 11), StoredStraightBet(1, 12)}));
}

TEST_F(AppendFaults, AFirstBetThatCouldNotBeStoredEndsWithNoBetsMade) {
  if (!FileSizeCap::kAvailable) GTEST_SKIP() << "no cap on file sizes to fill the disk";
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  NewRun();
  ForgetEarlierRuns();
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  FileSizeCap cap;
  // Not even one 20-byte entry fits: the bet file is left empty.
  AtKeyWait("Offline Betting Menu", [&cap] { cap.Set(10); });
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 1, 10, "Y");
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(ScreensShowing("Error! #61").empty());
  EXPECT_EQ(ReadFileBytes(Work(2, "STRAIT.007")), "");
  EXPECT_NE(ScreenText().find("No Bets Made"), std::string::npos);
  EXPECT_EQ(ScreenText().find("Did Not Reach"), std::string::npos);
  EXPECT_FALSE(FileExists(uploadDir + "/WGR_CFB.UP"));
}

}  // namespace
