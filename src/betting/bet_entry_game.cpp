// Choosing the game: the game prompt and the checks of the chosen game.
#include <cmath>
#include <string>

#include "betting/bet_rules.h"
#include "betting/bet_session.h"
#include "data/open_picks.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/review_bets.h"
#include "views/schedule_view.h"
#include "views/team_stats.h"

namespace {

// Numbers the pick being asked for, not those held: with two picks held of four wanted it reads "3
// of 4".
std::string GamePromptPrefix(const BetSession& session) {
  if (session.mode == BetMode::kStraight) return "Straight Bet : ";
  return session.typeWord + " Bet " + std::to_string(openPicks.size() + 1) + " of " +
         std::to_string(session.picksWanted) + " : ";
}

// The game an answer chooses: 0 for none (the schedule list, "S" without a last game), -1 to
// leave.
int ChooseGame(BetSession& session) {
  int games = session.schedule.gameCount;
  std::string range = "[1-" + std::to_string(games) + "]";
  for (;;) {
    PrintLine();
    if (session.mode != BetMode::kStraight) {
      OpenPickList(session.sport, session.mode == BetMode::kTeaser);
    }
    const FieldResult field =
        AskNumber(GamePromptPrefix(session) + "Game # " + range +
                      (session.sameOffered ? " [S]ame" : "") + " [L]ist [Q]uit [Enter] = Next : ",
                  NumberFieldWidth(games), HelpTopic::kBetGame);
    const std::string& answer = field.text;
    if (field.ending == FieldEnd::kEscape) {
      if (EscLeaves(session)) return -1;
      continue;
    }
    double value = LeadingNumber(answer);
    int chosen = 0;
    // Only a whole number on the card chooses directly. On a card of 12, "2.5" or "13" matches no
    // branch and ends in the last one, as Enter does.
    if (value >= 1 && value <= games && value == std::floor(value)) {
      chosen = static_cast<int>(value);
    } else if (answer == "L") {
      ScheduleView(session.sport, false);
    } else if (answer == "Q") {
      // Unlike Esc, "Q" drops the picks without asking first.
      if (session.mode == BetMode::kParlay) ShowMessage("Parlay Bet Cancelled");
      if (session.mode == BetMode::kTeaser) ShowMessage("Teaser Bet Cancelled");
      openPicks.clear();
      return -1;
    } else if (answer == "S") {
      if (session.sameOffered && session.lastGame > 0) chosen = session.lastGame;
    } else {
      // Moves on from the last game and wraps: after game 12 of 12 comes 1, and with no last game
      // (0) it is also 1.
      chosen = session.lastGame >= games ? 1 : session.lastGame + 1;
    }
    // A choice still at 0, after the list or an "S" with no last game, asks again.
    if (chosen >= 1 && chosen <= games) {
      // Remembered before the game is checked, so that Enter after a closed game moves past it
      // instead of offering it again.
      session.lastGame = chosen;
      return chosen;
    }
  }
}

}  // namespace

BetStep GamePrompt(BetSession& session) {
  int game = ChooseGame(session);
  if (game < 0) return BetStep::kLeave;
  session.game = game;
  session.sameOffered = true;
  // Working copies: storing a straight bet updates the totals and writes both back under this game
  // number.
  session.record = ReadGame(session.schedule, game);
  session.totals = ReadGameTotals(session.gameStat, game);
  GamePanel(session.sport, game, session.record, session.totals);

  const OfflineData& data = session.sport.data;
  if (session.sport.kind.pro) {
    const FieldEnd statsEnding =
        TeamStatsDialog(session.sport, session.record.homeTeam, session.record.visitorTeam);
    // If the player keeps the picks, the dialogue goes on with this same game.
    if (statsEnding == FieldEnd::kEscape && EscLeaves(session)) return BetStep::kLeave;
  }
  if (IsGameClosed(session.record.gameDate, session.record.gameTime)) {
    ShowMessage(ClosedMessage(game));
    return BetStep::kGamePrompt;
  }
  if (NoBettingLine(session.record)) {
    ShowMessage(kNoBettingLineMessage);
    return BetStep::kGamePrompt;
  }
  // Clears the limits found for the previous game, which would otherwise hide choices in the pick
  // prompt.
  session.full = GameFull{};
  // The limit applies to straight bets, and a maximum of 0 means none. The game is refused only
  // when both kinds are full; with one full, the pick prompt still offers the other.
  if (session.mode == BetMode::kStraight && data.maxStraightBets > 0) {
    session.full = PerGameLimits(CountGameBets(session.sport, game), data.maxStraightBets);
    if (session.full.team && session.full.overUnder) {
      ShowMessage(kMaximumMessage);
      return BetStep::kGamePrompt;
    }
  }
  return BetStep::kPickPrompt;
}
