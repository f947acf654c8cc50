/*
 * Covers the schedule file from its name down to the text shown for a game's betting line. Game
 * builds records in memory; the layout test encodes one and looks at raw bytes, and
 * ScheduleReadTest opens, rewrites and closes a real file. The remaining tests need no file, as
 * they only derive text or yes/no answers from a record's favourite, spread, total and note.
 */
#include "data/schedule_file.h"
#include "data_fixture.h"
#include "services/text_forms.h"

namespace {

GameRecord Game(int visitor, int home, int favorite, float spread, float total) {
  GameRecord game;
  game.visitorTeam = static_cast<int16_t>(visitor);
  game.homeTeam = static_cast<int16_t>(home);
  game.favoriteTeam = static_cast<int16_t>(favorite);
  game.spread = spread;
  game.total = total;
  return game;
}

TEST(ScheduleFileTest, NamesUseThreeDigitCardNumbers) {
  EXPECT_EQ(ScheduleFileName(7), "CARD.007");
  EXPECT_EQ(ScheduleFileName(123), "CARD.123");
  // Only the last three digits are kept, since the extension has room for no more.
  EXPECT_EQ(CardExtension(1234), "234");
}

TEST(ScheduleFileTest, RecordFieldsSitAtTheirOffsets) {
  GameRecord game = Game(4, 9, 9, 3.5f, 41.5f);
  game.reserved = std::string("\x01\xff", 2);
  game.gameDate = "930912";
  game.gameTime = "1305";
  game.note = "At Wembley";
  game.homeScore = " 21";
  game.visitorScore = "n/a";
  // Filled with 0xEE so that a field the encoder left out cannot pass for zeros or blanks.
  std::vector<uint8_t> bytes(kGameRecordSize, 0xEE);
  EncodeGameRecord(game, bytes.data());
  const std::string raw(bytes.begin(), bytes.end());
  EXPECT_EQ(raw.substr(0, 2), std::string("\x01\xff", 2));
  EXPECT_EQ(raw.substr(2, 10), "9309121305");
  EXPECT_EQ(raw.substr(12, 30), "At Wembley" + std::string(20, ' '));
  // The home team is stored before the visitor, the reverse of the argument order of Game.
  EXPECT_EQ(GetInt16(bytes.data(), 42), 9);
  EXPECT_EQ(GetInt16(bytes.data(), 44), 4);
  EXPECT_EQ(GetFloat(bytes.data(), 48), 3.5f);
  EXPECT_EQ(raw.substr(56, 6), " 21n/a");
  GameRecord back;
  DecodeGameRecord(bytes.data(), back);
  EXPECT_EQ(back.reserved, game.reserved);
  // Decoding keeps the blanks that pad the note to 30 characters, so text from a file differs from
  // the text that was set.
  EXPECT_EQ(back.note, game.note + std::string(20, ' '));
  EXPECT_EQ(back.visitorTeam, 4);
  EXPECT_EQ(back.total, 41.5f);
}

class ScheduleReadTest : public DataFixture {};

TEST_F(ScheduleReadTest, TrailingPieceIsNoGameAndWritesGoInPlace) {
  const std::vector<GameRecord> games = {Game(1, 2, 1, 3, 40), Game(3, 4, 4, 7.5f, 0)};
  // Two records of 62 bytes make 124, and the remaining 6 are too few for a third game.
  Write("CARD.007", EncodeGameRecords(games) + std::string(6, 'x'));  // 130 bytes
  ScheduleFile schedule;
  ASSERT_TRUE(OpenSchedule(schedule, dir.path, 7));
  EXPECT_EQ(schedule.gameCount, 2);
  GameRecord second = ReadGame(schedule, 2);
  EXPECT_EQ(second.homeTeam, 4);
  EXPECT_EQ(second.spread, 7.5f);
  // Game numbers are 1-based: game 2 covers bytes 62 to 123, and the tail after it must survive
  // the write.
  WriteGame(schedule, 2, second);
  CloseSchedule(schedule);
  EXPECT_EQ(ReadFileBytes(Path("CARD.007")), EncodeGameRecords(games) + std::string(6, 'x'));
  EXPECT_EQ(ReadAllGames(dir.path, 7).size(), 2u);
  EXPECT_FALSE(OpenSchedule(schedule, dir.path, 8));
  EXPECT_TRUE(ReadAllGames(dir.path, 8).empty());
}

// Each text is four characters wide, the last one kept for the half sign. With the visitor
// favoured by 3.5 and a total of 41.5, the visitor's row shows -3 and the half sign, the home row
// 41 and the half sign. Without a favourite the home row takes the spread's place.
TEST(LineTextTest, FavouriteCarriesTheSpreadAndTheOtherRowTheTotal) {
  const std::string half(1, kHalfSign);
  const struct {
    GameRecord game;
    std::string visitor;
    std::string home;
  } cases[] = {
      {Game(1, 2, 1, 3.5f, 41.5f), " -3" + half, " 41" + half},
      {Game(1, 2, 1, 10, 0), "-10 ", "    "},
      {Game(1, 2, 2, 0.5f, 41.5f), " 41" + half, "  -" + half},
      {Game(1, 2, 2, 7, 38), " 38 ", " -7 "},
      {Game(1, 2, 0, 0, 45), " 45 ", "Even"},   // a pick
      {Game(1, 2, 0, -1, 0), "    ", " n/l"},   // no betting line
      {Game(1, 2, 2, -1, 44), " 44 ", " n/l"},  // no spread, but a total
      {Game(1, 2, 1, 0, 44), "    ", " 44 "},   // visitor favoured by nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineText(c.game, LineSide::kVisitor), c.visitor)
        << c.game.favoriteTeam << " " << c.game.spread << " " << c.game.total;
    EXPECT_EQ(LineText(c.game, LineSide::kHome), c.home)
        << c.game.favoriteTeam << " " << c.game.spread << " " << c.game.total;
  }
}

TEST(ScheduleFileTest, DerivedProperties) {
  // A spread of 0 is a real line, an even game; a negative one means there is none. A total must
  // be above 0 to count.
  EXPECT_TRUE(HasPointSpread(Game(1, 2, 0, 0, 0)));
  EXPECT_FALSE(HasPointSpread(Game(1, 2, 0, -1, 0)));
  EXPECT_TRUE(HasOverUnder(Game(1, 2, 0, -1, 0.5f)));
  EXPECT_FALSE(HasOverUnder(Game(1, 2, 0, 3, 0)));
  GameRecord game;
  game.note = "BLANK" + std::string(25, ' ');
  EXPECT_TRUE(HasNoRemark(game));
  game.note = "BLAN";
  EXPECT_FALSE(HasNoRemark(game));
}

}  // namespace
