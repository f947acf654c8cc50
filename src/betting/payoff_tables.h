// The parlay payoff table and the teaser table of bet entry.
#pragma once

// Both tables print at the cursor, one line per row.
void ParlayPayoffTable();
void TeaserTable();
