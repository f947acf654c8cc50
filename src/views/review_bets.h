#pragma once

#include "data/loaded_sport.h"

// Lists the bets on file of the sport's card with their results and money.
void ReviewBets(const LoadedSport& sport);
// Prints the open picks of the parlay (teaser false) or teaser being built by bet entry.
void OpenPickList(const LoadedSport& sport, bool teaser);
