/*
 * Turns records held in memory into the bytes of the packet's files, then writes them to a
 * directory or a ZIP archive. Fixed-size records go through one shared encoder, while parlay and
 * teaser entries vary in length and are appended piece by piece. PacketMembers gathers the named
 * results into one ordered list, and both ways of writing start from that list, so they carry the
 * same names and bytes.
 */
#include "testing/packet_writer.h"

#include <charconv>

#include "data/sport.h"
#include "services/files.h"
#include "services/text_files.h"

namespace {

// The shortest text that reads back as the same single float.
std::string FloatText(float value) {
  char text[32];
  // to_chars adds no terminating zero, so the string is cut at the returned end pointer. For
  // example, 2.5 becomes the three characters "2.5".
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// The encoder must write no more than size bytes, because it gets only a bare pointer to a buffer
// of that length. An empty list gives an empty file.
template <typename Record, typename Encode>
std::string EncodeAll(const std::vector<Record>& records, size_t size, Encode encode) {
  std::string bytes(records.size() * size, '\0');
  std::vector<uint8_t> record(size);
  for (size_t k = 0; k < records.size(); ++k) {
    // The buffer is shared by all records, so it is cleared each time; otherwise bytes the encoder
    // leaves alone would carry over from the record before.
    std::fill(record.begin(), record.end(), uint8_t{0});
    encode(records[k], record.data());
    bytes.replace(k * size, size, reinterpret_cast<const char*>(record.data()), size);
  }
  return bytes;
}

std::string TextFile(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its line end too.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// An index outside the table gives an empty text rather than an error, so a short table still
// yields one line per team.
std::string TableEntry(const std::vector<std::string>& table, int k) {
  return k >= 0 && static_cast<size_t>(k) < table.size() ? table[static_cast<size_t>(k)]
                                                         : std::string();
}

}  // namespace

// The lines carry no labels, so a value is known only by its position, and the order here must
// stay as it is. A pro sport with 2 teams and parlays allowed gives 15 fixed lines, 4 team lines
// and 9 odds lines, 28 in all.
std::vector<std::string> KavelDatLines(const OfflineData& data) {
  std::vector<std::string> lines = {
      data.firstLine,
      data.sportName,
      std::to_string(data.accountBalance),
      std::to_string(data.seasonYear),
      std::to_string(data.currentCard),
      std::to_string(data.maxStraightBet),
      std::to_string(data.maxStraightBets),
      data.parlaysAllowed,
      std::to_string(data.maxParlayBet),
      std::to_string(data.maxParlays),
      data.teasersAllowed,
      std::to_string(data.maxTeaserBet),
      std::to_string(data.maxTeasers),
      std::to_string(data.playerNumber),
      std::to_string(data.teamCount),
  };
  const bool pro = SportKindOfName(data.sportName).pro;
  // Teams are numbered from 1, so entry 0 of the tables is never written. For a pro sport the name
  // and its short code alternate.
  for (int i = 1; i <= data.teamCount; ++i) {
    lines.push_back(TableEntry(data.teamName, i));
    if (pro) lines.push_back(TableEntry(data.teamAbbrev, i));
  }
  // Only an exact "Y" adds the odds. They are indexed by number of picks, 2 to 10.
  if (data.parlaysAllowed == "Y")
    for (int k = 2; k <= 10; ++k) lines.push_back(FloatText(data.parlayOdds[k]));
  return lines;
}

std::string EncodeGameRecords(const std::vector<GameRecord>& games) {
  return EncodeAll(games, kGameRecordSize, EncodeGameRecord);
}
std::string EncodeStraightBets(const std::vector<StraightBetRecord>& bets) {
  return EncodeAll(bets, kStraightBetSize, EncodeStraightBet);
}
std::string EncodeOverUnderBets(const std::vector<OverUnderBetRecord>& bets) {
  return EncodeAll(bets, kOverUnderBetSize, EncodeOverUnderBet);
}
std::string EncodeGameBetTotals(const std::vector<GameBetTotals>& totals) {
  return EncodeAll(totals, kGameBetTotalsSize,
                   [](const GameBetTotals& t, uint8_t* bytes) { EncodeGameBetTotals(t, bytes); });
}
std::string EncodeTeamRecords(const std::vector<TeamRecord>& teams) {
  return EncodeAll(teams, kTeamRecordSize, EncodeTeamRecord);
}
std::string EncodeSeriesRecords(const std::vector<SeriesRecord>& series) {
  return EncodeAll(series, kSeriesRecordSize, EncodeSeriesRecord);
}
std::string EncodeSpreadStatRecords(const std::vector<SpreadStatRecord>& records) {
  return EncodeAll(records, kSpreadStatRecordSize, EncodeSpreadStatRecord);
}

// Each entry is written as its header says: the header's pickCount is kept as given, so that
// a test can build a damaged file; the picks are those of the entry.
std::string EncodeComboBets(const std::vector<ComboBet>& bets) {
  std::string bytes;
  uint8_t header[kComboHeaderSize];
  uint8_t pick[kComboPickSize];
  for (const ComboBet& bet : bets) {
    EncodeComboHeader(bet.header, header);
    bytes.append(reinterpret_cast<const char*>(header), sizeof header);
    // The loop follows the picks actually held, not the header's count. With a pickCount of 3 and
    // two picks, the next entry's header starts where the third pick would have been.
    for (const ComboPick& p : bet.picks) {
      EncodeComboPick(p, pick);
      bytes.append(reinterpret_cast<const char*>(pick), sizeof pick);
    }
  }
  return bytes;
}

std::vector<PacketMember> PacketMembers(const DownloadPacket& packet) {
  const int card = packet.kavel.currentCard;
  std::vector<PacketMember> members;
  members.push_back({"KAVEL.DAT", TextFile(KavelDatLines(packet.kavel))});
  members.push_back({ScheduleFileName(card), EncodeGameRecords(packet.games)});
  // Bet entry needs a totals record for every game: missing ones are written as zeros.
  std::vector<GameBetTotals> gameStats = packet.gameStats;
  // The list only ever grows: 3 games with 1 total gain two zero records, while totals beyond the
  // number of games are kept.
  if (gameStats.size() < packet.games.size()) gameStats.resize(packet.games.size());
  members.push_back({BetFileName(kGameStatBase, card), EncodeGameBetTotals(gameStats)});
  if (!packet.xStraight.empty())
    members.push_back({BetFileName(kXStraitBase, card), EncodeStraightBets(packet.xStraight)});
  if (!packet.xOver.empty())
    members.push_back({BetFileName(kXOverBase, card), EncodeOverUnderBets(packet.xOver)});
  if (!packet.xParlay.empty())
    members.push_back({BetFileName(kXParlayBase, card), EncodeComboBets(packet.xParlay)});
  if (!packet.xTeaser.empty())
    members.push_back({BetFileName(kXTeaserBase, card), EncodeComboBets(packet.xTeaser)});
  if (!packet.teams.empty())
    members.push_back({std::string(kTeamsFileName), EncodeTeamRecords(packet.teams)});
  // The map is walked in ascending team number, which keeps the member order fixed. A team with an
  // empty record list still gets its file, unlike the optional files above.
  for (const auto& [team, records] : packet.series)
    members.push_back({SeriesFileName(team), EncodeSeriesRecords(records)});
  if (!packet.spreadStats.empty())
    members.push_back(
        {SpreadStatFileName(packet.kavel.seasonYear), EncodeSpreadStatRecords(packet.spreadStats)});
  for (const PacketMember& extra : packet.extraMembers) members.push_back(extra);
  return members;
}

void WritePacketFiles(std::string_view dir, const DownloadPacket& packet) {
  for (const PacketMember& member : PacketMembers(packet))
    WriteWholeFile(JoinPath(dir, member.name), member.bytes);
}

bool WriteDownloadPacket(std::string_view zipPath, const DownloadPacket& packet) {
  return WriteZipArchive(zipPath, PacketMembers(packet));
}
