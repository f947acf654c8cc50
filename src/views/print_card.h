#pragma once

#include "data/loaded_sport.h"

// Prints the sport's card on the printer, or says why it cannot.
void PrintCard(const LoadedSport& sport);
