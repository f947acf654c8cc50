#include "data/stats_files.h"

#include <initializer_list>

#include "services/files.h"
#include "services/record_file.h"

void DecodeTeamRecord(const uint8_t* bytes, TeamRecord& record) {
  record.wins = GetInt16(bytes, 0);
  record.spreadWins = GetInt16(bytes, 2);
  record.losses = GetInt16(bytes, 4);
  record.spreadLosses = GetInt16(bytes, 6);
  record.ties = GetInt16(bytes, 8);
  record.spreadTies = GetInt16(bytes, 10);
  record.pointsFor = GetInt16(bytes, 12);
  record.pointsAgainst = GetInt16(bytes, 14);
}

void EncodeTeamRecord(const TeamRecord& record, uint8_t* bytes) {
  PutInt16(bytes, 0, record.wins);
  PutInt16(bytes, 2, record.spreadWins);
  PutInt16(bytes, 4, record.losses);
  PutInt16(bytes, 6, record.spreadLosses);
  PutInt16(bytes, 8, record.ties);
  PutInt16(bytes, 10, record.spreadTies);
  PutInt16(bytes, 12, record.pointsFor);
  PutInt16(bytes, 14, record.pointsAgainst);
}

void DecodeSeriesRecord(const uint8_t* bytes, SeriesRecord& record) {
  record.season = GetInt16(bytes, 0);
  record.card = GetInt16(bytes, 2);
  record.siteCode = GetInt16(bytes, 4);
  record.opponent = GetInt16(bytes, 6);
  record.ownScore = GetInt16(bytes, 8);
  record.opponentScore = GetInt16(bytes, 10);
  record.favoriteCode = GetInt16(bytes, 12);
  record.spread = GetFloat(bytes, 14);
}

void EncodeSeriesRecord(const SeriesRecord& record, uint8_t* bytes) {
  PutInt16(bytes, 0, record.season);
  PutInt16(bytes, 2, record.card);
  PutInt16(bytes, 4, record.siteCode);
  PutInt16(bytes, 6, record.opponent);
  PutInt16(bytes, 8, record.ownScore);
  PutInt16(bytes, 10, record.opponentScore);
  PutInt16(bytes, 12, record.favoriteCode);
  PutFloat(bytes, 14, record.spread);
}

namespace {

// The thirty fields of a spread statistics record in their stored order.
template <typename Record, typename Visit>
void ForEachSpreadStatField(Record& r, Visit visit) {
  const auto fields = {&r.homeWins, &r.homeLosses, &r.homeTies, &r.awayWins, &r.awayLosses,
                  &r.awayTies, &r.grassWins, &r.grassLosses, &r.grassTies, &r.turfWins,
                  &r.turfLosses, &r.turfTies, &r.divisionWins, &r.divisionLosses,
                  &r.divisionTies, &r.conferenceWins, &r.conferenceLosses, &r.conferenceTies,
                  &r.homePointsFor, &r.homePointsAgainst, &r.awayPointsFor,
                  &r.awayPointsAgainst, &r.grassPointsFor, &r.grassPointsAgainst,
                  &r.turfPointsFor, &r.turfPointsAgainst, &r.divisionPointsFor,
                  &r.divisionPointsAgainst, &r.conferencePointsFor,
                  &r.conferencePointsAgainst};
  size_t offset = 0;
  for (auto* field : fields) {
    visit(*field, offset);
    offset += 2;
  }
}

}  // namespace

void DecodeSpreadStatRecord(const uint8_t* bytes, SpreadStatRecord& record) {
  ForEachSpreadStatField(record, [bytes](int16_t& field, size_t offset) {
    field = GetInt16(bytes, offset);
  });
}

void EncodeSpreadStatRecord(const SpreadStatRecord& record, uint8_t* bytes) {
  ForEachSpreadStatField(record, [bytes](const int16_t& field, size_t offset) {
    PutInt16(bytes, offset, field);
  });
}

std::string SeriesFileName(int team) {
  const std::string number = "000" + std::to_string(team);
  return "SERIES." + number.substr(number.size() - 3);
}

std::string SpreadStatFileName(int season) { return "SPSTAT" + std::to_string(season) + ".DAT"; }

namespace {

template <typename Record, typename Decode>
bool ReadRecordsOf(const std::string& path, int size, Decode decode, std::vector<Record>& records) {
  records.clear();
  if (!FileExists(path)) return false;
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  records.resize(bytes.size() / static_cast<size_t>(size));
  for (size_t k = 0; k < records.size(); ++k)
    decode(bytes.data() + k * static_cast<size_t>(size), records[k]);
  return true;
}

}  // namespace

bool ReadTeams(std::string_view workDir, std::vector<TeamRecord>& records) {
  return ReadRecordsOf(JoinPath(workDir, kTeamsFileName), kTeamRecordSize, DecodeTeamRecord,
                       records);
}

bool ReadSeries(std::string_view workDir, int team, std::vector<SeriesRecord>& records) {
  return ReadRecordsOf(JoinPath(workDir, SeriesFileName(team)), kSeriesRecordSize,
                       DecodeSeriesRecord, records);
}

SpreadStatRecord ReadSpreadStat(std::string_view workDir, int season, int team) {
  SpreadStatRecord record;
  if (team < 1) return record;
  const std::vector<uint8_t> bytes = ReadWholeFile(JoinPath(workDir, SpreadStatFileName(season)));
  const size_t end = static_cast<size_t>(team) * kSpreadStatRecordSize;
  if (end <= bytes.size()) DecodeSpreadStatRecord(bytes.data() + end - kSpreadStatRecordSize, record);
  return record;
}
