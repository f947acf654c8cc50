/*
 * Holds the one shared pick list, empty at program start.
 */
#include "data/open_picks.h"

std::vector<ComboPick> openPicks;
