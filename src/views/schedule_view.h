// The schedule and spreads of the card in use, and the game panel of the bet screen.
#pragma once

#include <string>

#include "data/bet_files.h"
#include "data/schedule_file.h"

// Shows the card's games seven to a page; waitAtEnd is true from the menu, false from bet entry.
void ScheduleView(bool waitAtEnd);
// Draws the panel of one game with its line and the straight bets on file.
void GamePanel(int game, const GameRecord& record, const GameBetTotals& totals);
// The team's name filled with blanks or cut to 24 characters.
std::string PaddedTeamName(int team);
