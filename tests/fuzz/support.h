// What every fuzz target shares: a headless console, a work directory of its own, and a sport
// loaded from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/loaded_sport.h"
#include "services/failure.h"

// Resets the console and the run state and empties the work directory; the sport of card 7 in
// it has an offline data record of the given sport (pro or college) and 40 named teams.
LoadedSport FuzzSetUp(bool proSport);
std::string FuzzWorkDir();
void WriteFuzzFile(std::string_view name, std::string_view bytes);
// Queues keys that page forward through any list and then leave it.
void QueueBrowsingKeys();

// Runs one step of the program; the ways the program ends are normal outcomes here.
template <class Step>
void RunGuarded(Step step) {
  try {
    step();
  } catch (const RunEnds&) {
  }
}
