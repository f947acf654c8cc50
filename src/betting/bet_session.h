// The state of one run of bet entry, shared by the files of its steps.
#pragma once

#include <string>

#include "betting/bet_rules.h"
#include "console/field_input.h"
#include "console/help_texts.h"
#include "data/bet_files.h"
#include "data/loaded_sport.h"
#include "data/schedule_file.h"
#include "services/record_file.h"

// The accepted pick of a game: an over ('O') or an under ('U'), or a team (side 0) by its
// number.
struct GamePick {
  char side = 0;
  int team = 0;
};

// Each answer is read into numbers once, where it is accepted.
struct BetSession {
  explicit BetSession(const LoadedSport& loaded) : sport(loaded) {}

  const LoadedSport& sport;
  ScheduleFile schedule;
  DataFile gameStat;
  char betType = 0;  // 'S', 'P' or 'T' as chosen; 0 for any other answer
  std::string typeWord;
  BetMode mode = BetMode::kStraight;
  int lastGame = 0;
  bool sameOffered = false;
  int game = 0;
  GameRecord record;
  GameBetTotals totals;
  GameFull full;
  GamePick pick;
  ComboCounts onCard;
  int picksWanted = 0;
  int32_t comboDollars = 0;  // the amount of each parlay or teaser
  // A straight bet's amount as typed (the game totals add it) and the whole dollars it is
  // stored with: "2.5" is a $2 bet.
  double straightAmount = 0;
  int32_t straightDollars = 0;
};

// Where the dialogue goes after a step.
enum class BetStep { kDispatch, kGamePrompt, kPickPrompt, kPlaceAnother, kLeave };

BetStep ComboSetUp(BetSession& session);
BetStep GamePrompt(BetSession& session);
BetStep PickPrompt(BetSession& session);

// Shared pieces of the dialogue.
// A centred message; when bet entry leaves right after one, it waits for a key first.
void ShowMessage(std::string_view text);
void MoneyLine(const OfflineData& data, int32_t pending);
// The prompt in mode "G" and its field: the answer and how it ended.
FieldResult Ask(const std::string& prompt, int width, HelpTopic help);
// The same for a number or an amount: the field finishes only on Enter or Esc.
FieldResult AskNumber(const std::string& prompt, int width, HelpTopic help);
// Width of a number field: the digits of the largest value, one more, and room for a point
// and two decimals.
int NumberFieldWidth(int largest);

// How the amount question of a bet ended.
enum class AmountEnd : uint8_t {
  kAmount,           // an amount within the limits
  kNone,             // Enter alone
  kEscape,           // Escape, whatever was typed
  kNegativeBalance,  // the balance is below zero (its message shown); nothing was asked
};
struct AmountAnswer {
  AmountEnd ending = AmountEnd::kNone;
  double value = 0;  // kAmount: the amount typed
};
// Asks "<prefix>Amount $[1-largest] [Enter] = None : " under the money line until the amount
// passes the account's limits; each refused amount shows its refusals (a straight bet only the
// first) and asks again.
AmountAnswer AskAmount(const BetSession& session, const std::string& prefix, int largest,
                       bool straight);
std::string ModeWord(BetMode mode);
// Esc pressed: true when bet entry may leave. With picks of a parlay or teaser already
// confirmed, Esc alone does not throw them away: the player is asked first, and only "Y"
// cancels the combination with its message (Esc and Enter keep it). When the keys have ended
// the combination is cancelled all the same, so that the run can wind down.
bool EscLeaves(BetSession& session);
