// The schedule file CARD.nnn: one 62-byte game record per game of a card.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/record_file.h"

constexpr int kGameRecordSize = 62;

struct GameRecord {
  std::string reserved = std::string(2, '\0');  // carried unchanged
  std::string gameDate = "000000";              // YYMMDD
  std::string gameTime = "0000";                // HHMM, 24-hour
  std::string note = std::string(30, ' ');      // "BLANK..." when there is no remark
  int16_t homeTeam = 0;
  int16_t visitorTeam = 0;
  int16_t favoriteTeam = 0;
  float spread = -1;  // 0 or more: the game has a point spread
  float total = 0;    // above 0: the game has an over/under
  std::string homeScore = "n/a";
  std::string visitorScore = "n/a";
};

void DecodeGameRecord(const uint8_t* bytes, GameRecord& game);
void EncodeGameRecord(const GameRecord& game, uint8_t* bytes);

// The card's three-digit extension: 7 gives "007", 1234 gives "234".
std::string CardExtension(int card);
std::string ScheduleFileName(int card);  // "CARD.007"

struct ScheduleFile {
  DataFile file;
  int gameCount = 0;
};

// Opens workDir/CARD.nnn for reading and writing; false when it does not exist.
bool OpenSchedule(ScheduleFile& schedule, std::string_view workDir, int card);
GameRecord ReadGame(const ScheduleFile& schedule, int k);
void WriteGame(const ScheduleFile& schedule, int k, const GameRecord& game);
void CloseSchedule(ScheduleFile& schedule);
// Every game of the card in order (empty when the file is missing).
std::vector<GameRecord> ReadAllGames(std::string_view workDir, int card);

bool HasPointSpread(const GameRecord& game);  // spread >= 0
bool HasOverUnder(const GameRecord& game);    // total > 0
bool HasNoRemark(const GameRecord& game);     // note starts with "BLANK"

enum class LineSide { kVisitor, kHome };
// The four-character line text of the visitor's or the home team's row.
std::string LineText(const GameRecord& game, LineSide side);
