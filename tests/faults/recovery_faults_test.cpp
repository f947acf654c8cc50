// A run ends without packing (killed, a power loss): its confirmed bets are in the work
// directory only. The next start delivers them in an upload packet before it empties the work
// directory, tells the player once, and this run's own end does not overwrite them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "fault_run.h"
#include "platform/file_system.h"
#include "services/files.h"
#include "services/screen.h"
#include "support/file_times.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

namespace {

constexpr const char* kRecovered = "The Bets Of A Run That Did Not Finish Are Now In Your Upload";

class RecoveryFaults : public FaultRun {
 protected:
  // The work directory as a killed run leaves it: the packet unpacked and the bet files.
  void LeaveKilledRun(const std::vector<PacketMember>& betFiles) {
    ForgetEarlierRuns();
    MakeDirectory(WorkDir(2));
    WritePacketFiles(WorkDir(2), OpenCardPacket());
    for (const PacketMember& file : betFiles) WriteFileBytes(Work(2, file.name), file.bytes);
  }
  // One more straight bet on game 1, then Escape.
  static void QueueOneMoreBet(int team, int amount) {
    QueueBetLine();
    QueueAnswer("S", 2);
    QueueStraightBet(1, team, amount, "N");
    QueueKey(KeyEscape());
  }
  // A later start finds the last run finished: nothing to recover.
  void ExpectNothingToRecoverAtALaterStart() {
    NewRun();
    QueueKey(KeyEscape());
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(ScreensShowing(kRecovered).empty());
  }
  // The file's modification time moved by that many seconds.
  static void MoveTime(const std::string& path, int seconds) {
    ASSERT_TRUE(MoveTimesOf(path, seconds));
  }
  static void MakeOlder(const std::string& path) { MoveTime(path, -3600); }
  void EmptyUploadDir() {
    for (const FileSize& file : FilesIn(uploadDir)) ::unlink((uploadDir + "/" + file.name).c_str());
  }
};

// A confirmed bet, then the process dies: what the disk holds at that moment is what the next
// start finds. The run's own end is kept from happening by taking the disk's state at the bet's
// place-another question and putting it back afterwards.
TEST_F(RecoveryFaults, BetsOfAKilledRunReachTheUploadDirectoryAtTheNextStart) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  std::vector<PacketMember> atTheKill;
  AtKeyWait("Place Another Straight Bet?", [&] {
    for (const FileSize& file : FilesIn(WorkDir(2)))
      atTheKill.push_back({file.name, ReadFileBytes(Work(2, file.name))});
  });
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 1, 25, "N");
  QueueKey(KeyEscape());
  ASSERT_EQ(Run(), 0);
  ForgetEarlierRuns();
  EmptyUploadDir();
  for (const PacketMember& file : atTheKill) WriteFileBytes(Work(2, file.name), file.bytes);
  const std::string firstBet = EncodeStraightBets({StoredStraightBet(1, 25)});
  ASSERT_EQ(ReadFileBytes(Work(2, "STRAIT.007")), firstBet);

  // The next start, on the same card: the bets are delivered and told at once, then join this
  // run's bet file, so that this run's packet holds both the old bet and the new one.
  NewRun();
  std::string deliveredAtStart;
  AtKeyWait(kRecovered,
            [&] { deliveredAtStart = ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007"); });
  QueueKey(KeyEnter());
  QueueOneMoreBet(2, 30);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(deliveredAtStart, firstBet);
  EXPECT_EQ(ScreensShowing(kRecovered).size(), 1u);
  EXPECT_NE(ScreensShowing(kRecovered)[0].find("Upload 'WGR_CFB.UP' To The BBS To Enter Them"),
            std::string::npos);
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007"),
            EncodeStraightBets({StoredStraightBet(1, 25), StoredStraightBet(2, 30)}));
  ExpectNothingToRecoverAtALaterStart();
}

TEST_F(RecoveryFaults, RecoveredBetsOfAnotherCardAreNotOverwritten) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::string oldBet = EncodeStraightBets({StoredStraightBet(1, 25)});
  LeaveKilledRun({{"STRAIT.007", oldBet}});
  // The player fetched the next card before starting again.
  ASSERT_TRUE(
      WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket("COLLEGE FOOTBALL", 8)));
  QueueKey(KeyEnter());
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 1, 40, "N");
  QueueKey(KeyEscape());
  QueueKey(KeyEnter());  // the note on the two packets
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007"), oldBet);
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB2.UP", "STRAIT.008"),
            EncodeStraightBets({StoredStraightBet(1, 40)}));
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB2.UP", "STRAIT.007"), "");
  const std::vector<std::string> noted = ScreensShowing("This Run's Bets Are In 'WGR_CFB2.UP'");
  ASSERT_EQ(noted.size(), 1u);
  // Written over the menu, the message's row holds nothing else.
  const std::string& screen = noted[0];
  const size_t end = screen.find("This Run's Bets Are In 'WGR_CFB2.UP'");
  EXPECT_EQ(screen.substr(end, screen.find('\n', end) - end),
            "This Run's Bets Are In 'WGR_CFB2.UP'");
  const size_t pause = screen.find("Press [Any Key] To Continue", end);
  ASSERT_NE(pause, std::string::npos);
  EXPECT_EQ(screen.substr(pause, screen.find('\n', pause) - pause), "Press [Any Key] To Continue");
}

// The download packet can carry a time later than this machine's clock (a board whose clock is
// ahead, a transfer that keeps the sender's time): the packet that this start has just made of
// the killed run's bets still holds bets the board never had, and is neither left out of this
// run nor replaced by its packet.
TEST_F(RecoveryFaults, BetsRecoveredAtTheStartStayWhateverTheDownloadPacketsTime) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const struct {
    int card;
    std::map<std::string, std::map<int, int>> expected;  // by bet file
  } cases[] = {
      {7, {{"STRAIT.007", {{25, 1}, {30, 1}}}}},
      {8, {{"STRAIT.007", {{25, 1}}}, {"STRAIT.008", {{30, 1}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    NewRun();
    EmptyUploadDir();
    LeaveKilledRun({{"STRAIT.007", EncodeStraightBets({StoredStraightBet(1, 25)})}});
    ASSERT_TRUE(
        WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket("COLLEGE FOOTBALL", c.card)));
    MoveTime(PacketPath("WGR_CFB.DWN"), 3600);
    QueueKey(KeyEnter());
    QueueOneMoreBet(2, 30);
    QueueKey(KeyEnter());  // a note on the earlier packet
    EXPECT_EQ(Run(), 0);
    for (const auto& [member, amounts] : c.expected) {
      EXPECT_EQ(StraightAmountsInUploads(uploadDir, "CFB", member), amounts) << member;
    }
  }
}

TEST_F(RecoveryFaults, RecoveredBetsSurviveAStartThatStopsBeforeTheyJoinARun) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::string oldBet = EncodeStraightBets({StoredStraightBet(1, 25)});
  LeaveKilledRun({{"STRAIT.007", oldBet}});
  // The next start recovers the bet, then stops: its download packet is missing.
  QueueKey(KeyEnter());
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ScreensShowing(kRecovered).size(), 1u);
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007"), oldBet);

  // With the same packet back (as it was downloaded, before the recovered packet was made), the
  // bet is still waiting: this run's packet holds it with the new one.
  NewRun();
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  MakeOlder(PacketPath("WGR_CFB.DWN"));
  QueueKey(KeyEnter());
  QueueOneMoreBet(2, 30);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007"),
            EncodeStraightBets({StoredStraightBet(1, 25), StoredStraightBet(2, 30)}));
  ExpectNothingToRecoverAtALaterStart();  // that run packed it: nothing waits any more
}

TEST_F(RecoveryFaults, OnlyWholeBetsOfAnUnfinishedRunAreRecovered) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  std::string parlayMissingAPick(kComboHeaderSize + kComboPickSize, '\0');
  parlayMissingAPick[4] = 2;  // two picks announced, one there
  const struct {
    const char* what;
    std::vector<PacketMember> left;
    bool recovered;
  } cases[] = {
      {"a finished run's packet beside its bets",
       {{"STRAIT.007", std::string(kStraightBetSize, '\1')}, {"WGR_CFB.UP", "delivered"}},
       false},
      {"a packet begun but not delivered",
       {{"STRAIT.007", std::string(kStraightBetSize, '\1')},
        {"WGR_CFB.UP", "not delivered"},
        {"UNSENT.FLG", ""}},
       true},
      {"part of a straight bet", {{"STRAIT.007", std::string(kStraightBetSize - 1, '\1')}}, false},
      {"a parlay short of a pick", {{"PARLAY.007", parlayMissingAPick}}, false},
      {"a whole over/under bet", {{"OVER.007", std::string(kOverUnderBetSize + 3, '\1')}}, true},
      {"the board's own files only", {{"XSTRAIT.007", std::string(kStraightBetSize, '\1')}}, false},
      {"a journal of their delivery",
       {{"STRAIT.007", std::string(kStraightBetSize, '\1')},
        {"BETS.JNL", "CARD 7\r\nDELIVERING WGR_CFB.UP\r\nDELIVERED\r\nEND\r\n"}},
       false},
      {"a journal of a join that did not finish (no bet placed yet)",
       {{"STRAIT.007", std::string(kStraightBetSize, '\1')},
        {"BETS.JNL", "CARD 7\r\nJOINING WGR_CFB.UP STRAIT.007=20\r\nEND\r\n"}},
       false},
      {"a journal cut short",
       {{"STRAIT.007", std::string(kStraightBetSize, '\1')}, {"BETS.JNL", "CARD 7\r\nDELIV"}},
       true},
      {"a journal of settings that do not read",
       {{"STRAIT.007", std::string(kStraightBetSize, '\1')},
        {"BETS.JNL", "CARD 7\r\nDOWNLOAD x\r\nSETTINGS Y 99999e99\r\nEND\r\n"}},
       true},
  };
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    EmptyUploadDir();
    LeaveKilledRun(c.left);
    if (c.recovered) QueueKey(KeyEnter());
    QueueKey(KeyEscape());
    Run();
    EXPECT_EQ(ScreensShowing(kRecovered).size(), c.recovered ? 1u : 0u);
    EXPECT_EQ(FileExists(uploadDir + "/WGR_CFB.UP"), c.recovered);
    // This run carried the whole records into its own packet.
    for (const PacketMember& file : c.left) {
      if (c.recovered && file.name == "OVER.007") {
        EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB.UP", "OVER.007"),
                  std::string(kOverUnderBetSize, '\1'));
      }
    }
  }
}

// A start that recovers a $25 bet, then places a $30 bet, stopped at each of its key waits;
// a start that places $35 and one that places nothing follow. Whatever the moment, the upload
// packets hold each bet once.
TEST_F(RecoveryFaults, ARecoveringStartStoppedAnywhereLosesNoBetAndAddsNoneTwice) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const struct {
    const char* stoppedAt;
    std::map<int, int> expected;
  } cases[] = {
      {kRecovered, {{25, 1}, {35, 1}}},
      {"Offline Betting Menu", {{25, 1}, {35, 1}}},
      {"Place Another Straight Bet?", {{25, 1}, {30, 1}, {35, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stoppedAt);
    NewRun();
    EmptyUploadDir();
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
    MakeOlder(PacketPath("WGR_CFB.DWN"));
    LeaveKilledRun({{"STRAIT.007", EncodeStraightBets({StoredStraightBet(1, 25)})}});
    FolderState work;
    FolderState upload;
    AtKeyWait(c.stoppedAt, [&] {
      work = TakeFolder(WorkDir(2));
      upload = TakeFolder(uploadDir);
    });
    QueueKey(KeyEnter());
    QueueOneMoreBet(2, 30);
    Run();
    PutBackFolder(WorkDir(2), work);
    PutBackFolder(uploadDir, upload);
    for (const int amount : {35, 0}) {
      NewRun();
      QueueKey(KeyEnter());  // the recovery's message, or the menu's first line
      if (amount > 0) {
        QueueOneMoreBet(2, amount);
      } else {
        QueueKey(KeyEscape());
      }
      QueueKey(KeyEnter());  // a note on an earlier packet
      Run();
    }
    EXPECT_EQ(StraightAmountsInUploads(uploadDir, "CFB", "STRAIT.007"), c.expected);
  }
}

// A run that placed a bet and then turned line changes off stops at the menu: the packet that
// the next start makes of its bet carries those settings, not the starting ones.
TEST_F(RecoveryFaults, ARecoveredPacketCarriesThePlayersSettings) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  FolderState work;
  AtKeyWait("Allow Bets If Line Has Changed [N]", [&] { work = TakeFolder(WorkDir(2)); });
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 1, 25, "N");
  QueueKeys({KeyUp(), KeyUp(), KeyEnter(), KeyEscape()});
  ASSERT_EQ(Run(), 0);
  EmptyUploadDir();
  PutBackFolder(WorkDir(2), work);

  NewRun();
  std::string settings;
  AtKeyWait(kRecovered, [&] { settings = ZipMember(uploadDir + "/WGR_CFB.UP", "KVCONFIG.DAT"); });
  QueueKey(KeyEnter());
  QueueKey(KeyEscape());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(settings, "COLLEGE FOOTBALL\r\nN\r\n0\r\n");
}

// The board reads only "Y" or "N" for line changes: a journal damaged to hold anything else
// packs "N", as the menu takes it.
TEST_F(RecoveryFaults, ARecoveredPacketSaysYOrNForLineChanges) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  const struct {
    const char* kept;
    const char* packed;
  } cases[] = {{"Y 3", "Y\r\n3"}, {"N 0", "N\r\n0"}, {"X 3", "N\r\n3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    NewRun();
    EmptyUploadDir();
    LeaveKilledRun({{"STRAIT.007", std::string(kStraightBetSize, '\1')},
                    {"BETS.JNL", std::string("CARD 7\r\nSETTINGS ") + c.kept + "\r\nEND\r\n"}});
    std::string settings;
    AtKeyWait(kRecovered, [&] { settings = ZipMember(uploadDir + "/WGR_CFB.UP", "KVCONFIG.DAT"); });
    QueueKey(KeyEnter());
    QueueKey(KeyEscape());
    Run();
    EXPECT_EQ(settings, std::string("COLLEGE FOOTBALL\r\n") + c.packed + "\r\n");
  }
}

// A start moves the last run's work directory aside whole and removes it once the menu is
// shown, never reading it: not even bets under way in a folder that a stopped start left
// there, which this start's set-aside joins rather than waiting for its removal. The journal
// is first written just before the run's first bet is stored.
TEST_F(RecoveryFaults, TheStartReadsNothingSetAsideAndJournalsFromTheFirstBet) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 1, 25, "N");
  QueueKey(KeyEscape());
  ASSERT_EQ(Run(), 0);
  EmptyUploadDir();
  const std::string aside = WorkDir(2) + ".OLD";
  MakeDirectory(aside);
  WriteFileBytes(aside + "/STRAIT.007", EncodeStraightBets({StoredStraightBet(2, 40)}));
  WriteFileBytes(aside + "/BETS.JNL", "CARD 7\r\nDOWNLOAD 1 0\r\nSETTINGS Y 7\r\nEND\r\n");

  NewRun();
  std::vector<std::string> atMenu;
  std::string journalAtBet;
  AtKeyWait("Offline Betting Menu", [&] {
    for (const FileSize& file : FilesIn(WorkDir(2))) atMenu.push_back(file.name);
  });
  AtKeyWait("Place Another Straight Bet?",
            [&] { journalAtBet = ReadFileBytes(Work(2, "BETS.JNL")); });
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 2, 30, "N");
  QueueKey(KeyEscape());
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(ScreensShowing(kRecovered).empty());
  EXPECT_FALSE(DirExists(aside));
  EXPECT_EQ(std::count(atMenu.begin(), atMenu.end(), "BETS.JNL"), 0);
  EXPECT_EQ(std::count(atMenu.begin(), atMenu.end(), "STRAIT.007"), 0);
  EXPECT_EQ(std::count(atMenu.begin(), atMenu.end(), "KAVEL.DAT"), 1);
  EXPECT_TRUE(journalAtBet.starts_with("CARD 7\r\nDOWNLOAD ")) << journalAtBet;
  EXPECT_FALSE(journalAtBet.starts_with("CARD 7\r\nDOWNLOAD 0 ")) << journalAtBet;
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007"),
            EncodeStraightBets({StoredStraightBet(2, 30)}));
}

// A delivery stopped after the name was chosen: the next start looks under that name. The file
// of the length and check number the journal holds is the stopped run's packet (delivered, not
// sent again); another copy's packet, which took the name after the stop, stays as it is and
// the bets go to the next name.
TEST_F(RecoveryFaults, AStoppedDeliveryTellsItsOwnPacketFromAnotherCopys) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::string bet = EncodeStraightBets({StoredStraightBet(1, 25)});
  const std::string packetThere = "PK\x05\x06 a packet already under the name";
  uint64_t check = 14695981039346656037ull;
  for (const char byte : packetThere)
    check = (check ^ static_cast<uint8_t>(byte)) * 1099511628211ull;
  const std::string identity = std::to_string(packetThere.size()) + " " + std::to_string(check);
  const struct {
    const char* whose;
    std::string journaled;  // the length and check number after the chosen name
    bool sentAgain;
  } cases[] = {
      {"the stopped run's own", identity, false},
      {"another copy's", std::to_string(packetThere.size()) + " 12345", true},
  };
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whose);
    NewRun();
    EmptyUploadDir();
    LeaveKilledRun(
        {{"STRAIT.007", bet},
         {"UNSENT.FLG", ""},
         {"BETS.JNL", "CARD 7\r\nDELIVERING WGR_CFB.UP " + c.journaled + "\r\nEND\r\n"}});
    WriteFileBytes(uploadDir + "/WGR_CFB.UP", packetThere);
    QueueKey(KeyEnter());
    QueueKey(KeyEscape());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadFileBytes(uploadDir + "/WGR_CFB.UP"), packetThere);
    EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB2.UP", "STRAIT.007"), c.sentAgain ? bet : "");
    EXPECT_EQ(ScreensShowing(kRecovered).size(), 1u);
  }
}

}  // namespace
