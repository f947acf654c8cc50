// The parlay payoff table and the teaser table of bet entry.
#pragma once

#include "data/offline_data.h"

// Both tables print at the cursor, one line per row.
void ParlayPayoffTable(const OfflineData& data);
void TeaserTable();
