/*
 * Compares the size LayoutSize gives for a layout with the size constant, for nine record types. A
 * total cannot show two fields of equal size swapped; RecordFieldsSitAtTheirOffsets checks offsets
 * for GameRecord. The braces in size_t{...} reject a negative constant when compiling.
 */
#include "data/record_layouts.h"

#include <gtest/gtest.h>

// A field left out of a layout, or one too many, moves every field after it.
TEST(RecordLayouts, EachLayoutCoversItsRecordSize) {
  EXPECT_EQ(LayoutSize<GameRecord>(kGameRecordLayout), size_t{kGameRecordSize});
  EXPECT_EQ(LayoutSize<StraightBetRecord>(kStraightBetLayout), size_t{kStraightBetSize});
  EXPECT_EQ(LayoutSize<OverUnderBetRecord>(kOverUnderBetLayout), size_t{kOverUnderBetSize});
  EXPECT_EQ(LayoutSize<ComboHeader>(kComboHeaderLayout), size_t{kComboHeaderSize});
  EXPECT_EQ(LayoutSize<ComboPick>(kComboPickLayout), size_t{kComboPickSize});
  EXPECT_EQ(LayoutSize<GameBetTotals>(kGameBetTotalsLayout), size_t{kGameBetTotalsSize});
  EXPECT_EQ(LayoutSize<TeamRecord>(kTeamRecordLayout), size_t{kTeamRecordSize});
  EXPECT_EQ(LayoutSize<SeriesRecord>(kSeriesRecordLayout), size_t{kSeriesRecordSize});
  EXPECT_EQ(LayoutSize<SpreadStatRecord>(kSpreadStatLayout), size_t{kSpreadStatRecordSize});
}
