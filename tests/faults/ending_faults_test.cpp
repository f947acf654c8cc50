// Something other than Escape ends the run after a bet was placed (a later sport whose data
// cannot be read, a failure in the menu): the bet still reaches the upload packet, the reason
// is told once, and the program ends with a non-zero exit code.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "fault_run.h"
#include "services/screen.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

namespace {

using EndingFaults = FaultRun;

std::vector<PacketMember> MembersWithKavel(const std::string& sportName,
                                           const std::string& kavelBytes, bool withKavel) {
  std::vector<PacketMember> members;
  for (PacketMember& member : PacketMembers(OpenCardPacket(sportName))) {
    if (member.name != "KAVEL.DAT") {
      members.push_back(std::move(member));
    } else if (withKavel) {
      members.push_back({"KAVEL.DAT", kavelBytes.empty() ? member.bytes : kavelBytes});
    }
  }
  return members;
}

TEST_F(EndingFaults, BetsArePackedBeforeTheRunEndsWithItsReason) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const struct {
    const char* what;
    std::vector<PacketMember> college;  // the second sport's packet
    bool switchSport;                   // after the bet: the menu's first line, else Escape
    bool removeOwnKavel;                // the first sport's KAVEL.DAT goes while betting
    const char* told;                   // shown once
    const char* finalText;
  } cases[] = {
      {"later sport without KAVEL.DAT", MembersWithKavel("COLLEGE FOOTBALL", "", false), true,
       false, "Cannot Find 'KAVEL.DAT' File For COLLEGE FOOTBALL!",
       "Cannot Find 'KAVEL.DAT' File For COLLEGE FOOTBALL!"},
      {"later sport with a damaged KAVEL.DAT",
       MembersWithKavel("COLLEGE FOOTBALL", "THE TALLYROOM\r\nCOLLEGE FOOTBALL\r\n", true), true,
       false, "Error! #62", "Upload 'WGR_xxx.UP' To The BBS"},
      {"own KAVEL.DAT gone at the end", MembersWithKavel("COLLEGE FOOTBALL", "", true), false, true,
       "Cannot Find 'KAVEL.DAT' File For PRO FOOTBALL!",
       "Cannot Find 'KAVEL.DAT' File For PRO FOOTBALL!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    ForgetEarlierRuns();
    for (const FileSize& file : FilesIn(uploadDir)) ::unlink((uploadDir + "/" + file.name).c_str());
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_PFB.DWN"), OpenCardPacket("PRO FOOTBALL")));
    ASSERT_TRUE(WriteZipArchive(PacketPath("WGR_CFB.DWN"), c.college));
    if (c.removeOwnKavel) {
      AtKeyWait("Place Another Straight Bet?", [this] { ::unlink(Work(1, "KAVEL.DAT").c_str()); });
    }
    QueueBetLine();
    QueueAnswer("S", 2);
    QueueAnswer("1", 2);  // game 1
    QueueAnswer("N", 2);  // no statistics
    QueueAnswer("1", 4);  // the visitor
    QueueAnswer("25", 4);
    QueueAnswer("Y", 2);
    QueueAnswer("N", 2);  // no other bet
    if (c.switchSport) {
      QueueKeys({KeyUp(), KeyUp(), KeyUp(), KeyEnter()});
      QueueKey(KeyEnter());  // the pause after a failure, when there is one
    } else {
      QueueKey(KeyEscape());
    }
    EXPECT_EQ(Run(), 1);

    EXPECT_EQ(ZipMember(uploadDir + "/WGR_PFB.UP", "STRAIT.007"),
              EncodeStraightBets({StoredStraightBet(1, 25)}));
    const std::string finalScreen = ScreenText();
    EXPECT_NE(finalScreen.find(c.finalText), std::string::npos) << finalScreen;
    EXPECT_EQ(ScreenRowText(14).find("Upload 'WGR_xxx.UP' To The BBS To Enter Your Bets"), 16u);
    // Told once: at most one pause shows it, and the final screen only when it is the end.
    int timesTold = static_cast<int>(ScreensShowing(c.told).size());
    if (finalScreen.find(c.told) != std::string::npos) ++timesTold;
    EXPECT_EQ(timesTold, 1);
  }
}

}  // namespace
