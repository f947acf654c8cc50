/*
 * Holds the wording of the help window and puts it together by topic. HelpLines starts with a line
 * built from HelpKeys, then appends the topic's own lines and the shared blocks that apply to it;
 * HelpTitle supplies the window's heading. The shared blocks are vectors filled when the program
 * starts, so HelpLines must not be called from the initializer of a global in another source file,
 * which may run first. The texts restate rules that other code enforces, so a change of a rule
 * there needs a change of wording here.
 */
#include "console/help_texts.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// more must be a different vector from lines: inserting a vector's own range into itself is not
// allowed.
void Append(Lines& lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// Has no blank line in front, unlike kBetRules and kMouse, because it continues the topic's own
// lines directly. The keys are those EditField handles; its control-key equivalents, such as
// Ctrl-S for Left, are left out here.
const Lines kFieldKeys = {
    "Type the answer and press Enter; letters count in upper case, and",
    "[Enter] = ... says what Enter alone means. Backspace, Left, Right,",
    "Home, End, Insert and Delete edit what was typed.",
};

// The empty first string sets the rules apart from the lines before them. The pick ranges repeat
// the 10 and 4 of ComboSetUp and must change with them. By the payoffs stated here, a straight bet
// of $100 wins $100, loses $110 and costs $10 on a tie; a teaser of $100 wins 100 x 0.833 = 83.3,
// cut down to $83.
const Lines kBetRules = {
    "",
    "What can refuse a bet:",
    "- the amount: from $1 to the largest amount the question shows;",
    "- the money: no more than \"You Have $... To Play With\", which is",
    "  the balance less the open bets; a balance below $1 takes none;",
    "- a game that has started by the computer's clock is closed;",
    "- a game without a spread takes no team bet, one without a total",
    "  no over/under bet;",
    "- the board's limits: straight bets per game (team and over/under",
    "  counted apart), parlays and teasers per card, and whether it",
    "  offers parlays and teasers at all;",
    "- in a parlay or teaser: the same game's two teams, or its over",
    "  and its under, never stand together.",
    "Allow Bets If Line Has Changed and its Tolerance on the menu go",
    "to the board with the packet: they tell it whether to take a bet",
    "whose line has moved since the download, and by how many points.",
    "",
    "How a bet pays, once the board has graded it:",
    "- straight or over/under: a win pays the amount; a loss costs the",
    "  amount and 10 % more (the vig), a tie costs the 10 %;",
    "- parlay (2 to 10 picks, one amount): every pick must win; it",
    "  pays the amount times the odds of its number of picks, in the",
    "  table shown when it is set up; a loss or a tie costs the amount;",
    "- teaser (2 to 4 picks): every line moves 3, 6 or 9 points your",
    "  way; it pays 5 for 6 (amount x 0.833); ties lose.",
    "Wins are cut down to whole dollars. The line over \"Correct?\"",
    "names what the bet pays and what it costs.",
};

// Takes the place of kFieldKeys in Bet where the question is answered with Y or N, so that the
// player is not told about editing a longer answer.
const Lines kYesNo = {
    "Type Y or N and press Enter; [Enter] = ... says what Enter alone",
    "means.",
};

// Appended last, after its own blank line, to the topics of the menu, the lists and the review.
const Lines kMouse = {
    "",
    "Where the terminal reports the mouse, a click on a menu line, on",
    "a choice of a page question or on Y or N of a question acts as",
    "its key, and the wheel pages. Hold Shift to select text with the",
    "terminal's own selection.",
};

// The question's own lines, how its field is edited, then the rules every bet goes by.
Lines Bet(const Lines& question, const Lines& answering) {
  // Works on a copy of the question's lines, so the shared blocks stay unchanged for the next
  // call. The 27 lines of kBetRules alone exceed the 17 rows of the window, so every topic built
  // here scrolls; the question's own lines come first to be visible without scrolling.
  Lines lines = question;
  Append(lines, answering);
  Append(lines, kBetRules);
  return lines;
}

}  // namespace

// The views point at string literals and stay valid for the whole run. The switch has no default,
// which lets a compiler warn when a new topic is not handled.
std::string_view HelpTitle(HelpTopic topic) {
  switch (topic) {
    case HelpTopic::kAnyKey: return "Press Any Key";
    case HelpTopic::kMenu: return "The Menu";
    case HelpTopic::kSchedule: return "The Schedule";
    case HelpTopic::kStandings: return "The Standings";
    case HelpTopic::kTeamStats: return "Team Statistics";
    case HelpTopic::kReview: return "The Review Of Your Bets";
    case HelpTopic::kBetType: return "Bet : The Kind Of Bet";
    case HelpTopic::kBetGame: return "Bet : The Game";
    case HelpTopic::kBetPick: return "Bet : The Pick";
    case HelpTopic::kBetCount: return "Bet : How Many Picks";
    case HelpTopic::kBetAmount: return "Bet : The Amount";
    case HelpTopic::kBetConfirm: return "Bet : Correct?";
    case HelpTopic::kBetSave: return "Bet : Save It?";
    case HelpTopic::kBetCancel: return "Bet : Cancel?";
    case HelpTopic::kBetAnother: return "Bet : Place Another?";
    case HelpTopic::kFirstStart: return "The First Start";
  }
  // Reached only by a value that is none of the topics listed above.
  return "Help";
}

// The result is put in the middle of a sentence by HelpLines, which adds "Keys here: " and the
// full stop; the strings therefore start in lower case where they start with a word and end
// without punctuation.
std::string_view HelpKeys(HelpTopic topic) {
  switch (topic) {
    case HelpTopic::kAnyKey: return "any key";
    case HelpTopic::kMenu: return "Up, Down, Enter, Escape";
    case HelpTopic::kSchedule:
    case HelpTopic::kStandings: return "N, P, Q, Escape, Enter";
    case HelpTopic::kTeamStats: return "Y, N, G, S, T, Enter, Escape";
    case HelpTopic::kReview: return "Y, N, Enter, any key";
    case HelpTopic::kBetType: return "S, P, T, Enter";
    case HelpTopic::kBetGame: return "a number, S, L, Q, Enter, Escape";
    case HelpTopic::kBetPick: return "a team's number, O, U, Enter, Escape";
    case HelpTopic::kBetCount: return "a number, Enter";
    case HelpTopic::kBetAmount: return "a number, Enter, Escape";
    case HelpTopic::kBetConfirm:
    case HelpTopic::kBetSave:
    case HelpTopic::kBetCancel: return "Y, N, Enter, Escape";
    case HelpTopic::kBetAnother: return "Y, N, Enter";
    case HelpTopic::kFirstStart: return "a folder, Enter";
  }
  return "";
}

// Builds a new vector on each call, which the caller owns. Lines are broken by hand, because the
// window does not wrap them and cuts what goes beyond 66 characters.
std::vector<std::string> HelpLines(HelpTopic topic) {
  // Every topic gets these two lines, the second a blank one. For kBetCount the first reads "Keys
  // here: a number, Enter."
  Lines lines = {"Keys here: " + std::string(HelpKeys(topic)) + ".", ""};
  switch (topic) {
    case HelpTopic::kAnyKey:
      // Describes the help window itself, so it has to agree with the keys ShowHelp accepts and
      // with the hint DrawPage writes in the frame.
      Append(lines, {"The program waits for a key before it goes on: any key does.",
                     "F1 shows the help of the screen or question in front of you, and",
                     "Escape or F1 closes it; Up, Down, PgUp and PgDn scroll it."});
      break;
    case HelpTopic::kMenu:
      // With the two opening lines and the five of kMouse this makes 2 + 12 + 5 = 19 lines, two
      // more than the window shows, so the end of the mouse text is reached by scrolling.
      Append(lines, {"Up and Down move the marker (past the last line to the first).",
                     "Enter acts on the marked line:",
                     "- Switch To Next Available Sport: the next sport with a packet;",
                     "- Allow Bets If Line Has Changed: switches between Y and N;",
                     "- Tolerance If Line Has Changed: the next step, 1/2 to 7 points;",
                     "- Bet ... Games For Card #...: the bet dialogue;",
                     "- View ... Schedule & Spreads, View ... Standings: the lists;",
                     "- Review Your ... Bets: every bet on file with its money;",
                     "- Print Current ... Card: prints the card.",
                     "Escape ends the run: the new bets of each sport are packed into",
                     "its upload packet (WGR_PFB.UP ...) in the upload folder, and the",
                     "last screen says what to upload to the board."});
      Append(lines, kMouse);
      break;
    case HelpTopic::kSchedule:
    case HelpTopic::kStandings:
      // One text serves both lists, so it must stay true of each. In the example a win by 12 beats
      // 11 1/2 and a win by 11 does not; a half-point line cannot tie, while a favourite at -3
      // that wins by exactly 3 does.
      Append(lines, {"N or Enter shows the next page, P the one before, Q or Escape",
                     "ends the list (\"Press [Any Key] To Continue\", then the menu).",
                     "Each game has two rows, the visitor first and the home team",
                     "second (at). The favourite's row shows the spread with a minus",
                     "(-11 1/2: it must win by 12 or more), the other row the game's",
                     "over/under total. Even means no favourite; a result exactly on a",
                     "whole-number line is a tie."});
      Append(lines, kMouse);
      break;
    case HelpTopic::kTeamStats:
      Append(lines, {"View Stats? Y offers the two teams' statistics before the pick;",
                     "N or Enter goes straight to the pick. Then G shows the game logs,",
                     "S the series between the teams, T the totals; Enter alone goes",
                     "on to the pick. Escape leaves the bet dialogue."});
      break;
    case HelpTopic::kReview:
      // The costs under Net repeat the payoffs in kBetRules, which this topic does not append; the
      // two wordings have to be changed together.
      Append(lines, {"Every bet on file on this card, 14 straight bets a screen. More?",
                     "Y or Enter shows the next screen, N skips the rest of them; each",
                     "parlay or teaser waits for a key. The columns:",
                     "- Gm: the game; Amount: the amount bet;",
                     "- Team(s)-Over/Under: the pick; Line: the line it was placed at",
                     "  (- gives the points, + takes them, or the total);",
                     "- W/L/T: won, lost or tied; n/a while the board has not graded",
                     "  it (every bet of this run);",
                     "- Net: what it won (+) or cost (-). A straight loss costs the",
                     "  amount and 10 %, a tie the 10 %; a parlay or teaser lost or",
                     "  tied costs its amount.",
                     "The totals: Won, Lost and Net = Won - Lost, per kind and for all."});
      Append(lines, kMouse);
      break;
    case HelpTopic::kBetType:
      // The letters are those kept in the session's betType. 2 + 3 + 3 + 27 lines make 35, about
      // two windows full.
      Append(lines, Bet({"S a straight bet (one pick, its own amount), P a parlay, T a",
                         "teaser; only the kinds the board offers on this card are named.",
                         "Enter alone goes back to the menu."},
                        kFieldKeys));
      break;
    case HelpTopic::kBetGame:
      // The question Escape asks first is the one of EscLeaves, explained under kBetCancel; it
      // comes only when picks of a parlay or teaser are already confirmed.
      Append(lines, Bet({"The game's number; Enter the next game, S the same one again, L",
                         "the schedule, Q back to the menu (an unfinished parlay or teaser",
                         "is dropped). Escape leaves too; with parlay or teaser picks made",
                         "it asks first. The game panel shows its lines and bets so far."},
                        kFieldKeys));
      break;
    case HelpTopic::kBetPick:
      // The answers correspond to GamePick: O and U are kept as its side, a team's number as its
      // team with side 0.
      Append(lines, Bet({"A team's number bets it against the spread; O the over, U the",
                         "under of the game's total. Enter alone chooses another game;",
                         "Escape leaves the dialogue."},
                        kFieldKeys));
      break;
    case HelpTopic::kBetCount:
      // Matches ComboSetUp, which leaves the dialogue when PickCountRefused turns the number down
      // instead of asking again.
      Append(lines, Bet({"How many picks the parlay (2 to 10) or teaser (2 to 4) has; any",
                         "other answer goes back to the menu."},
                        kFieldKeys));
      break;
    case HelpTopic::kBetAmount:
      // A straight bet typed as 2.5 is stored as $2, although the game totals add the amount as
      // typed.
      Append(lines, Bet({"The amount in dollars, up to the largest one shown; a fraction",
                         "is rounded to whole dollars when the bet is stored. Enter alone",
                         "goes back a step."},
                        kFieldKeys));
      break;
    case HelpTopic::kBetConfirm:
      Append(lines, Bet({"Y stores a straight bet at once, at the line shown, or adds the",
                         "pick to the parlay or teaser; N or Enter goes back to the pick.",
                         "Escape leaves the dialogue."},
                        kYesNo));
      break;
    case HelpTopic::kBetSave:
      Append(lines, Bet({"Y stores the parlay or teaser with all its picks; N or Enter",
                         "drops it. Escape leaves the dialogue, asking first."},
                        kYesNo));
      break;
    case HelpTopic::kBetCancel:
      // Built without Bet, since no bet is being judged here: the short text fits the window
      // without the rules. It mirrors EscLeaves, where Escape and Enter both keep the combination.
      Append(lines,
             {"Only Y cancels the parlay or teaser and goes back to the menu;",
              "N, Enter or Escape keep the picks and ask again the question", "that Escape left."});
      break;
    case HelpTopic::kBetAnother:
      Append(lines,
             {"Enter or Y places another bet of the same kind; N goes back to", "the menu."});
      break;
    case HelpTopic::kFirstStart:
      // Appends kFieldKeys directly, without Bet, because the answers are folders and the betting
      // rules have no place here.
      Append(lines, {"Type the folder in which the board's download packets are looked",
                     "for, then the folder into which the upload packets go, each up",
                     "to 255 characters, ended with Enter. A leading ~ stands for your",
                     "home folder; another relative path is taken from the folder the",
                     "program was started in. Both folders must exist. The answers are",
                     "kept in KAVEL.CFG; delete it to be asked again."});
      Append(lines, kFieldKeys);
      break;
  }
  return lines;
}
