/*
 * Writes one small packet both as loose files and as a ZIP archive, and reads each back by another
 * route: the program's own loader for the files, minizip for the archive.
 */
#include <minizip/unzip.h>

#include "services/files.h"

#include "data/data_fixture.h"
#include "support/sample_packets.h"

namespace {

class PacketWriterTest : public DataFixture {
 protected:
  PacketWriterTest() {
    packet.kavel = SampleKavel("PRO FOOTBALL", 7, {"Bears", "Lions"}, {"CHI", "DET"});
    packet.kavel.firstLine = "PLAYER ONE";
    packet.kavel.accountBalance = 2500;
    packet.kavel.seasonYear = 93;
    packet.kavel.parlaysAllowed = "Y";
    packet.kavel.teasersAllowed = "N";
    packet.kavel.playerNumber = 12;
    for (int k = 2; k <= 10; ++k) packet.kavel.parlayOdds[k] = 2.6f * static_cast<float>(k);
    packet.games.resize(3);
    // The only bet in the packet; its 40 is the pending amount expected after loading.
    packet.xStraight = {Straight(12, 1, 0, 40)};
    packet.series[3] = {SeriesRecord()};
    packet.extraMembers = {{"NOTES.TXT", "hello"}};
  }
  DownloadPacket packet;
};

TEST_F(PacketWriterTest, UnpackedFilesLoadBack) {
  WritePacketFiles(dir.path, packet);
  sport = LoadSportData(Sport::kProFootball, dir.path);
  EXPECT_EQ(sport.data.accountBalance, 2500);
  EXPECT_EQ(TeamAbbrev(sport.data, 2), "DET");
  // Compared exactly, since the odds must come back from the file without any rounding.
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(sport.data.parlayOdds[k], packet.kavel.parlayOdds[k]);
  EXPECT_EQ(ReadAllGames(dir.path, 7).size(), 3u);
  EXPECT_EQ(ReadFileBytes(Path("GAMESTAT.007")).size(), 3u * 24u);  // zero records per game
  EXPECT_EQ(PendingAmount(sport), 40);
  EXPECT_EQ(ReadFileBytes(Path("NOTES.TXT")), "hello");
  // The single record put into series[3] takes 18 bytes.
  EXPECT_EQ(ReadFileBytes(Path("SERIES.003")).size(), 18u);
  // The packet has no bets of this kind, and so the file is not written at all, not even empty.
  EXPECT_FALSE(FileExists(Path("XOVER.007")));
}

TEST_F(PacketWriterTest, ZipArchiveHoldsTheMembersDeflated) {
  const std::string zipPath = Path("WGR_PFB.DWN");
  ASSERT_TRUE(WriteDownloadPacket(zipPath, packet));
  // The expected names, order and bytes; the archive is walked in step with this list.
  const std::vector<PacketMember> members = PacketMembers(packet);
  unzFile archive = unzOpen64(zipPath.c_str());
  ASSERT_NE(archive, nullptr);
  unz_global_info64 global{};
  ASSERT_EQ(unzGetGlobalInfo64(archive, &global), UNZ_OK);
  ASSERT_EQ(global.number_entry, members.size());
  ASSERT_EQ(unzGoToFirstFile(archive), UNZ_OK);
  for (size_t i = 0; i < members.size(); ++i) {
    // unzGoToFirstFile already stands on member 0, so only later rounds move on.
    if (i > 0) {
      ASSERT_EQ(unzGoToNextFile(archive), UNZ_OK);
    }
    unz_file_info64 info{};
    char name[256] = {};
    ASSERT_EQ(unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0),
              UNZ_OK);
    EXPECT_EQ(std::string(name), members[i].name);
    EXPECT_EQ(info.uncompressed_size, members[i].bytes.size());
    EXPECT_EQ(info.compression_method, static_cast<uLong>(Z_DEFLATED));
    EXPECT_EQ(info.flag & 8u, 0u) << "sizes and CRC in the local header";
    ASSERT_EQ(unzOpenCurrentFile(archive), UNZ_OK);
    // One byte more than expected, so that a member that is too long shows up as a difference
    // instead of being cut to fit.
    std::string bytes(members[i].bytes.size() + 1, '\0');
    const int got = unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(bytes.size()));
    // minizip compares the CRC on closing, and only when the member was read to its end, as the
    // larger buffer ensures.
    EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK);  // the CRC matches
    // A negative result is an error code and would become a huge size in the cast below.
    ASSERT_GE(got, 0);
    bytes.resize(static_cast<size_t>(got));
    EXPECT_EQ(bytes, members[i].bytes) << members[i].name;
  }
  unzClose(archive);
  EXPECT_FALSE(WriteZipArchive(Path("no/such/folder.zip"), members));
  // An archive without members is a valid, empty archive.
  ASSERT_TRUE(WriteZipArchive(Path("EMPTY.ZIP"), {}));
  // With no members, only the ZIP end record remains, which is 22 bytes without a comment.
  EXPECT_EQ(ReadFileBytes(Path("EMPTY.ZIP")).size(), 22u);
}

}  // namespace
