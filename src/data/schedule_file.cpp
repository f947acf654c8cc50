/*
 * Turns the fixed-size records of a card's file into GameRecord values and back, singly through an
 * open ScheduleFile or all at once. Single access runs OpenSchedule, then ReadGame or WriteGame,
 * then CloseSchedule; ReadAllGames needs no open schedule and finds the file by name. Both ways
 * decode through the same layout table, so a record reads alike in either.
 */
#include "data/schedule_file.h"

#include <algorithm>

#include "data/record_layouts.h"
#include "services/files.h"

void DecodeGameRecord(const uint8_t* bytes, GameRecord& game) {
  DecodeRecord(bytes, game, kGameRecordLayout);
}
void EncodeGameRecord(const GameRecord& game, uint8_t* bytes) {
  EncodeRecord(game, bytes, kGameRecordLayout);
}

std::string CardExtension(int card) {
  const std::string text = "000" + std::to_string(card);
  return text.substr(text.size() - 3);
}

std::string ScheduleFileName(int card) { return "CARD." + CardExtension(card); }

bool OpenSchedule(ScheduleFile& schedule, std::string_view workDir, int card) {
  schedule.gameCount = 0;
  if (!OpenDataFile(schedule.file, JoinPath(workDir, ScheduleFileName(card)), true)) return false;
  const int64_t count = RecordCount(schedule.file, kGameRecordSize);
  // The count is capped at 32767, the largest signed 16-bit value, before it is narrowed to int.
  schedule.gameCount = static_cast<int>(std::min<int64_t>(count, 32767));
  return true;
}

GameRecord ReadGame(const ScheduleFile& schedule, int k) {
  GameRecord game;
  std::vector<uint8_t> bytes;
  // A failed read leaves the defaults, spread -1 and total 0, so the game shows neither line.
  if (ReadRecord(schedule.file, kGameRecordSize, k, bytes)) DecodeGameRecord(bytes.data(), game);
  return game;
}

void WriteGame(const ScheduleFile& schedule, int k, const GameRecord& game) {
  std::vector<uint8_t> bytes(kGameRecordSize, 0);
  EncodeGameRecord(game, bytes.data());
  WriteRecord(schedule.file, kGameRecordSize, k, bytes);
}

void CloseSchedule(ScheduleFile& schedule) {
  CloseDataFile(schedule.file);
  schedule.gameCount = 0;
}

std::vector<GameRecord> ReadAllGames(std::string_view workDir, int card) {
  const std::vector<uint8_t> bytes = ReadWholeFile(JoinPath(workDir, ScheduleFileName(card)));
  // The division drops an incomplete record at the end: 130 bytes give 2 games.
  std::vector<GameRecord> games(bytes.size() / kGameRecordSize);
  for (size_t k = 0; k < games.size(); ++k)
    DecodeGameRecord(bytes.data() + k * kGameRecordSize, games[k]);
  return games;
}

bool HasPointSpread(const GameRecord& game) { return game.spread >= 0; }
bool HasOverUnder(const GameRecord& game) { return game.total > 0; }
bool HasNoRemark(const GameRecord& game) { return game.note.starts_with("BLANK"); }
