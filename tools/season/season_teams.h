// The invented teams of the sample season, in the order of the standings' divisions.
#pragma once

#include <string>
#include <vector>

#include "data/sport.h"

struct SampleTeam {
  std::string name;
  std::string abbrev;  // three letters for a pro team, empty for a college team
  bool turf = false;   // artificial turf at the team's ground (football)
};

// Teams of the sport (1 pro football .. 4 college basketball), team number k at index k - 1.
std::vector<SampleTeam> SampleTeams(Sport sport);

// Groups inside a sport, for the division and conference splits: pro football six divisions
// of five in two conferences of fifteen; pro basketball divisions 1-7, 8-13, 14-20, 21-27 with
// the first two forming the western conference; college teams in groups of eight and sixteen.
int DivisionOf(Sport sport, int team);
int ConferenceOf(Sport sport, int team);
