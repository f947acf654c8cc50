#include "player.h"

#include <csignal>
#include <string_view>

namespace {

constexpr int kKeyWaitSeconds = 20;
constexpr int kMostKeyWaits = 100;  // a run that asks more has lost its way

constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kEscape = "\x1b";

bool Has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The same notice can stand on the screen through several key waits, so a path already in the list
// is not added again.
void NoteKeptPackets(const std::vector<std::string>& rows, RunResult& result) {
  constexpr std::string_view kKept = "It Is Kept As ";
  for (const std::string& row : rows) {
    const size_t at = row.find(kKept);
    if (at == std::string::npos) continue;
    const std::string path = Trimmed(row.substr(at + kKept.size()));
    bool known = false;
    for (const std::string& kept : result.keptPackets) known = known || kept == path;
    if (!known) result.keptPackets.push_back(path);
  }
}

// The message rows above the key prompt, as one line.
std::string MessageAbove(const std::vector<std::string>& rows, size_t promptRow) {
  std::string message;
  // At most four rows are looked at: a prompt on row 24 takes rows 20 to 23, one on row 2 takes
  // rows 0 and 1. The test keeps the unsigned subtraction from wrapping below zero.
  for (size_t r = promptRow >= 4 ? promptRow - 4 : 0; r < promptRow; ++r) {
    const std::string text = Trimmed(rows[r]);
    if (text.empty()) continue;
    message += (message.empty() ? "" : " / ") + text;
  }
  return message;
}

size_t RowShowing(const std::vector<std::string>& rows, std::string_view text) {
  for (size_t r = 0; r < rows.size(); ++r) {
    if (Has(rows[r], text)) return r;
  }
  return rows.size();
}

// What the question's field holds: the text after its last colon.
std::string FieldText(const std::string& prompt) {
  const size_t colon = prompt.rfind(':');
  if (colon == std::string::npos) return {};
  const std::string text = Trimmed(prompt.substr(colon + 1));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Types the answer and Enter. Where the field already holds the start of the answer (a screen
// write failed and the program drew the question again, leaving out the keys typed after it)
// only the rest goes; anything else in the field was never typed for this question.
bool Answer(TerminalSession& session, const std::string& prompt, const std::string& answer,
            RunResult& result) {
  const std::string held = FieldText(prompt);
  if (!answer.starts_with(held)) {
    result.problem = "a question whose field holds what was not typed for it: " + Trimmed(prompt);
    return false;
  }
  session.Send(answer.substr(held.size()) + "\r");
  return true;
}

// Whether the confirmation above the prompt names the bet's amount ("You Bet $44 On ...").
bool ShowsBet(const std::vector<std::string>& rows, const StraightBet& bet) {
  const std::string said = "You Bet $" + std::to_string(bet.amount) + " ";
  for (const std::string& row : rows) {
    if (Has(row, said)) return true;
  }
  return false;
}

}  // namespace

RunResult PlayRun(TerminalSession& session, const RunPlan& plan) {
  RunResult result;
  size_t next = 0;  // the bet being placed
  bool confirmationSeen = false;
  for (int waits = 0;; ++waits) {
    if (!session.WaitForKeyWait(kKeyWaitSeconds)) break;
    const std::vector<std::string> rows = session.Rows();
    NoteKeptPackets(rows, result);
    if (waits >= kMostKeyWaits) {
      result.problem = "more key waits than a run has";
      break;
    }
    const std::string prompt = session.CursorRow();
    const bool betsLeft = next < plan.bets.size();
    const StraightBet bet = betsLeft ? plan.bets[next] : StraightBet{};
    if (Has(prompt, "Press [Any Key] To Continue")) {
      result.messages.push_back(MessageAbove(rows, RowShowing(rows, "Press [Any Key]")));
      session.Send(" ");
    } else if (Has(prompt, "Bet : [S]traight, [P]arlay or [T]easer?")) {
      if (!Answer(session, prompt, betsLeft ? "S" : "", result)) break;
    } else if (Has(prompt, "Straight Bet : Game #") && betsLeft) {
      if (!Answer(session, prompt, std::to_string(bet.game), result)) break;
    } else if (Has(prompt, "View Stats? [Y/N]")) {
      if (!Answer(session, prompt, "", result)) break;
    } else if (Has(prompt, "Straight Bet : Team #") && betsLeft) {
      if (!Answer(session, prompt, std::to_string(bet.team), result)) break;
    } else if (Has(prompt, "Bet : Amount $") && betsLeft) {
      if (!Answer(session, prompt, std::to_string(bet.amount), result)) break;
    } else if (Has(prompt, "Straight Bet : Correct? [Y/N]") && betsLeft) {
      if (!ShowsBet(rows, bet)) {
        // A question that never appeared took the keys typed for the one still shown.
        result.problem = "the confirmation shows another bet than the one typed: " +
                         MessageAbove(rows, RowShowing(rows, "Correct? [Y/N]") + 1);
        break;
      }
      if (!confirmationSeen && plan.atConfirmation) plan.atConfirmation(session);
      confirmationSeen = true;
      if (!Answer(session, prompt, "Y", result)) break;
      result.answered.push_back(next);
    } else if (Has(prompt, "Place Another Straight Bet?") && betsLeft) {
      result.acknowledged.push_back(next);
      if (plan.killAtPlaceAnother) {
        session.Kill();
        break;
      }
      ++next;
      if (!Answer(session, prompt, next < plan.bets.size() ? "Y" : "N", result)) break;
    } else if (Has(prompt, "Place Another Straight Bet?") && next > 0 &&
               !FieldText(prompt).empty()) {
      // Drawn again after the last "N" was typed: its Enter has yet to come.
      if (!Answer(session, prompt, "N", result)) break;
    } else if (Has(session.ScreenText(), "ESC To Quit")) {
      if (betsLeft) {
        session.Send(std::string(kDown) + std::string(kDown) + std::string(kDown) + "\r");
      } else {
        session.Send(kEscape);
      }
    } else if (Has(prompt, "To The BBS To Enter Your Bets") || Has(prompt, "No Bets Made")) {
      // The last screen: the program may still be giving back the terminal (a read of what
      // was typed ahead looks like a key wait); it must end by itself, or fail below.
      break;
    } else {
      result.problem = "a key wait at an unknown question: " + Trimmed(prompt);
      break;
    }
  }
  if (session.TimedOut()) result.problem = "no key wait and no end within the time";
  if (!session.Ended()) {
    if (result.problem.empty() && !session.WaitForEnd(kKeyWaitSeconds)) {
      result.problem = "the program did not end";
    }
    session.Kill();
  }
  NoteKeptPackets(session.Rows(), result);
  result.finalScreen = session.ScreenText();
  result.killed = session.KilledBySignal(SIGKILL);
  result.exitCode = session.ExitCode();
  return result;
}
