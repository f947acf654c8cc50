// Bet files longer than the reader's block: records and combo entries that straddle the
// block's edges, and a combo whose picks alone are longer than a block.
#include "data/bet_stream.h"
#include "data_fixture.h"

namespace {

class BetStreamTest : public DataFixture {};

TEST_F(BetStreamTest, RecordsAcrossBlockEdgesAreReadWhole) {
  std::vector<StraightBetRecord> straight;
  for (int i = 0; i < 3001; ++i) straight.push_back(Straight(12, i % 14 + 1, i % 4, i + 1));
  std::vector<OverUnderBetRecord> over;
  for (int i = 0; i < 2003; ++i) over.push_back(OverUnder(12, i % 14 + 1, 0, i + 1, "OU"[i % 2]));
  Write("XSTRAIT.007", EncodeStraightBets(straight) + "junk");  // a trailing piece
  Write("XOVER.007", EncodeOverUnderBets(over));
  ASSERT_GT(3001u * kStraightBetSize, 3 * kBetStreamBlock);

  const std::vector<StraightBetRecord> straightBack = ReadStraightBets(Path("XSTRAIT.007"));
  ASSERT_EQ(straightBack.size(), straight.size());
  const std::vector<OverUnderBetRecord> overBack = ReadOverUnderBets(Path("XOVER.007"));
  ASSERT_EQ(overBack.size(), over.size());
  for (size_t i = 0; i < straight.size(); ++i) {
    ASSERT_EQ(straightBack[i].amount, straight[i].amount) << i;
    ASSERT_EQ(straightBack[i].game, straight[i].game) << i;
  }
  for (size_t i = 0; i < over.size(); ++i) {
    ASSERT_EQ(overBack[i].amount, over[i].amount) << i;
    ASSERT_EQ(overBack[i].side, over[i].side) << i;
  }
  // Games 1..14 in turn: game 5 holds the records 4, 18, 32 ...
  EXPECT_EQ(CountGameBets(sport, 5).teamBets, (3001 - 4 + 13) / 14);
  EXPECT_EQ(CountGameBets(sport, 5).overUnderBets, (2003 - 4 + 13) / 14);
  int32_t open = 0;
  for (const StraightBetRecord& bet : straight)
    if (bet.result == 0) open += bet.amount;
  for (const OverUnderBetRecord& bet : over) open += bet.amount;
  EXPECT_EQ(PendingAmount(sport), open);
}

TEST_F(BetStreamTest, CombosLongerThanABlockAndACutLastEntry) {
  // 2,000 picks are 26,000 bytes, more than a block; the small entries after it straddle the
  // next edges; the last entry is cut inside its picks.
  std::vector<ComboBet> combos{Combo(12, 2000, 0, 7)};
  for (int i = 0; i < 1500; ++i) combos.push_back(Combo(12, i % 3 + 2, 0, 1));
  std::string bytes = EncodeComboBets(combos);
  bytes += EncodeComboBets({Combo(12, 1500, 0, 100)}).substr(0, kComboHeaderSize + 20 * 13 + 5);
  Write("XPARLAY.007", bytes);
  ASSERT_GT(bytes.size(), 3 * kBetStreamBlock);

  const std::vector<ComboBet> back = ReadComboBets(Path("XPARLAY.007"));
  ASSERT_EQ(back.size(), combos.size() + 1);
  ASSERT_EQ(back[0].picks.size(), 2000u);
  EXPECT_EQ(back[0].picks[1999].game, 2000);
  EXPECT_EQ(back[0].picks[1999].points, 5000.0f);
  for (size_t k = 1; k < combos.size(); ++k) {
    ASSERT_EQ(back[k].picks.size(), combos[k].picks.size()) << k;
    ASSERT_EQ(back[k].picks.back().team, combos[k].picks.back().team) << k;
  }
  EXPECT_EQ(back.back().picks.size(), 20u);
  EXPECT_EQ(CountCombos(sport).parlays, 1502);
  // The cut entry's money is still on file.
  EXPECT_EQ(PendingAmount(sport), 7 + 1500 + 100);
}

}  // namespace
