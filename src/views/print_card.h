#pragma once

#include "data/loaded_sport.h"

// Prints the card in use on the printer, or says why it cannot.
void PrintCard(const LoadedSport& sport);
