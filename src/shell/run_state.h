// The state of one run, owned by the program shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/loaded_sport.h"

constexpr int kSportCount = 4;

// Sport indexes, in the order every per-sport loop uses.
constexpr int kProFootball = 1;
constexpr int kCollegeFootball = 2;
constexpr int kProBasketball = 3;
constexpr int kCollegeBasketball = 4;

struct RunState {
  std::string programDir;  // KAVEL.CFG and the work directories (see ProgramFolder)
  // The folder of a demo run (shell/demo.h), which is its program folder; empty otherwise.
  std::string demoFolder;
  std::string downloadDir;
  std::string uploadDir;
  // Indexed by sport 1..4; entry 0 is unused.
  std::string sportWorkDir[kSportCount + 1];
  std::string sportTitle[kSportCount + 1];
  std::string downloadPacketName[kSportCount + 1];
  std::string uploadPacketName[kSportCount + 1];
  int16_t sportAvailable[kSportCount + 1] = {0, 0, 0, 0, 0};
  int16_t currentSport = 0;
  LoadedSport sport;  // the sport whose data is loaded, the one the menu works on
  std::string allowLineChange = "Y";
  float lineTolerance = 7.0f;
  int16_t menuChoice = 0;

  // What the run knows of each sport from its last load, so that its bets are packed even when
  // its data cannot be read again: the card (0 while never loaded) and the sport's name.
  int16_t knownCard[kSportCount + 1] = {0, 0, 0, 0, 0};
  std::string knownSportName[kSportCount + 1];
  // The journal of the sport's bets was begun at its first load in this run; its first state
  // is still to be written, before the sport's first bet is stored.
  bool betsBegun[kSportCount + 1] = {false, false, false, false, false};
  bool journalOwed[kSportCount + 1] = {false, false, false, false, false};
  // The name in the upload directory that the sport's packet reached last, and the one the
  // start's recovery delivered to (empty when none).
  std::string deliveredName[kSportCount + 1];
  std::string deliveredAtStart[kSportCount + 1];
};

extern RunState runState;

// Fills the fixed table of the four sports (titles, work directories, packet names) from
// runState.programDir.
void FillSportTable();
