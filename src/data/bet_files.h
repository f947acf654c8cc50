// The bet files of a card: STRAIT, OVER, PARLAY, TEASER (placed in this run), their X twins
// (on file at the board) and GAMESTAT (per-game totals of straight bets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/bet_records.h"
#include "data/loaded_sport.h"
#include "data/schedule_file.h"
#include "services/record_file.h"

// A parlay or a teaser: the header and its picks.
struct ComboBet {
  ComboHeader header;
  std::vector<ComboPick> picks;
};

// File bases.
inline constexpr std::string_view kStraitBase = "STRAIT.";
inline constexpr std::string_view kOverBase = "OVER.";
inline constexpr std::string_view kParlayBase = "PARLAY.";
inline constexpr std::string_view kTeaserBase = "TEASER.";
inline constexpr std::string_view kXStraitBase = "XSTRAIT.";
inline constexpr std::string_view kXOverBase = "XOVER.";
inline constexpr std::string_view kXParlayBase = "XPARLAY.";
inline constexpr std::string_view kXTeaserBase = "XTEASER.";
inline constexpr std::string_view kGameStatBase = "GAMESTAT.";

// base + the card's three-digit extension ("STRAIT.007").
std::string BetFileName(std::string_view base, int card);
// The sport's work directory + the bet file name for its card.
std::string BetFilePath(const LoadedSport& sport, std::string_view base);

// Readers of a whole file into memory (the program's own readers go through data/bet_stream.h,
// one record at a time): a missing file is empty; a trailing partial record is ignored. A combo
// whose count is 0 or less has no picks and the next header follows it; a combo whose picks run
// past the end of the file ends the list with the whole picks that are there (fewer than its
// count).
std::vector<StraightBetRecord> ReadStraightBets(std::string_view path);
std::vector<OverUnderBetRecord> ReadOverUnderBets(std::string_view path);
std::vector<ComboBet> ReadComboBets(std::string_view path);

// Appends to the file of the sport's card, creating it.
// Each entry goes out in one write; when the disk fills part-way the file is cut back to its
// old length before the failure (61), so it never holds a part of a record. A combo's header
// is written with pickCount = the number of its picks.
void AppendStraightBet(const LoadedSport& sport, const StraightBetRecord& bet);
void AppendOverUnderBet(const LoadedSport& sport, const OverUnderBetRecord& bet);
// base kParlayBase or kTeaserBase
void AppendCombo(const LoadedSport& sport, std::string_view base, const ComboBet& bet);
// Has the work run before each bet of the Append calls above is stored (the shell's journal of
// the sport's bets must be on the disk before its first bet is); empty for none.
void RunBeforeEachBet(std::function<void(const LoadedSport& sport)> work);
// The same for encoded entries and any bet file: fixed records (recordSize above 0) go at the
// record boundary, byte streams (0) at the end; the file is flushed to the disk before return.
void AppendToBetFile(std::string_view path, const std::vector<uint8_t>& bytes, int recordSize);

struct GameBetCounts {
  int teamBets = 0;
  int overUnderBets = 0;
};
// Straight team bets and over/under bets on the game, plain file and X twin together.
GameBetCounts CountGameBets(const LoadedSport& sport, int game);
// Dollars of the player's open bets on the card over all eight bet files.
int32_t PendingAmount(const LoadedSport& sport);
struct ComboCounts {
  int parlays = 0;
  int teasers = 0;
};
ComboCounts CountCombos(const LoadedSport& sport);

// GAMESTAT.nnn of the sport's card, record k = game k.
bool OpenGameStat(const LoadedSport& sport, DataFile& file);
GameBetTotals ReadGameTotals(const DataFile& file, int game);
void WriteGameTotals(const DataFile& file, int game, const GameBetTotals& totals);
// Adds one straight bet to the totals: a team bet by the team's number (home first, then
// visitor), an over/under bet by its side.
void AddTeamBetToTotals(GameBetTotals& totals, const GameRecord& game, int team, double amount);
void AddOverUnderBetToTotals(GameBetTotals& totals, char side, double amount);
