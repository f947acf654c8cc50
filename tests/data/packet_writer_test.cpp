/*
 * Writes one small download packet in two ways, as loose files and as a zip archive, and reads
 * both back. The loose files go through the program's own loaders, while the archive is opened
 * with libzip and compared member by member with what PacketMembers returns.
 */
#include <zip.h>

#include "services/files.h"

#include "data_fixture.h"

namespace {

class PacketWriterTest : public DataFixture {
 protected:
  PacketWriterTest() {
    packet.kavel.firstLine = "PLAYER ONE";
    packet.kavel.sportName = "PRO FOOTBALL";
    packet.kavel.accountBalance = 2500;
    packet.kavel.seasonYear = 93;
    packet.kavel.currentCard = 7;
    packet.kavel.parlaysAllowed = "Y";
    packet.kavel.teasersAllowed = "N";
    packet.kavel.playerNumber = 12;
    packet.kavel.teamCount = 2;
    // Index 0 is a filler, since teams are numbered from 1; two teams need three entries.
    packet.kavel.teamName = {"", "Bears", "Lions"};
    packet.kavel.teamAbbrev = {"", "CHI", "DET"};
    for (int k = 2; k <= 10; ++k) packet.kavel.parlayOdds[k] = 2.6f * static_cast<float>(k);
    packet.games.resize(3);
    packet.xStraight = {Straight(12, 1, 0, 40)};
    packet.series[3] = {SeriesRecord()};
    packet.extraMembers = {{"NOTES.TXT", "hello"}};
  }
  DownloadPacket packet;
};

TEST_F(PacketWriterTest, UnpackedFilesLoadBack) {
  WritePacketFiles(dir.path, packet);
  LoadOfflineData(1);
  EXPECT_EQ(offlineData.accountBalance, 2500);
  EXPECT_EQ(TeamAbbrev(2), "DET");
  // The comparison is exact, so the odds must survive writing and reading without losing a digit
  // that matters to a float.
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(offlineData.parlayOdds[k], packet.kavel.parlayOdds[k]);
  EXPECT_EQ(ReadAllGames(dir.path, 7).size(), 3u);
  EXPECT_EQ(ReadFileBytes(Path("GAMESTAT.007")).size(), 3u * 24u);  // zero records per game
  // The one open bet of 40 is the whole pending amount.
  EXPECT_EQ(PendingAmount(), 40);
  EXPECT_EQ(ReadFileBytes(Path("NOTES.TXT")), "hello");
  EXPECT_EQ(ReadFileBytes(Path("SERIES.003")).size(), 18u);
  // The packet has no such bets, and an empty list must produce no file.
  EXPECT_FALSE(FileExists(Path("XOVER.007")));
}

TEST_F(PacketWriterTest, ZipArchiveHoldsTheMembersDeflated) {
  const std::string zipPath = Path("WGR_PFB.DWN");
  ASSERT_TRUE(WriteDownloadPacket(zipPath, packet));
  const std::vector<PacketMember> members = PacketMembers(packet);
  int error = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(archive, nullptr);
  ASSERT_EQ(zip_get_num_entries(archive, 0), static_cast<zip_int64_t>(members.size()));
  for (size_t i = 0; i < members.size(); ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(archive, i, 0, &st), 0);
    EXPECT_EQ(st.name, members[i].name);
    EXPECT_EQ(st.size, members[i].bytes.size());
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    std::string bytes(members[i].bytes.size(), '\0');
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()),
              static_cast<zip_int64_t>(bytes.size()));
    zip_fclose(file);
    EXPECT_EQ(bytes, members[i].bytes) << members[i].name;
  }
  // Closes the archive without writing anything back.
  zip_discard(archive);
  // The folder does not exist, so the writer must report failure through its result.
  EXPECT_FALSE(WriteZipArchive(Path("no/such/folder.zip"), members));
}

}  // namespace
