// A sport as loading it gives it: the work directory its files are in, the card whose files
// are used and its KAVEL.DAT. What reads or writes the files of a card takes it as an argument.
#pragma once

#include <cstdint>
#include <string>

#include "data/offline_data.h"
#include "data/sport.h"

struct LoadedSport {
  std::string workDir;
  int16_t card = 0;  // the current card of the offline data
  OfflineData data;
  SportKind kind;  // from the data's sport name, once, as it is loaded
};

// The sport of the data read from workDir: its current card and its kind.
LoadedSport LoadedFromData(const std::string& workDir, const OfflineData& data);

// Loads workDir/KAVEL.DAT of the sport. A missing or invalid file ends the run
// (SportDataUnusable); the end of the run shows its message after the bets already placed are
// packed.
LoadedSport LoadSportData(Sport sport, const std::string& workDir);
