// The rules by which bet entry offers, refuses and accepts bets, as plain functions of the
// offline data, the game, the counts over the bet files and the state of the dialogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/bet_files.h"
#include "data/offline_data.h"
#include "data/schedule_file.h"

enum class BetMode { kStraight, kParlay, kTeaser };

inline constexpr std::string_view kMaximumMessage =
    "You've Reached The Maximum For This Type Of Bet For This Card.";
inline constexpr std::string_view kNegativeBalanceMessage =
    "You Have A Negative Account Balance.  You're A Bad Risk...";
inline constexpr std::string_view kBadAmountMessage = "You Can't Bet That Amount!";
inline constexpr std::string_view kNotEnoughMoneyMessage = "You Don't Have That Much Money!";
inline constexpr std::string_view kNoBettingLineMessage = "No Betting Line On This Game";
inline constexpr std::string_view kInvalidEntryMessage = "Invalid Entry";
inline constexpr std::string_view kNoOverUnderMessage = "No OVER/UNDER On This Game";
inline constexpr std::string_view kNoPointSpreadMessage = "No POINT SPREAD On This Game";

// The type question ("[S]traight, [P]arlay or [T]easer?" ...), empty when only straight bets
// are offered. The counts are the parlays and teasers on the card.
std::string OfferedBetTypes(const OfflineData& data, const ComboCounts& onCard);
// A parlay ('P') or teaser ('T') may be placed at all.
bool BetTypeAllowed(const OfflineData& data, char type);
// The card holds as many parlays or teasers as it may.
bool CardLimitReached(const OfflineData& data, char type, const ComboCounts& onCard);
// The number of picks (already rounded) is outside 2 to 10 for a parlay, 2 to 4 for a teaser.
bool PickCountRefused(int picks, char type);
// The account balance is below 1.
bool NegativeBalance(const OfflineData& data);
// The refusal messages for a typed amount of value v, in the order they are shown. A straight
// bet is tested for money only when its amount is within bounds; a parlay or teaser for both.
std::vector<std::string> AmountRefusals(const OfflineData& data, double v, int largestAmount,
                                        int32_t pending, bool straight);
// Betting closes at the game's starting minute by the console's clock.
bool IsGameClosed(std::string_view gameDate, std::string_view gameTime);
std::string ClosedMessage(int game);
// The game offers neither team bets nor an over/under.
bool NoBettingLine(const GameRecord& game);

struct GameFull {
  bool team = false;
  bool overUnder = false;
};
// Straight bets per game, by the counts of the bets on file; no limit when maxStraightBets is 0.
GameFull PerGameLimits(const GameBetCounts& counts, int maxStraightBets);

// The first refusal of a typed pick, empty when the pick is accepted.
std::string PickRefusal(std::string_view answer, int game, const GameRecord& record, BetMode mode,
                        const std::vector<ComboPick>& picks, GameFull full);
