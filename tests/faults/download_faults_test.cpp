// Damaged and hostile download packets: the sport is dropped with its message, nothing large
// or half-written stays behind, and the sports whose packets are whole go on to the menu.
#include <unistd.h>

#include <string>
#include <vector>

#include "data/bet_files.h"
#include "fault_run.h"
#include "services/record_file.h"
#include "services/text_forms.h"
#include "shell/run_state.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

namespace {

uint32_t Get32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(GetInt32(reinterpret_cast<const uint8_t*>(bytes.data()), at));
}
void Put32(std::string& bytes, size_t at, uint32_t value) {
  PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), at, static_cast<int32_t>(value));
}
uint16_t Get16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(GetInt16(reinterpret_cast<const uint8_t*>(bytes.data()), at));
}

// Where one member's local header and central directory entry start.
struct MemberHeaders {
  size_t local = std::string::npos;
  size_t central = std::string::npos;
};

MemberHeaders FindMember(const std::string& zip, const std::string& name) {
  MemberHeaders found;
  const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return found;
  size_t at = Get32(zip, end + 16);
  for (int entry = Get16(zip, end + 10); entry > 0 && at + 46 <= zip.size(); --entry) {
    const size_t nameLength = Get16(zip, at + 28);
    if (zip.compare(at + 46, nameLength, name) == 0) {
      found.central = at;
      found.local = Get32(zip, at + 42);
      return found;
    }
    at += 46 + nameLength + Get16(zip, at + 30) + Get16(zip, at + 32);
  }
  return found;
}

std::string ZipBytes(const std::vector<PacketMember>& members, const TempDir& temp) {
  const std::string path = temp.Join("made.zip");
  EXPECT_TRUE(WriteZipArchive(path, members));
  return ReadFileBytes(path);
}

using DownloadFaults = FaultRun;

TEST_F(DownloadFaults, DamagedOrHostilePacketDropsOnlyItsSport) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::vector<PacketMember> members = PacketMembers(OpenCardPacket("PRO FOOTBALL", 7));
  const std::string good = ZipBytes(members, temp);

  std::string badCrc = good;
  const MemberHeaders kavel = FindMember(badCrc, "KAVEL.DAT");
  ASSERT_NE(kavel.central, std::string::npos);
  Put32(badCrc, kavel.local + 14, Get32(badCrc, kavel.local + 14) ^ 0x5a5a5a5au);
  Put32(badCrc, kavel.central + 16, Get32(badCrc, kavel.central + 16) ^ 0x5a5a5a5au);

  std::vector<PacketMember> crowd = members;
  for (int k = static_cast<int>(crowd.size()); k < 10001; ++k)
    crowd.push_back({"M" + std::to_string(k) + ".DAT", ""});

  // 65 MiB of zeros deflate to a few dozen KiB.
  std::vector<PacketMember> bombMembers = members;
  bombMembers.push_back({"BOMB.DAT", std::string(65u << 20, '\0')});
  const std::string bomb = ZipBytes(bombMembers, temp);
  ASSERT_LT(bomb.size(), 1u << 20);
  // The same bomb claiming to be 1 KiB: it must be stopped while it inflates.
  std::string lyingBomb = bomb;
  const MemberHeaders big = FindMember(lyingBomb, "BOMB.DAT");
  ASSERT_NE(big.central, std::string::npos);
  Put32(lyingBomb, big.local + 22, 1024);
  Put32(lyingBomb, big.central + 24, 1024);

  // Name twins, and a name too long for a file after 39 good members: refused before any is
  // written.
  std::vector<PacketMember> twins = members;
  twins.push_back({"kavel.dat", "PRO FOOTBALL"});
  std::vector<PacketMember> longName;
  for (int k = 0; k < 39; ++k) longName.push_back({"M" + std::to_string(k) + ".DAT", "x"});
  longName.push_back({std::string(300, 'N'), "x"});
  longName.insert(longName.end(), members.begin(), members.end());

  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"KAVEL.DAT and kavel.dat", ZipBytes(twins, temp)},
      {"a 300-character name after 39 members", ZipBytes(longName, temp)},
      {"truncated", good.substr(0, good.size() * 3 / 5)},
      {"bad CRC", badCrc},
      {"10,001 members", ZipBytes(crowd, temp)},
      {"declares 65 MiB", bomb},
      {"inflates past what it declares", lyingBomb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    WriteFileBytes(PacketPath("WGR_PFB.DWN"), c.bytes);
    ASSERT_TRUE(
        WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket("COLLEGE FOOTBALL", 3)));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShowing("Problem Decompressing 'WGR_PFB.DWN'").size(), 1u);
    EXPECT_TRUE(ScreensShowing("Problem Decompressing 'WGR_CFB.DWN'").empty());
    EXPECT_FALSE(ScreensShowing("Current Sport : COLLEGE FOOTBALL").empty());
    EXPECT_FALSE(SlotOf(run, Sport::kProFootball).available);
    EXPECT_EQ(run.currentSport, Sport::kCollegeFootball);
    // Unpacked aside and moved in only when whole: a packet refused half-way leaves nothing,
    // neither in the work directory nor beside it.
    EXPECT_TRUE(FilesIn(WorkDir(1)).empty());
    EXPECT_NE(::access((WorkDir(1) + ".NEW").c_str(), F_OK), 0);
    EXPECT_NE(ScreenText().find("No Bets Made"), std::string::npos);
  }
}

// Members named as the files the program writes in a work directory itself are dropped: they
// place no bet, switch no recovery off and name nothing to pack.
TEST_F(DownloadFaults, MembersNamedAsTheProgramsOwnFilesAreDropped) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::string bet = EncodeStraightBets({StoredStraightBet(1, 77)});
  const PacketMember members[] = {
      {"STRAIT.007", bet},
      {"strait.007", bet},
      {"OVER.012", std::string(kOverUnderBetSize, '\1')},
      {"PARLAY.007", std::string(kComboHeaderSize, '\0')},
      {".CARRY.STRAIT.007", bet},
      {"WGR_CFB.UP", "delivered"},
      {"WGR_CFB2.UP", "delivered"},
      {"UNSENT.FLG", ""},
      {"BETS.JNL", "CARD 7\r\nDELIVERED\r\nEND\r\n"},
      {"UPLOAD.LST", "/etc/passwd\r\n"},
      {"KVCONFIG.DAT", "COLLEGE FOOTBALL\r\nY\r\n7\r\n"},
      {"KAVEL.LCK", ""},
  };
  for (const PacketMember& member : members) {
    SCOPED_TRACE(member.name);
    NewRun();
    ForgetEarlierRuns();
    for (const FileSize& file : FilesIn(uploadDir)) ::unlink((uploadDir + "/" + file.name).c_str());
    DownloadPacket packet = OpenCardPacket();
    packet.extraMembers.push_back(member);
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), packet));
    FolderState atTheMenu;
    AtKeyWait("Offline Betting Menu", [&] { atTheMenu = TakeFolder(WorkDir(2)); });
    QueueKey(KeyEscape());
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(atTheMenu.files.empty());
    // The journal the run writes itself has that name, never those bytes.
    for (const FolderState::File& file : atTheMenu.files) {
      EXPECT_FALSE(UpperCase(file.name) == UpperCase(member.name) && file.bytes == member.bytes);
    }
    EXPECT_NE(ScreenText().find("No Bets Made"), std::string::npos);
    EXPECT_TRUE(FilesIn(uploadDir).empty());
  }
}

}  // namespace
