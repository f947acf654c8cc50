// The two teams' statistics under the game panel of the bet screen (pro sports).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/field_input.h"
#include "data/loaded_sport.h"
#include "data/stats_files.h"

// Asks "View Stats?" and offers the game log, the series and the totals until the player
// leaves; returns how the last question ended (FieldEnd::kEscape: the player left with Esc).
FieldEnd TeamStatsDialog(const LoadedSport& sport, int homeTeam, int visitorTeam);

// The current season's games of both teams, built on first use in a dialog.
struct TeamGameLog {
  std::vector<SeriesRecord> games;
  int covered = 0;
  int notCovered = 0;
  int push = 0;
};
struct GameLogs {
  bool built = false;
  TeamGameLog visitor;
  TeamGameLog home;
};

// Each view draws at the cursor (row 5, column 1). GameLogView returns false when neither team
// has a game this season ("No Data Available").
bool GameLogView(const LoadedSport& sport, int homeTeam, int visitorTeam, GameLogs& logs);
void SeriesView(const LoadedSport& sport, int homeTeam, int visitorTeam);
void TotalsView(const LoadedSport& sport, int homeTeam, int visitorTeam);

// One game of a season list (31 characters) and of a head-to-head list (30 characters), the
// teams by their short codes in the data.
std::string StatsGameLineText(const OfflineData& data, int16_t siteCode, int16_t favoriteCode,
                              int16_t ownTeam, int16_t opponent, int16_t ownScore,
                              int16_t opponentScore, float spread);
void StatsGameLine(const OfflineData& data, int16_t siteCode, int16_t favoriteCode, int16_t ownTeam,
                   int16_t opponent, int16_t ownScore, int16_t opponentScore, float spread);
std::string SeriesGameLineText(const OfflineData& data, int16_t teamA, int16_t teamB, int16_t fromB,
                               const SeriesRecord& record);
void SeriesGameLine(const OfflineData& data, int16_t teamA, int16_t teamB, int16_t fromB,
                    const SeriesRecord& record);

// Adds 1 to exactly one counter: whether the file's own team covered the spread.
void CoverTally(const SeriesRecord& record, int& covered, int& notCovered, int& push);
