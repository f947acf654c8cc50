/*
 * Decides which bet types are offered, which picks and amounts are refused, and when betting on a
 * game is over. Nothing is remembered between calls: results come from the arguments, apart from
 * the closing test, which also reads the console's clock. Setting up a combination uses the card
 * limits, the pick count and the amount test. Choosing a game uses the closing and line tests and
 * PerGameLimits, whose result is later handed to PickRefusal. Refusals are returned as text for
 * the caller to show, and an empty result means accepted. A limit of zero or less on the number of
 * bets means no limit.
 */
#include "betting/bet_rules.h"

#include "services/screen.h"
#include "services/text_forms.h"

namespace {

// Reaching the limit already counts as full: with a limit of 3, a card holding 3 parlays takes no
// more.
bool ParlaysFull(const OfflineData& data, const ComboCounts& onCard) {
  return data.maxParlays > 0 && onCard.parlays >= data.maxParlays;
}

bool TeasersFull(const OfflineData& data, const ComboCounts& onCard) {
  return data.maxTeasers > 0 && onCard.teasers >= data.maxTeasers;
}

bool IsTeamOfGame(std::string_view answer, const GameRecord& record) {
  // The text itself is compared, not its value, so "07" is not taken for team 7.
  return answer == IntText(record.visitorTeam) || answer == IntText(record.homeTeam);
}

}  // namespace

std::string OfferedBetTypes(const OfflineData& data, const ComboCounts& onCard) {
  bool parlays = data.parlaysAllowed == "Y" && !ParlaysFull(data, onCard);
  bool teasers = data.teasersAllowed == "Y" && !TeasersFull(data, onCard);
  if (parlays && teasers) return "[S]traight, [P]arlay or [T]easer?";
  if (parlays) return "[S]traight or [P]arlay?";
  if (teasers) return "[S]traight or [T]easer?";
  return "";
}

bool BetTypeAllowed(const OfflineData& data, char type) {
  if (type == 'P') return data.parlaysAllowed == "Y";
  if (type == 'T') return data.teasersAllowed == "Y";
  return type == 'S';
}

bool CardLimitReached(const OfflineData& data, char type, const ComboCounts& onCard) {
  // Every type but 'P' is judged as a teaser, so this is not to be asked about straight bets.
  return type == 'P' ? ParlaysFull(data, onCard) : TeasersFull(data, onCard);
}

bool PickCountRefused(int picks, char type) {
  int most = type == 'P' ? 10 : 4;
  return picks < 2 || picks > most;
}

bool NegativeBalance(const OfflineData& data) { return data.accountBalance < 1; }

std::vector<std::string> AmountRefusals(const OfflineData& data, double v, int largestAmount,
                                        int32_t pending, bool straight) {
  std::vector<std::string> messages;
  bool outOfBounds = v < 1 || v > largestAmount;
  if (outOfBounds) messages.emplace_back(kBadAmountMessage);
  if (straight && outOfBounds) return messages;
  double balance = data.accountBalance;
  // Money already pending counts against the balance: with 100 in the account and 80 pending, a
  // bet of 30 comes to 110 and is refused, while 20 just fits. The second test adds something only
  // if pending is below zero.
  if (static_cast<double>(pending) + v > balance || v > balance) {
    messages.emplace_back(kNotEnoughMoneyMessage);
  }
  return messages;
}

bool IsGameClosed(std::string_view gameDate, std::string_view gameTime) {
  std::string date = ClockDate();  // MM-DD-YYYY
  std::string time = ClockTime();  // HH:MM:SS
  if (date.size() < 10 || time.size() < 5) return false;
  // Turns "03-09-1997" into "970309", the year first, so that comparing the texts compares year,
  // then month, then day.
  std::string today = date.substr(date.size() - 2) + date.substr(0, 2) + date.substr(3, 2);
  if (gameDate < std::string_view(today)) return true;
  if (gameDate == std::string_view(today)) {
    std::string now = time.substr(0, 2) + time.substr(3, 2);
    // At "19:05:30" the time becomes "1905", and a game set for "1905" is already closed while
    // "1906" is still open.
    return gameTime <= std::string_view(now);
  }
  return false;
}

std::string ClosedMessage(int game) {
  return "Betting On Game #" + IntText(static_cast<int16_t>(game)) + " Has Closed";
}

bool NoBettingLine(const GameRecord& game) { return game.spread < 0 && game.total <= 0; }

GameFull PerGameLimits(const GameBetCounts& counts, int maxStraightBets) {
  GameFull full;
  if (maxStraightBets <= 0) return full;
  full.team = counts.teamBets >= maxStraightBets;
  full.overUnder = counts.overUnderBets >= maxStraightBets;
  return full;
}

std::string PickRefusal(std::string_view answer, int game, const GameRecord& record, BetMode mode,
                        const std::vector<ComboPick>& picks, GameFull full) {
  bool overUnder = answer == "O" || answer == "U";
  // The checks run from the answer itself to the line, the limit and the earlier picks, so the
  // player sees the most basic reason first.
  if (!overUnder && !IsTeamOfGame(answer, record)) return std::string(kInvalidEntryMessage);
  if (overUnder) {
    if (record.total <= 0) return std::string(kNoOverUnderMessage);
    if (full.overUnder) return std::string(kMaximumMessage);
  } else {
    if (record.spread < 0) return std::string(kNoPointSpreadMessage);
    if (full.team) return std::string(kMaximumMessage);
  }
  if (mode == BetMode::kStraight) return "";
  std::string kind = mode == BetMode::kParlay ? "Parlay!" : "Teaser!";
  for (const ComboPick& pick : picks) {
    // One game may give a combination two picks, a team and an over/under. With a team of game 5
    // already in, its over is accepted but neither of its teams is.
    if (pick.game != game) continue;
    if (overUnder && (pick.side == 'O' || pick.side == 'U')) {
      return "You've Already Bet This Game's OVER/UNDER In This " + kind;
    }
    if (!overUnder && (pick.team == record.homeTeam || pick.team == record.visitorTeam)) {
      return "You've Already Bet A Team In This Game In This " + kind;
    }
  }
  return "";
}
