/*
 * Checks the bet files of a card on disk: their names, byte layouts, appends, counts, pending
 * amounts and per-game totals. Tests write files from encoded records, often with stray bytes at
 * the end, then call the functions that read or extend them and compare results or raw bytes.
 * Straight, over/under and totals records have a fixed size, whereas a combo entry is a header
 * followed by as many picks as the header says, so one wrong count shifts everything behind it.
 * The plain files and their X counterparts are read together by the counting and summing
 * functions.
 */
#include "data_fixture.h"
#include "services/failure.h"
#include "support/file_size_cap.h"

namespace {

class BetFilesTest : public DataFixture {};

TEST_F(BetFilesTest, NamesCarryTheCardsLastThreeDigits) {
  EXPECT_EQ(BetFileName(kStraitBase, 7), "STRAIT.007");
  EXPECT_EQ(BetFileName(kXStraitBase, 7), "XSTRAIT.007");
  EXPECT_EQ(BetFileName(kGameStatBase, 42), "GAMESTAT.042");
  // The extension holds just three digits, so cards 234 and 1234 share the same file names.
  EXPECT_EQ(BetFileName(kOverBase, 1234), "OVER.234");
  EXPECT_EQ(BetFilePath(sport, kTeaserBase), dir.Join("TEASER.007"));
}

TEST_F(BetFilesTest, RecordsSitAtTheirOffsetsPacked) {
  const std::string straight = EncodeStraightBets({Straight(12, 5, 1, 250)});
  ASSERT_EQ(straight.size(), 20u);
  // Values are read at byte offsets and not through a struct, whose padding could hide a shifted
  // field. The over/under record below has its float at the odd offset 7.
  const auto* s = reinterpret_cast<const uint8_t*>(straight.data());
  EXPECT_EQ(GetInt16(s, 4), 5);
  EXPECT_EQ(GetFloat(s, 10), 3.5f);
  EXPECT_EQ(GetInt16(s, 14), 1);
  EXPECT_EQ(GetInt32(s, 16), 250);
  const std::string over = EncodeOverUnderBets({OverUnder(12, 4, 0, 25, 'U')});
  ASSERT_EQ(over.size(), 17u);
  const auto* o = reinterpret_cast<const uint8_t*>(over.data());
  EXPECT_EQ(over[6], 'U');
  EXPECT_EQ(GetFloat(o, 7), 41.5f);
  EXPECT_EQ(GetInt32(o, 13), 25);
  // A parlay of 3 picks is 51 bytes; the next entry starts at byte 51.
  const std::string parlays = EncodeComboBets({Combo(12, 3, 0, 10), Combo(13, 2, 0, 20)});
  // A header takes 12 bytes and each pick 13: three picks give 12 + 39 = 51 and two give 12 + 26 =
  // 38.
  ASSERT_EQ(parlays.size(), 51u + 38u);
  const auto* p = reinterpret_cast<const uint8_t*>(parlays.data());
  EXPECT_EQ(GetInt16(p, 51), 13);
  // Skips the header and the first pick to reach the second pick, where byte 6 is the side mark
  // and a float follows at 7.
  EXPECT_EQ(parlays[12 + 13 + 6], '*');
  EXPECT_EQ(GetFloat(p, 12 + 13 + 7), 5.0f);
}

TEST_F(BetFilesTest, AppendsAddWholeRecordsAndRoundTrip) {
  // One whole record of 20 bytes and 7 stray ones make a file of 27 bytes. The next append has to
  // start at byte 20, the end of the last whole record, or every later record would be read out of
  // step.
  Write("STRAIT.007", EncodeStraightBets({Straight(12, 1, 0, 10)}) + "partial");
  AppendStraightBet(sport, Straight(12, 2, 0, 20));
  AppendOverUnderBet(sport, OverUnder(12, 3, 0, 30));
  AppendOverUnderBet(sport, OverUnder(12, 4, 0, 40, 'O'));
  AppendCombo(sport, kParlayBase, Combo(12, 3, 0, 50));
  AppendCombo(sport, kParlayBase, Combo(12, 2, 0, 60));
  const auto straight = ReadStraightBets(Path("STRAIT.007"));
  ASSERT_EQ(straight.size(), 2u);  // the trailing partial record was overwritten
  EXPECT_EQ(ReadFileBytes(Path("STRAIT.007")).size(), 40u);
  EXPECT_EQ(straight[1].game, 2);
  const auto over = ReadOverUnderBets(Path("OVER.007"));
  ASSERT_EQ(over.size(), 2u);
  EXPECT_EQ(over[1].side, 'O');
  EXPECT_EQ(over[1].amount, 40);
  const auto parlays = ReadComboBets(Path("PARLAY.007"));
  ASSERT_EQ(parlays.size(), 2u);
  EXPECT_EQ(parlays[0].picks.size(), 3u);
  EXPECT_EQ(parlays[0].picks[2].team, 13);
  EXPECT_EQ(parlays[1].header.amount, 60);
  EXPECT_EQ(ReadFileBytes(Path("PARLAY.007")).size(), 51u + 38u);
}

TEST_F(BetFilesTest, AppendThatRunsOutOfSpaceLeavesWholeRecords) {
  const std::string before = EncodeStraightBets({Straight(12, 1, 0, 10)});
  // Both files are written before the cap is set, so the limit acts on the appends alone.
  Write("STRAIT.007", before);
  Write("PARLAY.007", EncodeComboBets({Combo(12, 2, 0, 10)}));
  if (!FileSizeCap::kAvailable) GTEST_SKIP() << "no cap on file sizes to fill the disk";
  // The file size limit lets part of the next record through, then refuses the rest.
  FileSizeCap cap;
  cap.Set(50);
  int straightFailure = 0;
  int parlayFailure = 0;
  try {
    AppendStraightBet(sport, Straight(12, 2, 0, 20));  // bytes 20..39 fit
    AppendStraightBet(sport, Straight(12, 3, 0, 30));  // bytes 40..59 do not
  } catch (const ProgramFailure& failure) {
    straightFailure = failure.number;
  }
  // Needs a try block of its own, because the failure of the straight bet has already left the
  // first one.
  try {
    AppendCombo(sport, kParlayBase, Combo(12, 2, 0, 20));
  } catch (const ProgramFailure& failure) {
    parlayFailure = failure.number;
  }
  EXPECT_EQ(straightFailure, kFailDiskFull);
  EXPECT_EQ(parlayFailure, kFailDiskFull);
  // The record that did not fit leaves no partial bytes: the straight file ends at 40 although the
  // cap allowed 50.
  EXPECT_EQ(ReadFileBytes(Path("STRAIT.007")).size(), 40u);
  EXPECT_EQ(ReadStraightBets(Path("STRAIT.007")).size(), 2u);
  // The second entry would have run from byte 38 to 75, past the cap, so the file is back at its
  // one whole entry.
  EXPECT_EQ(ReadFileBytes(Path("PARLAY.007")).size(), 38u);
}

TEST_F(BetFilesTest, CountGameBetsCountsPlainAndXFilesAlike) {
  Write("XSTRAIT.007", EncodeStraightBets({Straight(99, 5, 2, 10), Straight(12, 5, 0, 0),
                                           Straight(12, 6, 0, 10)}));
  Write("STRAIT.007", EncodeStraightBets({Straight(12, 5, 0, 10)}) + "junk");
  Write("OVER.007", EncodeOverUnderBets({OverUnder(12, 5, 0, 10), OverUnder(1, 4, 0, 5)}));
  Write("XOVER.007", EncodeOverUnderBets({OverUnder(7, 5, 1, 10)}));
  // Two bets on game 5 in XSTRAIT and one in STRAIT make three. The player, the state and an
  // amount of 0 make no difference to the count, and the four stray bytes are not taken for a
  // record.
  const GameBetCounts five = CountGameBets(sport, 5);
  EXPECT_EQ(five.teamBets, 3);
  EXPECT_EQ(five.overUnderBets, 2);
  const GameBetCounts four = CountGameBets(sport, 4);
  EXPECT_EQ(four.teamBets, 0);
  EXPECT_EQ(four.overUnderBets, 1);
}

TEST_F(BetFilesTest, PendingAmountSumsOnlyThePlayersOpenBets) {
  // Of these five bets the first alone adds to the sum: the others are settled, belong to player
  // 13, or have an amount of 0 or -50. A negative amount must not lower what is pending.
  Write("STRAIT.007", EncodeStraightBets({Straight(12, 1, 0, 100), Straight(12, 1, 1, 1000),
                                          Straight(13, 1, 0, 1000), Straight(12, 1, 0, 0),
                                          Straight(12, 1, 0, -50)}));
  Write("XSTRAIT.007", EncodeStraightBets({Straight(12, 1, 0, 200), Straight(12, 1, 3, 1000)}));
  Write("OVER.007", EncodeOverUnderBets({OverUnder(12, 1, 0, 30), OverUnder(12, 1, 2, 1000)}));
  Write("XOVER.007", EncodeOverUnderBets({OverUnder(12, 1, 0, 4)}) + "x");
  Write("PARLAY.007", EncodeComboBets({Combo(12, 3, 0, 5000), Combo(11, 2, 0, 1000)}));
  Write("XPARLAY.007", EncodeComboBets({Combo(12, 2, 1, 1000)}));
  Write("TEASER.007", EncodeComboBets({Combo(12, 0, 0, 60000), Combo(12, 2, 0, 700)}));
  Write("XTEASER.007", EncodeComboBets({Combo(12, 4, 0, 80000)}));
  // The teaser with 0 picks still counts with its 60000, since the money stands in the header. The
  // total of 146034 also needs more than 16 bits.
  EXPECT_EQ(PendingAmount(sport), 100 + 200 + 30 + 4 + 5000 + 60000 + 700 + 80000);
  sport.data.playerNumber = 13;
  // Player 13 has a single open bet; the 1000s of the settled bets and of player 11 stay out.
  EXPECT_EQ(PendingAmount(sport), 1000);
}

TEST_F(BetFilesTest, PendingAmountIsHeldAtTheLargestAmount) {
  Write("STRAIT.007",
        EncodeStraightBets({Straight(12, 1, 0, 2000000000), Straight(12, 2, 0, 2000000000)}));
  // The sum of 4000000000 does not fit in an int32_t, so the result stops at 2147483647 instead of
  // wrapping to a wrong amount.
  EXPECT_EQ(PendingAmount(sport), std::numeric_limits<int32_t>::max());
}

TEST_F(BetFilesTest, CountCombosSkipsEntriesWithoutPicks) {
  Write("PARLAY.007", EncodeComboBets({Combo(12, 2, 0, 10), Combo(99, 10, 1, 0)}));
  Write("XPARLAY.007", EncodeComboBets({Combo(12, 3, 2, 10)}));
  // A teaser whose header says 0 picks is followed directly by the next header.
  Write("TEASER.007", EncodeComboBets({Combo(12, 0, 0, 10), Combo(12, 2, 0, 10)}));
  const ComboCounts counts = CountCombos(sport);
  // Entries of any player and any state count, so the two in PARLAY and the one in XPARLAY make
  // three.
  EXPECT_EQ(counts.parlays, 3);
  EXPECT_EQ(counts.teasers, 1);
  ASSERT_EQ(ReadComboBets(Path("TEASER.007")).size(), 2u);
  EXPECT_EQ(ReadComboBets(Path("TEASER.007"))[1].picks.size(), 2u);
}

TEST_F(BetFilesTest, DamagedComboFilesKeepTheMoneyOnFile) {
  const std::string good = EncodeComboBets({Combo(12, 2, 0, 10)});
  ComboBet negative = Combo(12, 0, 0, 10);
  negative.header.pickCount = -3;
  ComboBet tooMany = Combo(12, 0, 0, 10);
  // Asks for far more picks than the file can hold.
  tooMany.header.pickCount = 32767;
  // entries counts the headers read, parlays just those with picks, and pending is the money of
  // them all. lastPicks is not looked at when nothing was read.
  const struct {
    const char* what;
    std::string bytes;
    size_t entries;
    int parlays;
    int32_t pending;
    size_t lastPicks;
  } cases[] = {
      // The cut entry's header is whole: its bet counts, with the two whole picks there.
      {"picks cut short", good + EncodeComboBets({Combo(12, 3, 0, 10)}).substr(0, 40), 2, 2, 20, 2},
      {"partial header", good + std::string(11, '\0'), 1, 1, 10, 2},
      // A negative count has no picks, like 0: the next header follows at once.
      {"negative count", good + EncodeComboBets({negative}) + good, 3, 2, 30, 2},
      {"count past the end", EncodeComboBets({tooMany}) + good, 1, 1, 10, 2},
      {"empty", "", 0, 0, 0, 0},
  };
  // The forty bytes of "picks cut short" hold a header, two picks and 2 bytes over. In "count past
  // the end" the header takes the 38 bytes of the good entry as its picks: two whole ones of 13
  // fit, the remaining 12 bytes are dropped, and one entry with its 10 is left.
  for (const auto& c : cases) {
    Write("XPARLAY.007", c.bytes);
    const std::vector<ComboBet> bets = ReadComboBets(Path("XPARLAY.007"));
    ASSERT_EQ(bets.size(), c.entries) << c.what;
    if (!bets.empty()) {
      EXPECT_EQ(bets.back().picks.size(), c.lastPicks) << c.what;
    }
    EXPECT_EQ(CountCombos(sport).parlays, c.parlays) << c.what;
    EXPECT_EQ(PendingAmount(sport), c.pending) << c.what;
  }
}

TEST_F(BetFilesTest, StraightBetUpdatesOnlyItsGameTotals) {
  GameBetTotals base;
  base.homeBets = 1;
  base.homeAmount = 100;
  base.underBets = 2;
  base.underAmount = 7;
  // Five equal records put game 4 between neighbours, so a write at the wrong place would show on
  // either side.
  Write("GAMESTAT.007", EncodeGameBetTotals({base, base, base, base, base}));
  GameRecord game;
  game.homeTeam = 8;
  game.visitorTeam = 3;
  DataFile file;
  ASSERT_TRUE(OpenGameStat(sport, file));
  // Totals are read, changed in memory and written back whole. The Add functions do not touch the
  // file, so without WriteGameTotals nothing would be kept.
  GameBetTotals totals = ReadGameTotals(file, 4);
  AddOverUnderBetToTotals(totals, 'U', 25);
  AddTeamBetToTotals(totals, game, 3, 10);
  AddTeamBetToTotals(totals, game, 8, 2.5);   // halves to even: 102
  AddTeamBetToTotals(totals, game, 5, 1000);  // neither team: nothing
  WriteGameTotals(file, 4, totals);
  // Closed before the bytes are read back, so that no written data is still held in a buffer.
  CloseDataFile(file);
  const std::string bytes = ReadFileBytes(Path("GAMESTAT.007"));
  ASSERT_EQ(bytes.size(), 5u * 24u);
  GameBetTotals back;
  // Games count from 1 and a record takes 24 bytes, so game 4 starts at byte 72.
  DecodeGameBetTotals(reinterpret_cast<const uint8_t*>(bytes.data()) + 3 * 24, back);
  EXPECT_EQ(back.underBets, 3);
  EXPECT_EQ(back.underAmount, 32);
  EXPECT_EQ(back.overBets, 0);
  EXPECT_EQ(back.visitorBets, 1);
  EXPECT_EQ(back.visitorAmount, 10);
  EXPECT_EQ(back.homeBets, 2);
  EXPECT_EQ(back.homeAmount, 102);
  // Bytes 0 to 71 are games 1 to 3 and bytes 96 to 119 are game 5, all unchanged.
  EXPECT_EQ(bytes.substr(0, 72), EncodeGameBetTotals({base, base, base}));
  EXPECT_EQ(bytes.substr(96), EncodeGameBetTotals({base}));
}

TEST_F(BetFilesTest, MissingFilesAreEmpty) {
  EXPECT_EQ(CountGameBets(sport, 1).teamBets, 0);
  EXPECT_EQ(PendingAmount(sport), 0);
  EXPECT_EQ(CountCombos(sport).teasers, 0);
  DataFile file;
  // Opening reports the missing file through its result, so a caller has to check it before
  // reading totals.
  EXPECT_FALSE(OpenGameStat(sport, file));
}

}  // namespace
