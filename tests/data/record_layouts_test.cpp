#include "data/record_layouts.h"

#include <gtest/gtest.h>

// The record sizes the board writes and reads, as figures: a field left out of a layout, or
// one too many, moves every field after it, and a size constant changed with it would still
// agree with the layout.
TEST(RecordLayouts, EachLayoutCoversTheBoardsRecordSize) {
  const struct {
    const char* record;
    size_t layoutSize;
    int sizeConstant;
    size_t boardSize;
  } cases[] = {
      {"GameRecord", LayoutSize<GameRecord>(kGameRecordLayout), kGameRecordSize, 62},
      {"StraightBetRecord", LayoutSize<StraightBetRecord>(kStraightBetLayout), kStraightBetSize,
       20},
      {"OverUnderBetRecord", LayoutSize<OverUnderBetRecord>(kOverUnderBetLayout), kOverUnderBetSize,
       17},
      {"ComboHeader", LayoutSize<ComboHeader>(kComboHeaderLayout), kComboHeaderSize, 12},
      {"ComboPick", LayoutSize<ComboPick>(kComboPickLayout), kComboPickSize, 13},
      {"GameBetTotals", LayoutSize<GameBetTotals>(kGameBetTotalsLayout), kGameBetTotalsSize, 24},
      {"TeamRecord", LayoutSize<TeamRecord>(kTeamRecordLayout), kTeamRecordSize, 16},
      {"SeriesRecord", LayoutSize<SeriesRecord>(kSeriesRecordLayout), kSeriesRecordSize, 18},
      {"SpreadStatRecord", LayoutSize<SpreadStatRecord>(kSpreadStatLayout), kSpreadStatRecordSize,
       60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(c.layoutSize, c.boardSize);
    EXPECT_EQ(static_cast<size_t>(c.sizeConstant), c.boardSize);
  }
}
