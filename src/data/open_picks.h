// The picks of the parlay or teaser that bet entry is building, shown by OpenPickList.
#pragma once

#include <vector>

#include "data/bet_files.h"

extern std::vector<ComboPick> openPicks;
