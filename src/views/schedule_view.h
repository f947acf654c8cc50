// The schedule and spreads of the sport's card, and the game panel of the bet screen.
#pragma once

#include <string>

#include "data/bet_files.h"
#include "data/loaded_sport.h"
#include "data/schedule_file.h"

// Shows the card's games seven to a page; waitAtEnd is true from the menu, false from bet entry.
void ScheduleView(const LoadedSport& sport, bool waitAtEnd);
// Draws the panel of one game with its line and the straight bets on file.
void GamePanel(const LoadedSport& sport, int game, const GameRecord& record,
               const GameBetTotals& totals);
// The team's name filled with blanks or cut to 24 characters.
std::string PaddedTeamName(const OfflineData& data, int team);

// The two rows of a game as the schedule shows and the card prints them, each 76 characters
// (the two leading blanks outside the row colours are not included). blankNotAvailable gives
// blanks for a score stored as "n/a" (the printed card) instead of showing it.
std::string ScheduleVisitorRow(const OfflineData& data, int game, const GameRecord& record,
                               bool blankNotAvailable);
std::string ScheduleHomeRow(const OfflineData& data, const GameRecord& record,
                            bool blankNotAvailable);
// The 30-character remark column: the note centred between blanks, or blanks for "BLANK".
std::string RemarkColumn(const GameRecord& record);
