/*
 * Reads the statistics files whole and decodes their fixed-size records through one layout table
 * per record type. ReadTeams and ReadSeries share one template that fills a vector, while
 * ReadSpreadStat picks a single team's record out of the season's file. The encoders use the same
 * tables, so what they write decodes back field by field.
 */
#include "data/stats_files.h"

#include "data/record_layouts.h"
#include "services/files.h"
#include "services/record_file.h"

void DecodeTeamRecord(const uint8_t* bytes, TeamRecord& record) {
  DecodeRecord(bytes, record, kTeamRecordLayout);
}
void EncodeTeamRecord(const TeamRecord& record, uint8_t* bytes) {
  EncodeRecord(record, bytes, kTeamRecordLayout);
}

void DecodeSeriesRecord(const uint8_t* bytes, SeriesRecord& record) {
  DecodeRecord(bytes, record, kSeriesRecordLayout);
}
void EncodeSeriesRecord(const SeriesRecord& record, uint8_t* bytes) {
  EncodeRecord(record, bytes, kSeriesRecordLayout);
}

void DecodeSpreadStatRecord(const uint8_t* bytes, SpreadStatRecord& record) {
  DecodeRecord(bytes, record, kSpreadStatLayout);
}
void EncodeSpreadStatRecord(const SpreadStatRecord& record, uint8_t* bytes) {
  EncodeRecord(record, bytes, kSpreadStatLayout);
}

std::string SeriesFileName(int team) {
  const std::string number = "000" + std::to_string(team);
  return "SERIES." + number.substr(number.size() - 3);
}

// The season is not padded: 93 gives "SPSTAT93.DAT", 5 gives "SPSTAT5.DAT".
std::string SpreadStatFileName(int season) { return "SPSTAT" + std::to_string(season) + ".DAT"; }

namespace {

template <typename Record, typename Decode>
bool ReadRecordsOf(const std::string& path, int size, Decode decode, std::vector<Record>& records) {
  records.clear();
  // Tested apart from the read, so that a missing file (false) differs from an empty one (true
  // with no records).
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
  // Teams count from 1; for team 0 the record would start 60 bytes before the buffer.
  if (team < 1) return record;
  const std::vector<uint8_t> bytes = ReadWholeFile(JoinPath(workDir, SpreadStatFileName(season)));
  // End of the team's record: team 3 ends at 180 and starts at 120, so the file needs at least 180
  // bytes.
  const size_t end = static_cast<size_t>(team) * kSpreadStatRecordSize;
  if (end <= bytes.size())
    DecodeSpreadStatRecord(bytes.data() + end - kSpreadStatRecordSize, record);
  return record;
}
