// A packet of an earlier run still in the upload directory when a run ends: never dropped
// without a word. Of the card now downloaded, of this player and newer than the download
// packet, its bets join the run; older than the download packet, it is replaced; any other is
// kept and this run's packet takes the next name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "data/bet_records.h"
#include "fault_run.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "services/files.h"
#include "services/record_file.h"
#include "services/screen.h"
#include "support/file_times.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

namespace {

using EarlierPacketFaults = FaultRun;

void MakeOlder(const std::string& path) { ASSERT_TRUE(MoveTimesOf(path, -3600)); }

// Another copy's claim on the packet as it is now (live), or as it was before it changed (spent).
enum class OtherClaim { kNone, kLive, kSpent };

void WriteOtherCopysClaim(const std::string& uploadDir, const std::string& name, OtherClaim how) {
  if (how == OtherClaim::kNone) return;
  const std::string bytes = ReadFileBytes(uploadDir + "/" + name);
  uint64_t check = 14695981039346656037ull;
  for (const char byte : bytes) check = (check ^ static_cast<uint8_t>(byte)) * 1099511628211ull;
  if (how == OtherClaim::kSpent) ++check;
  WriteFileBytes(uploadDir + "/" + HiddenName("JOIN." + name),
                 "OWNER /elsewhere/WGR_CFB\r\nPACKET " + std::to_string(bytes.size()) + " " +
                     std::to_string(check) + "\r\n");
}

GameBetTotals GameOneTotals(const std::string& gameStatPath) {
  GameBetTotals totals;
  const std::string bytes = ReadFileBytes(gameStatPath);
  if (bytes.size() >= kGameBetTotalsSize) {
    DecodeGameBetTotals(reinterpret_cast<const uint8_t*>(bytes.data()), totals);
  }
  return totals;
}

TEST_F(EarlierPacketFaults, AnEarlierPacketIsJoinedReplacedOrKeptAndThePlayerIsTold) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  StraightBetRecord otherPlayers = StoredStraightBet(1, 11);
  otherPlayers.playerNumber = 43;
  const struct {
    const char* what;
    std::string member;  // the earlier packet's bet file
    StraightBetRecord earlier;
    bool olderThanDownload;
    std::map<int, int> inPackets;  // straight bets of card 7 in all the sport's packets
    std::string told;
    bool joined;
    OtherClaim claim = OtherClaim::kNone;
  } cases[] = {
      {"same card and player, not uploaded since",
       "STRAIT.007",
       StoredStraightBet(1, 11),
       false,
       {{11, 1}, {30, 1}},
       "The Earlier Bets In 'WGR_CFB.UP' Are In This Packet Too",
       true},
      {"older than the download packet",
       "STRAIT.007",
       StoredStraightBet(1, 11),
       true,
       {{30, 1}},
       "'WGR_CFB.UP', Older Than Your Download Packet, Is Replaced",
       false},
      {"another installation's player",
       "STRAIT.007",
       otherPlayers,
       false,
       {{11, 1}, {30, 1}},
       "This Run's Bets Are In 'WGR_CFB2.UP'",
       false},
      {"another card",
       "STRAIT.006",
       StoredStraightBet(1, 11),
       false,
       {{30, 1}},
       "This Run's Bets Are In 'WGR_CFB2.UP'",
       false},
      {"joining another copy's run (claimed by it)",
       "STRAIT.007",
       StoredStraightBet(1, 11),
       false,
       {{11, 1}, {30, 1}},
       "This Run's Bets Are In 'WGR_CFB2.UP'",
       false,
       OtherClaim::kLive},
      {"claimed by another copy while it was another packet",
       "STRAIT.007",
       StoredStraightBet(1, 11),
       false,
       {{11, 1}, {30, 1}},
       "The Earlier Bets In 'WGR_CFB.UP' Are In This Packet Too",
       true,
       OtherClaim::kSpent},
      {"older, but claimed by another copy",
       "STRAIT.007",
       StoredStraightBet(1, 11),
       true,
       {{11, 1}, {30, 1}},
       "This Run's Bets Are In 'WGR_CFB2.UP'",
       false,
       OtherClaim::kLive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    ForgetEarlierRuns();
    for (const FileSize& file : FilesIn(uploadDir)) ::unlink((uploadDir + "/" + file.name).c_str());
    ::unlink((uploadDir + "/" + HiddenName("JOIN.WGR_CFB.UP")).c_str());
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
    const std::string earlierPacket = uploadDir + "/WGR_CFB.UP";
    const std::string earlierBets = EncodeStraightBets({c.earlier});
    ASSERT_TRUE(WriteZipArchive(
        earlierPacket,
        {{c.member, earlierBets}, {"KVCONFIG.DAT", "COLLEGE FOOTBALL\r\nY\r\n7\r\n"}}));
    if (c.olderThanDownload) MakeOlder(earlierPacket);
    WriteOtherCopysClaim(uploadDir, "WGR_CFB.UP", c.claim);
    GameBetTotals atTheMenu;
    AtKeyWait("Offline Betting Menu", [&] { atTheMenu = GameOneTotals(Work(2, "GAMESTAT.007")); });
    QueueBetLine();
    QueueAnswer("S", 2);
    QueueStraightBet(1, 2, 30, "N");
    QueueKey(KeyEscape());
    QueueKey(KeyEnter());  // the note on the earlier packet
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StraightAmountsInUploads(uploadDir, "CFB", "STRAIT.007"), c.inPackets);
    // On the final screen, or held at a key wait before it.
    EXPECT_TRUE(ScreenText().find(c.told) != std::string::npos || !ScreensShowing(c.told).empty());
    // Joined bets count in the limits and the game panel as this run's own do.
    EXPECT_EQ(ScreensShowing("You Have $4989 To Play With").empty(), !c.joined);
    EXPECT_EQ(atTheMenu.visitorBets, c.joined ? 1 : 0);
    EXPECT_EQ(atTheMenu.visitorAmount, c.joined ? 11 : 0);
    if (c.member != "STRAIT.007") {
      EXPECT_EQ(ZipMember(earlierPacket, c.member), earlierBets);
    }
  }
}

// A join whose rename fails (a folder of the player's stands under a bet file's name) is
// taken back before the first bet: this run's packet holds its own bet and none of the earlier
// ones, also when the run is stopped after the bet and the next start packs it, and the
// earlier packet is kept as it was. Whichever order the files are moved in, one of the two
// names blocked fails after the other file has been moved in.
TEST_F(EarlierPacketFaults, AJoinThatFailsPartWayIsTakenBackBeforeTheFirstBet) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  OverUnderBetRecord over;
  over.playerNumber = 42;
  over.game = 1;
  over.total = 40.5f;
  over.amount = 17;
  const std::string earlierStraight = EncodeStraightBets({StoredStraightBet(1, 11)});
  const std::string earlierOver = EncodeOverUnderBets({over});
  for (const std::string blocked : {"STRAIT.007", "OVER.007"}) {
    for (const bool stopped : {false, true}) {
      SCOPED_TRACE(blocked + (stopped ? ", stopped after the bet" : ""));
      NewRun();
      ForgetEarlierRuns();
      for (const FileSize& file : FilesIn(uploadDir))
        ::unlink((uploadDir + "/" + file.name).c_str());
      ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_PFB.DWN"), OpenCardPacket("PRO FOOTBALL")));
      ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
      const std::string earlierPacket = uploadDir + "/WGR_CFB.UP";
      ASSERT_TRUE(
          WriteZipArchive(earlierPacket, {{"STRAIT.007", earlierStraight},
                                          {"OVER.007", earlierOver},
                                          {"KVCONFIG.DAT", "COLLEGE FOOTBALL\r\nY\r\n7\r\n"}}));
      // The college football bets are joined when the player switches to that sport.
      AtKeyWait("Offline Betting Menu", [&] { MakeDirectory(Work(2, blocked)); });
      AtKeyWait("Bet COLLEGE FOOTBALL Games", [&] { RemoveDirectory(Work(2, blocked)); });
      FolderState work;
      FolderState upload;
      AtKeyWait("Place Another Straight Bet?", [&] {
        work = TakeFolder(WorkDir(2));
        upload = TakeFolder(uploadDir);
      });
      QueueKey(KeyEnter());  // the first line: the next sport
      QueueBetLine();
      QueueAnswer("S", 2);
      QueueStraightBet(1, 2, 30, "N");
      QueueKey(KeyEscape());
      QueueKey(KeyEnter());  // the note on the earlier packet
      EXPECT_EQ(Run(), 0);
      if (stopped) {
        PutBackFolder(WorkDir(2), work);
        PutBackFolder(uploadDir, upload);
        NewRun();
        QueueKey(KeyEnter());  // the recovery's message
        QueueKey(KeyEscape());
        QueueKey(KeyEnter());  // the note on the earlier packet
        EXPECT_EQ(Run(), 0);
      }
      // (After a stop, the end of the next run joins the earlier packet again: packed as it was.)
      EXPECT_EQ(ZipMember(earlierPacket, "STRAIT.007"), earlierStraight);
      EXPECT_EQ(ZipMember(earlierPacket, "OVER.007"), earlierOver);
      EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB2.UP", "STRAIT.007"),
                EncodeStraightBets({StoredStraightBet(2, 30)}));
      EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB2.UP", "OVER.007"), "");
    }
  }
}

TEST_F(EarlierPacketFaults, WhatAStoppedCopyOrUnpackLeftIsRemovedAtTheNextStart) {
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  MakeDirectory(WorkDir(2));
  MakeDirectory(WorkDir(2) + ".NEW");
  const std::string left[] = {uploadDir + "/.WGR_CFB.UP.4242-1", uploadDir + "/.WGR_PFB2.UP.77-3",
                              Work(2, ".BETS.JNL.4242"), WorkDir(2) + ".NEW/STRAIT.007"};
  for (const std::string& path : left) WriteFileBytes(path, "left by a stopped run");
  WriteFileBytes(uploadDir + "/.player's own", "kept");
  QueueKey(KeyEscape());
  EXPECT_EQ(Run(), 0);
  for (const std::string& path : left) EXPECT_FALSE(FileExists(path)) << path;
  EXPECT_NE(::access((WorkDir(2) + ".NEW").c_str(), F_OK), 0);
  EXPECT_TRUE(FileExists(uploadDir + "/.player's own"));
}

}  // namespace
