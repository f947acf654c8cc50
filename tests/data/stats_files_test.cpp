/*
 * Writes small team, series and spread-stat files and reads them back. The readers answer a
 * missing file differently: ReadTeams and ReadSeries return false, while ReadSpreadStat returns a
 * record of zeros. ReadTeams and ReadSeries also drop a trailing piece shorter than a record.
 */
#include "data/stats_files.h"
#include "data_fixture.h"

namespace {

class StatsFilesTest : public DataFixture {};

TEST_F(StatsFilesTest, FileNames) {
  EXPECT_EQ(SeriesFileName(7), "SERIES.007");
  EXPECT_EQ(SeriesFileName(12), "SERIES.012");
  EXPECT_EQ(SeriesFileName(123), "SERIES.123");
  // The season is written without padding, unlike the three-digit number in the series names.
  EXPECT_EQ(SpreadStatFileName(94), "SPSTAT94.DAT");
  EXPECT_EQ(SpreadStatFileName(5), "SPSTAT5.DAT");
}

TEST_F(StatsFilesTest, TeamsFileOfSeventeenBytesHoldsTeamOne) {
  std::vector<TeamRecord> records;
  EXPECT_FALSE(ReadTeams(dir.path, records));
  TeamRecord team;
  team.wins = 9;
  team.pointsAgainst = -300;
  Write("TEAMS.DAT", EncodeTeamRecords({team}) + "x");
  ASSERT_TRUE(ReadTeams(dir.path, records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].wins, 9);
  EXPECT_EQ(records[0].pointsAgainst, -300);
}

TEST_F(StatsFilesTest, SeriesRecordsReadInOrder) {
  SeriesRecord first;
  first.season = 93;
  first.opponent = 4;
  first.favoriteCode = 2;
  first.spread = 6.5f;
  SeriesRecord second = first;
  second.season = 92;
  // Two 18-byte records and 4 more bytes: the tail is no third record.
  Write("SERIES.012", EncodeSeriesRecords({first, second}) + "tail");
  std::vector<SeriesRecord> records;
  ASSERT_TRUE(ReadSeries(dir.path, 12, records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].season, 92);
  EXPECT_EQ(records[0].spread, 6.5f);
  EXPECT_FALSE(ReadSeries(dir.path, 13, records));
  // The two records from the earlier read must be gone, so a failed read leaves no stale data.
  EXPECT_TRUE(records.empty());
}

TEST_F(StatsFilesTest, SpreadStatsByTeamWithZerosWhenMissing) {
  SpreadStatRecord one;
  one.homeWins = 1;
  one.conferencePointsAgainst = 77;
  SpreadStatRecord two;
  two.awayTies = 2;
  Write("SPSTAT93.DAT", EncodeSpreadStatRecords({one, two}));
  const std::string bytes = ReadFileBytes(Path("SPSTAT93.DAT"));
  EXPECT_EQ(GetInt16(reinterpret_cast<const uint8_t*>(bytes.data()), 58), 77);
  EXPECT_EQ(ReadSpreadStat(dir.path, 93, 1).conferencePointsAgainst, 77);
  EXPECT_EQ(ReadSpreadStat(dir.path, 93, 2).awayTies, 2);
  // The file holds teams 1 and 2, so 3 lies past its end and 0 and -1 before its start.
  for (int team : {0, 3, -1}) EXPECT_EQ(ReadSpreadStat(dir.path, 93, team).homeWins, 0);
  EXPECT_EQ(ReadSpreadStat(dir.path, 94, 1).homeWins, 0);
}

}  // namespace
