// The statistics files: TEAMS.DAT, SERIES.nnn per team and SPSTATnn.DAT of the season.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kTeamRecordSize = 16;
constexpr int kSeriesRecordSize = 18;
constexpr int kSpreadStatRecordSize = 60;

struct TeamRecord {
  int16_t wins = 0;
  int16_t spreadWins = 0;
  int16_t losses = 0;
  int16_t spreadLosses = 0;
  int16_t ties = 0;
  int16_t spreadTies = 0;
  int16_t pointsFor = 0;
  int16_t pointsAgainst = 0;
};

struct SeriesRecord {
  int16_t season = 0;
  int16_t card = 0;
  int16_t siteCode = 0;  // 2: at this team's ground
  int16_t opponent = 0;
  int16_t ownScore = 0;
  int16_t opponentScore = 0;
  int16_t favoriteCode = 0;  // 1: this team favoured; 2: the opponent; other: no favourite
  float spread = 0;
};

struct SpreadStatRecord {
  int16_t homeWins = 0, homeLosses = 0, homeTies = 0;
  int16_t awayWins = 0, awayLosses = 0, awayTies = 0;
  int16_t grassWins = 0, grassLosses = 0, grassTies = 0;
  int16_t turfWins = 0, turfLosses = 0, turfTies = 0;
  int16_t divisionWins = 0, divisionLosses = 0, divisionTies = 0;
  int16_t conferenceWins = 0, conferenceLosses = 0, conferenceTies = 0;
  int16_t homePointsFor = 0, homePointsAgainst = 0;
  int16_t awayPointsFor = 0, awayPointsAgainst = 0;
  int16_t grassPointsFor = 0, grassPointsAgainst = 0;
  int16_t turfPointsFor = 0, turfPointsAgainst = 0;
  int16_t divisionPointsFor = 0, divisionPointsAgainst = 0;
  int16_t conferencePointsFor = 0, conferencePointsAgainst = 0;
};

void DecodeTeamRecord(const uint8_t* bytes, TeamRecord& record);
void EncodeTeamRecord(const TeamRecord& record, uint8_t* bytes);
void DecodeSeriesRecord(const uint8_t* bytes, SeriesRecord& record);
void EncodeSeriesRecord(const SeriesRecord& record, uint8_t* bytes);
void DecodeSpreadStatRecord(const uint8_t* bytes, SpreadStatRecord& record);
void EncodeSpreadStatRecord(const SpreadStatRecord& record, uint8_t* bytes);

inline constexpr std::string_view kTeamsFileName = "TEAMS.DAT";
std::string SeriesFileName(int team);        // "SERIES.007"
std::string SpreadStatFileName(int season);  // "SPSTAT93.DAT"

// TEAMS.DAT of workDir: false when missing; records 1..n (team k is records[k - 1]).
bool ReadTeams(std::string_view workDir, std::vector<TeamRecord>& records);
// SERIES.nnn of the team: false when the file is missing.
bool ReadSeries(std::string_view workDir, int team, std::vector<SeriesRecord>& records);
// Record of the team in the season's SPSTAT file; zeros when the file or the record is missing.
SpreadStatRecord ReadSpreadStat(std::string_view workDir, int season, int team);
