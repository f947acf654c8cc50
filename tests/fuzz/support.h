// What every fuzz target shares: a headless console, a work directory of its own, and a run
// state that points at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/failure.h"

// Resets the console, empties the work directory and points runState at it (card 7), with an
// offline data record of the given sport (pro or college) and 40 named teams.
void FuzzSetUp(bool proSport);
std::string FuzzWorkDir();
void WriteFuzzFile(std::string_view name, std::string_view bytes);
// Queues keys that page forward through any list and then leave it.
void QueueBrowsingKeys();

// Runs one step of the program; the ways the program ends are normal outcomes here.
template <class Step>
void RunGuarded(Step step) {
  try {
    step();
  } catch (const ProgramEnded&) {
  } catch (const ProgramFailure&) {
  }
}
