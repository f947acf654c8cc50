#include "data/schedule_file.h"

#include <algorithm>

#include "services/files.h"

namespace {

// The two reserved bytes are carried as raw bytes, not as a blank-padded text.
void PutRawBytes(uint8_t* bytes, size_t offset, size_t width, std::string_view raw) {
  for (size_t i = 0; i < width; ++i)
    bytes[offset + i] = i < raw.size() ? static_cast<uint8_t>(raw[i]) : uint8_t{0};
}

}  // namespace

void DecodeGameRecord(const uint8_t* bytes, GameRecord& game) {
  game.reserved = GetText(bytes, 0, 2);
  game.gameDate = GetText(bytes, 2, 6);
  game.gameTime = GetText(bytes, 8, 4);
  game.note = GetText(bytes, 12, 30);
  game.homeTeam = GetInt16(bytes, 42);
  game.visitorTeam = GetInt16(bytes, 44);
  game.favoriteTeam = GetInt16(bytes, 46);
  game.spread = GetFloat(bytes, 48);
  game.total = GetFloat(bytes, 52);
  game.homeScore = GetText(bytes, 56, 3);
  game.visitorScore = GetText(bytes, 59, 3);
}

void EncodeGameRecord(const GameRecord& game, uint8_t* bytes) {
  PutRawBytes(bytes, 0, 2, game.reserved);
  PutText(bytes, 2, 6, game.gameDate);
  PutText(bytes, 8, 4, game.gameTime);
  PutText(bytes, 12, 30, game.note);
  PutInt16(bytes, 42, game.homeTeam);
  PutInt16(bytes, 44, game.visitorTeam);
  PutInt16(bytes, 46, game.favoriteTeam);
  PutFloat(bytes, 48, game.spread);
  PutFloat(bytes, 52, game.total);
  PutText(bytes, 56, 3, game.homeScore);
  PutText(bytes, 59, 3, game.visitorScore);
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
  schedule.gameCount = static_cast<int>(std::min<int64_t>(count, 32767));
  return true;
}

GameRecord ReadGame(const ScheduleFile& schedule, int k) {
  GameRecord game;
  std::vector<uint8_t> bytes;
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
  std::vector<GameRecord> games(bytes.size() / kGameRecordSize);
  for (size_t k = 0; k < games.size(); ++k)
    DecodeGameRecord(bytes.data() + k * kGameRecordSize, games[k]);
  return games;
}

bool HasPointSpread(const GameRecord& game) { return game.spread >= 0; }
bool HasOverUnder(const GameRecord& game) { return game.total > 0; }
bool HasNoRemark(const GameRecord& game) { return game.note.starts_with("BLANK"); }
