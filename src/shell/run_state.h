// The state of one run: made where the run starts (RunProgram) and handed to the shell's
// functions that need it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/loaded_sport.h"
#include "data/sport.h"

// What the run knows of one sport.
struct SportSlot {
  std::string workDir;
  std::string title;
  std::string downloadPacketName;
  std::string uploadPacketName;
  bool available = false;  // its download packet came and was unpacked
  // What the run knows of the sport from its last load, so that its bets are packed even when
  // its data cannot be read again: the card (0 while never loaded) and the sport's name.
  int16_t knownCard = 0;
  std::string knownSportName;
  // The journal of the sport's bets was begun at its first load in this run; its first state
  // is still to be written, before the sport's first bet is stored.
  bool betsBegun = false;
  bool journalOwed = false;
  // The name in the upload directory that the sport's packet reached last, and the one the
  // start's recovery delivered to (empty when none).
  std::string deliveredName;
  std::string deliveredAtStart;
};

struct RunState {
  std::string programDir;  // KAVEL.CFG and the work directories (see ProgramFolder)
  // The folder of a demo run (shell/demo.h), which is its program folder; empty otherwise.
  std::string demoFolder;
  std::string downloadDir;
  std::string uploadDir;
  std::array<SportSlot, kSportCount> sports;
  Sport currentSport = Sport::kProFootball;  // the one loaded once the packets are unpacked
  LoadedSport sport;  // the sport whose data is loaded, the one the menu works on
  bool allowLineChange = true;
  float lineTolerance = 7.0f;
  int16_t menuChoice = 0;
};

inline SportSlot& SlotOf(RunState& run, Sport sport) { return run.sports[SportIndex(sport)]; }
inline const SportSlot& SlotOf(const RunState& run, Sport sport) {
  return run.sports[SportIndex(sport)];
}

// "Y" or "N", as the files of the board write a yes or no.
inline std::string YesNoText(bool yes) { return yes ? "Y" : "N"; }

// Fills the fixed table of the four sports (titles, work directories, packet names) from
// run.programDir.
void FillSportTable(RunState& run);
