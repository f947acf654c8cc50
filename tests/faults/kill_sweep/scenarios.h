// The runs that the fault sweeps put their faults into, each from an installation made ready
// for it (a template), and the bets each must keep.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "installation.h"
#include "player.h"

enum class Template {
  kFresh,                // the download packet only
  kInterrupted,          // a run killed at the bet's place-another question
  kInterruptedNewCard,   // the same, the download packet of the next card since
  kInterruptedPlanted,   // the same, the packet holding members named like the program's files
  kDelivered,            // a run that placed the bet and delivered it
  kInterruptedLeftovers  // interrupted, with staging and set-aside folders of bets never placed
};

struct Scenario {
  char letter;
  const char* title;
  Template from;
  // Where the faulted run's calls are counted from: the first bet's confirmation (strace
  // attaches there) or the start (the program is started by strace).
  bool fromConfirmation;
  std::vector<StraightBet> earlier;  // confirmed by the run that made the template
  std::vector<StraightBet> faultedRunBets;
  StraightBet afterwards;  // placed by the clean run after the fault
};

const std::vector<Scenario>& AllScenarios();

// The templates every scenario starts from, made under root; false when one cannot be made.
bool MakeTemplates(const std::string& binDir, const std::string& root,
                   std::map<Template, Installation>& made);
