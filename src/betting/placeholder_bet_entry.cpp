// Placeholder until bet entry lands.
#include "betting/bet_entry.h"

void BetEntry() {}
