#pragma once

#include "data/loaded_sport.h"

// The dialogue that places straight, parlay and teaser bets on the sport's card.
void BetEntry(const LoadedSport& sport);
