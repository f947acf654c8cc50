// The standings of the sport in use, ranked by winning percentage (by division for pro sports).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/loaded_sport.h"
#include "data/stats_files.h"

void StandingsView(const LoadedSport& sport);

// One team in the ranking; entries are used from index 1 (entry 0 is unused).
struct StandingsEntry {
  int team = 0;
  int16_t wins = 0;
  int16_t losses = 0;
  int16_t ties = 0;
};

// Orders entries first..last by winning percentage text, highest first; equal percentages keep
// their order.
void SortStandings(std::vector<StandingsEntry>& entries, int first, int last);
// Prints one team's row of the standings in the colours of its row index.
void StandingsLine(int rowIndex, const TeamRecord& record, std::string_view name);
