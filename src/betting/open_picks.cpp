/*
 * Defines the shared list of combo picks, which starts out empty.
 */
#include "betting/open_picks.h"

std::vector<ComboPick> openPicks;
