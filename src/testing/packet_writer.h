// Writers of every record kind and of whole download packets, so that tests and the sample
// season builder make their files the way the board does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/bet_files.h"
#include "data/offline_data.h"
#include "data/schedule_file.h"
#include "data/stats_files.h"

// The lines of KAVEL.DAT for the data (team names with short codes for a pro sport, parlay
// odds when parlays are offered), without line ends.
std::vector<std::string> KavelDatLines(const OfflineData& data);

// Whole files as bytes.
std::string EncodeGameRecords(const std::vector<GameRecord>& games);
std::string EncodeStraightBets(const std::vector<StraightBetRecord>& bets);
std::string EncodeOverUnderBets(const std::vector<OverUnderBetRecord>& bets);
std::string EncodeComboBets(const std::vector<ComboBet>& bets);
std::string EncodeGameBetTotals(const std::vector<GameBetTotals>& totals);
std::string EncodeTeamRecords(const std::vector<TeamRecord>& teams);
std::string EncodeSeriesRecords(const std::vector<SeriesRecord>& series);
std::string EncodeSpreadStatRecords(const std::vector<SpreadStatRecord>& records);

struct PacketMember {
  std::string name;   // file name inside the packet, e.g. "CARD.007"
  std::string bytes;  // the file's contents
};

// Everything one sport's download packet brings.
struct DownloadPacket {
  OfflineData kavel;                         // KAVEL.DAT; kavel.currentCard names the card files
  std::vector<GameRecord> games;             // CARD.nnn, always written (even empty)
  std::vector<GameBetTotals> gameStats;      // GAMESTAT.nnn, always written, zero records
                                             // added up to the number of games
  std::vector<StraightBetRecord> xStraight;  // XSTRAIT.nnn, only written when not empty
  std::vector<OverUnderBetRecord> xOver;     // XOVER.nnn
  std::vector<ComboBet> xParlay;             // XPARLAY.nnn
  std::vector<ComboBet> xTeaser;             // XTEASER.nnn
  std::vector<TeamRecord> teams;             // TEAMS.DAT, when not empty
  std::map<int, std::vector<SeriesRecord>> series;  // SERIES.nnn by team number
  std::vector<SpreadStatRecord> spreadStats;  // SPSTATnn.DAT of kavel.seasonYear, when not empty
  std::vector<PacketMember> extraMembers;     // anything else, as given; written last, so a
                                              // member of the same name replaces the made one
};

// The packet's members in a fixed order, file names upper case.
std::vector<PacketMember> PacketMembers(const DownloadPacket& packet);
// Writes the members as files into a directory (as if the packet had been unpacked there);
// a file that cannot be written fails to the error handler.
void WritePacketFiles(std::string_view dir, const DownloadPacket& packet);
// Writes a ZIP archive of the members (deflated, no folders); false when it cannot be written.
bool WriteZipArchive(std::string_view zipPath, const std::vector<PacketMember>& members);
bool WriteDownloadPacket(std::string_view zipPath, const DownloadPacket& packet);
