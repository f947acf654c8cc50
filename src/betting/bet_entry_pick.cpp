// The pick of the chosen game, the straight amount, the confirmation and the storing of the
// bet or the pick.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "betting/bet_rules.h"
#include "betting/bet_session.h"
#include "data/open_picks.h"
#include "data/payoffs.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/review_bets.h"

namespace {

// Tells PickPrompt how the amount question ended: kAccepted goes on to the confirmation, kBack
// asks for the pick again and kLeave ends the dialogue.
enum class Outcome { kAccepted, kBack, kGamePrompt, kLeave };

bool IsOverUnder(const GamePick& pick) { return pick.side != 0; }

// An answer the pick's checks accepted: "O", "U" or the number of one of the game's teams.
GamePick PickOf(const std::string& answer) {
  if (answer == "O" || answer == "U") return GamePick{answer[0], 0};
  // PickRefusal has already matched the text against the game's two team numbers, so the number
  // read here is one of them.
  return GamePick{0, static_cast<int>(LeadingNumber(answer))};
}

// Offers just what PickRefusal would let through on line and limit. A spread of 0 is still a line
// to bet on and only a negative one rules out the teams, while a total has to be above 0.
std::string ChoicesText(const BetSession& session) {
  std::string choices;
  if (!session.full.team && session.record.spread >= 0) {
    choices = "Team # [" + IntText(session.record.visitorTeam) + "] or [" +
              IntText(session.record.homeTeam) + "]";
  }
  if (session.record.total > 0 && !session.full.overUnder) {
    choices += choices.empty() ? "[O]ver or [U]nder" : ", [O]ver or [U]nder";
  }
  return choices;
}

// Steps back to the pick prompt on the empty answer, repeats on a refused amount.
Outcome StraightAmount(BetSession& session) {
  const AmountAnswer amount = AskAmount(session, "Bet : ", session.sport.data.maxStraightBet, true);
  switch (amount.ending) {
    case AmountEnd::kNone: return Outcome::kBack;
    case AmountEnd::kEscape:
    case AmountEnd::kNegativeBalance: return Outcome::kLeave;
    case AmountEnd::kAmount: break;
  }
  session.straightAmount = amount.value;
  session.straightDollars = RoundToInt32(amount.value);
  return Outcome::kAccepted;
}

// Gives the line as the bet will carry it, so the player confirms the teased figures of a teaser
// and not those of the schedule. The tease depends on picksWanted, the full size of the
// combination, and not on how many picks are in so far.
std::string LineOfPick(const BetSession& session) {
  const GameRecord& game = session.record;
  int picks = session.picksWanted;
  if (IsOverUnder(session.pick)) {
    float total = session.mode == BetMode::kTeaser
                      ? TeasedTotal(game.total, session.pick.side, picks)
                      : game.total;
    return HalfPointText(total);
  }
  int team = session.pick.team;
  if (session.mode == BetMode::kTeaser) {
    return TeasedLineText(
        TeaseLine(game.spread, game.favoriteTeam, team, game.homeTeam, game.visitorTeam, picks).x);
  }
  // Without a favourite there is no side to give the points to, so this has to come before the
  // sign is chosen.
  if (game.favoriteTeam == 0) return "Even";
  // The spread is held without a sign, as the points the favourite gives: with a spread of 7 the
  // favourite shows minus 7 and the other team plus 7.
  return (team == game.favoriteTeam ? "-" : "+") + HalfPointText(game.spread);
}

struct Payout {
  int64_t won = 0;
  int64_t lost = 0;
};

// By the rules the review grades the bet with: a whole parlay or teaser, not the one pick.
Payout PayoutOf(const BetSession& session) {
  switch (session.mode) {
    case BetMode::kParlay:
      return {ParlayWin(session.sport.data, session.comboDollars, session.picksWanted),
              session.comboDollars};
    case BetMode::kTeaser: return {TeaserWin(session.comboDollars), session.comboDollars};
    case BetMode::kStraight: break;
  }
  return {session.straightDollars, StraightLossCost(session.straightDollars)};
}

// Takes the row that is otherwise left blank under the pick, so that nothing else moves.
void PayoutLine(const BetSession& session) {
  const Payout payout = PayoutOf(session);
  auto dollars = [](int64_t amount) {
    SetColour(kLightGreen, kBlack);
    Print("$" + LongText(static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX))));
    SetColour(kCyan, kBlack);
  };
  SetColour(kCyan, kBlack);
  Print("The " + ModeWord(session.mode) + " Bet Pays ");
  dollars(payout.won);
  Print(" If It Wins, Costs ");
  dollars(payout.lost);
  PrintLine(" If It Loses.");
}

// The player's answer to "Correct?".
FieldResult Confirmation(const BetSession& session) {
  PrintLine();
  SetColour(kLightCyan, kBlack);
  Print("You Bet");
  if (session.mode == BetMode::kStraight) {
    SetColour(kBrightWhite, kBlack);
    // The whole dollars the bet is stored with, not the typed text: "2.5" is a $2 bet.
    Print(" $" + LongText(session.straightDollars));
  }
  SetColour(kLightCyan, kBlack);
  Print(" On ");
  if (session.sport.kind.pro || IsOverUnder(session.pick)) Print("The ");
  SetColour(kBrightWhite, kBlack);
  if (session.pick.side == 'O') {
    Print("OVER");
  } else if (session.pick.side == 'U') {
    Print("UNDER");
  } else {
    Print(TeamName(session.sport.data, session.pick.team));
  }
  SetColour(kCyan, kBlack);
  Print(" (");
  SetColour(kLightGreen, kBlack);
  Print(LineOfPick(session));
  SetColour(kCyan, kBlack);
  PrintLine(")");
  PayoutLine(session);
  return Ask(ModeWord(session.mode) + " Bet : Correct? [Y/N] [Enter] = No : ", 2,
             HelpTopic::kBetConfirm);
}

void StoreStraightBet(BetSession& session) {
  const double value = session.straightAmount;
  int16_t game = static_cast<int16_t>(session.game);
  // The bet is stored first and counted after: a full disk leaves both as they were.
  if (IsOverUnder(session.pick)) {
    OverUnderBetRecord bet;
    bet.playerNumber = session.sport.data.playerNumber;
    bet.game = game;
    bet.side = session.pick.side;
    bet.total = session.record.total;
    bet.amount = session.straightDollars;
    AppendOverUnderBet(session.sport, bet);
    AddOverUnderBetToTotals(session.totals, session.pick.side, value);
  } else {
    StraightBetRecord bet;
    bet.playerNumber = session.sport.data.playerNumber;
    bet.game = game;
    bet.team = static_cast<int16_t>(session.pick.team);
    // The bet keeps its own copy of the favourite and the spread, the same line the player has
    // just confirmed.
    bet.favoriteTeam = session.record.favoriteTeam;
    bet.spread = session.record.spread;
    bet.amount = session.straightDollars;
    AppendStraightBet(session.sport, bet);
    AddTeamBetToTotals(session.totals, session.record, session.pick.team, value);
  }
  // Both go back under the game number GamePrompt read them from. They are written after the
  // totals have been updated in memory, as otherwise the files would keep the old sums.
  WriteGame(session.schedule, session.game, session.record);
  WriteGameTotals(session.gameStat, session.game, session.totals);
}

// Turns the confirmed pick into the form the combination is stored in. For a teaser the line is
// teased here, once, so the points in openPicks are final and must not be teased again.
void AddPick(const BetSession& session) {
  const GameRecord& game = session.record;
  bool teaser = session.mode == BetMode::kTeaser;
  ComboPick pick;
  pick.game = static_cast<int16_t>(session.game);
  if (IsOverUnder(session.pick)) {
    pick.side = session.pick.side;
    pick.points = teaser ? TeasedTotal(game.total, pick.side, session.picksWanted) : game.total;
  } else {
    pick.team = static_cast<int16_t>(session.pick.team);
    // The star marks a team pick. PickRefusal looks for 'O' or 'U' to find an over/under already
    // taken on the game, so a team pick must carry neither.
    pick.side = '*';
    if (teaser) {
      TeasedLine line = TeaseLine(game.spread, game.favoriteTeam, pick.team, game.homeTeam,
                                  game.visitorTeam, session.picksWanted);
      // The favourite is taken from the teased line together with its points, because the two only
      // make sense as a pair.
      pick.favoriteTeam = line.favoriteTeam;
      pick.points = line.points;
    } else {
      pick.favoriteTeam = game.favoriteTeam;
      pick.points = game.spread;
    }
  }
  openPicks.push_back(pick);
}

// Picks whose game has started since they were confirmed are taken out, each with its message;
// true when there was one, and the player then chooses another game in its place.
bool DropPicksOfClosedGames(BetSession& session) {
  const size_t before = openPicks.size();
  std::erase_if(openPicks, [&session](const ComboPick& pick) {
    // Each pick's game is read from the schedule, since session.record holds only the game chosen
    // last. A game with both a team and an over/under pick loses both and shows its message twice.
    const GameRecord game = ReadGame(session.schedule, pick.game);
    if (!IsGameClosed(game.gameDate, game.gameTime)) return false;
    ShowMessage(ClosedMessage(pick.game));
    return true;
  });
  return openPicks.size() != before;
}

// The last pick is in: the save question and the storing of the whole parlay or teaser.
BetStep SaveCombo(BetSession& session) {
  bool teaser = session.mode == BetMode::kTeaser;
  PrintLine();
  OpenPickList(session.sport, teaser);
  std::string answer;
  for (;;) {
    const FieldResult field = Ask(
        session.typeWord + " Complete : Save It? [Y/N] [Enter] = No : ", 2, HelpTopic::kBetSave);
    answer = field.text;
    if (field.ending != FieldEnd::kEscape) break;
    if (EscLeaves(session)) return BetStep::kLeave;
    PrintLine();
    OpenPickList(session.sport, teaser);
  }
  if (answer == "Y" && DropPicksOfClosedGames(session)) return BetStep::kGamePrompt;
  if (answer == "Y") {
    ComboBet bet;
    bet.header.playerNumber = session.sport.data.playerNumber;
    bet.header.pickCount = static_cast<int16_t>(session.picksWanted);
    bet.header.amount = session.comboDollars;
    bet.picks = openPicks;
    AppendCombo(session.sport, teaser ? kTeaserBase : kParlayBase, bet);
    if (teaser) {
      ++session.onCard.teasers;
    } else {
      ++session.onCard.parlays;
    }
  }
  openPicks.clear();
  session.picksWanted = 0;
  return BetStep::kPlaceAnother;
}

}  // namespace

BetStep PickPrompt(BetSession& session) {
  for (;;) {
    PrintLine();
    std::string prefix = ModeWord(session.mode) + " Bet : ";
    const FieldResult field =
        AskNumber(prefix + ChoicesText(session) + " [Enter] = None : ", 4, HelpTopic::kBetPick);
    const std::string& answer = field.text;
    if (field.ending == FieldEnd::kEscape) {
      if (EscLeaves(session)) return BetStep::kLeave;
      continue;
    }
    if (answer.empty()) return BetStep::kGamePrompt;
    std::string refusal =
        PickRefusal(answer, session.game, session.record, session.mode, openPicks, session.full);
    if (!refusal.empty()) {
      ShowMessage(refusal);
      continue;
    }
    session.pick = PickOf(answer);
    if (session.mode == BetMode::kStraight) {
      Outcome amount = StraightAmount(session);
      if (amount == Outcome::kLeave) return BetStep::kLeave;
      if (amount == Outcome::kBack) continue;
    }
    const FieldResult confirmation = Confirmation(session);
    // Esc leaves even after a "Y" was typed into the field.
    if (confirmation.ending == FieldEnd::kEscape) {
      if (EscLeaves(session)) return BetStep::kLeave;
      continue;
    }
    if (confirmation.text != "Y") continue;
    // The game may have started while the player was answering.
    if (IsGameClosed(session.record.gameDate, session.record.gameTime)) {
      ShowMessage(ClosedMessage(session.game));
      return BetStep::kGamePrompt;
    }
    if (session.mode == BetMode::kStraight) {
      StoreStraightBet(session);
      return BetStep::kPlaceAnother;
    }
    AddPick(session);
    if (static_cast<int>(openPicks.size()) < session.picksWanted) return BetStep::kGamePrompt;
    return SaveCombo(session);
  }
}
