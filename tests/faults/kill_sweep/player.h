// A player at the real program: answers each key wait by what the screen asks, placing the
// straight bets of a plan, and ends the run with Escape at the menu once they are placed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "terminal_session.h"

struct StraightBet {
  int card = 0;
  int game = 0;
  int team = 0;
  int amount = 0;
};

struct RunPlan {
  std::vector<StraightBet> bets;
  // At the first confirmation question, before its "Y" is typed.
  std::function<void(TerminalSession&)> atConfirmation;
  // The program is killed once the first bet's place-another question is on the screen.
  bool killAtPlaceAnother = false;
};

struct RunResult {
  std::vector<size_t> answered;          // bets of the plan whose "Y" was typed
  std::vector<size_t> acknowledged;      // bets whose place-another question followed
  std::vector<std::string> keptPackets;  // paths after "It Is Kept As"
  std::vector<std::string> messages;     // what stood above each "Press [Any Key]"
  std::string finalScreen;               // the screen the run ended on
  std::string problem;                   // empty when the run went its way to its end
  bool killed = false;                   // ended by SIGKILL
  int exitCode = -1;
};

RunResult PlayRun(TerminalSession& session, const RunPlan& plan);
