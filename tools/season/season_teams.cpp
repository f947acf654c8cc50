/*
 * Builds the team lists of the four sports from fixed tables, with no random input, so a team
 * keeps its name and ground from run to run. A team's number is its table position plus one, and
 * DivisionOf and ConferenceOf work from that number alone. Reordering a table therefore moves
 * teams between divisions, and a changed count needs the group arithmetic changed with it.
 */
#include "season_teams.h"

#include "data/sport.h"

namespace {

struct ProTeamText {
  const char* city;
  const char* nickname;
  const char* abbrev;
};

// Six divisions of five, in the standings' order.
const ProTeamText kProFootballTeams[30] = {
    {"Port Alder", "Foxhounds", "PAF"},  {"Ironvale", "Smelters", "IRV"},
    {"Kestrel Bay", "Gulls", "KBG"},     {"Marrowick", "Stags", "MAR"},
    {"Red Mesa", "Drovers", "RMD"},      {"Lowmoor", "Badgers", "LOW"},
    {"Duncastle", "Wardens", "DUN"},     {"Grayhaven", "Ospreys", "GRH"},
    {"Norrick", "Millers", "NOR"},       {"Ellisport", "Tugboats", "ELL"},
    {"Thornfield", "Harriers", "THF"},   {"Wexmouth", "Mariners", "WEX"},
    {"Brindale", "Bulldozers", "BRI"},   {"Copperton", "Miners", "COP"},
    {"Fallbrook", "Woodcocks", "FAL"},   {"Harwick", "Thunderhawks", "HAR"},
    {"Jadeport", "Corsairs", "JAD"},     {"Quillan", "Kodiaks", "QUI"},
    {"Saltmarsh", "Herons", "SAL"},      {"Vantor City", "Comets", "VAN"},
    {"Oakhollow", "Lumberjacks", "OAK"}, {"Pellham", "Stokers", "PEL"},
    {"Rusk Valley", "Rattlers", "RUS"},  {"Tamberlin", "Sentinels", "TAM"},
    {"Umberton", "Ironclads", "UMB"},    {"Westerly", "Gales", "WES"},
    {"Yarrowfield", "Stallions", "YAR"}, {"Zephyr Point", "Lanterns", "ZEP"},
    {"Bellcaster", "Boatmen", "BEL"},    {"Cindergate", "Forgers", "CIN"},
};

// Divisions of seven, six, seven and seven.
const ProTeamText kProBasketballTeams[27] = {
    {"Surfside", "Breakers", "SUR"},      {"Highcrest", "Condors", "HIG"},
    {"Amber Coast", "Sunbirds", "AMB"},   {"Pinewater", "Otters", "PIN"},
    {"Redrock", "Scorpions", "RED"},      {"Glasston", "Prisms", "GLA"},
    {"Silverlake", "Sprites", "SIL"},     {"Prairie City", "Twisters", "PRA"},
    {"Dustbowl", "Jackrabbits", "DUS"},   {"Cobalt Springs", "Rapids", "COB"},
    {"Mesa Alta", "Roadrunners", "MES"},  {"Granger", "Threshers", "GRA"},
    {"Hollis", "Nighthawks", "HOL"},      {"Lakemont", "Icebreakers", "LAK"},
    {"Steelbridge", "Riveters", "STE"},   {"Orchard Hill", "Pippins", "ORC"},
    {"Kettering Falls", "Flyers", "KET"}, {"Brassfield", "Bandleaders", "BRA"},
    {"Fenwick", "Foundrymen", "FEN"},     {"Millbrook", "Mavens", "MIL"},
    {"Harbortown", "Clippermen", "HBT"},  {"Quarry Point", "Masons", "QPT"},
    {"Northgate", "Wayfarers", "NGT"},    {"Bayridge", "Lobstermen", "BAY"},
    {"Calderwood", "Archers", "CAL"},     {"Easton Heights", "Aeros", "EAS"},
    {"Shipley", "Anchors", "SHI"},
};

// College football takes the first 40 places and college basketball the whole 48, so teams 1 to 40
// carry the same names in both sports.
const char* const kCollegePlaces[48] = {
    "Alderbrook",  "Birchmont",  "Carrow",     "Deepwater",  "Elmsford",  "Farrowdale",
    "Glenbury",    "Hartsgrove", "Inglemoor",  "Juniper",    "Kingsmere", "Lindell",
    "Marlow Bend", "Netherby",   "Oxcombe",    "Pemberly",   "Quenby",    "Rushmere",
    "Sable Ridge", "Tarrant",    "Upcott",     "Vellmar",    "Whitcombe", "Yelverton",
    "Ashcombe",    "Bramwell",   "Coldharbor", "Dunmore",    "Evenwood",  "Foxley",
    "Greystoke",   "Hallowmere", "Ivybridge",  "Kelvedon",   "Longmarsh", "Moorcroft",
    "Northolt",    "Oldcastle",  "Penrick",    "Ravensholm", "Stanwick",  "Thistledown",
    "Underhill",   "Wrenfield",  "Amberley",   "Brackwater", "Crestholm", "Draycott",
};

const char* const kCollegeKinds[6] = {"State", "Tech", "College", "A&M", "U", "Poly"};

// The count must not exceed the length of the table passed in, as the pointer carries no size.
std::vector<SampleTeam> ProTeams(const ProTeamText* texts, int count, bool football) {
  std::vector<SampleTeam> teams;
  for (int i = 0; i < count; ++i) {
    SampleTeam team;
    team.name = std::string(texts[i].city) + " " + texts[i].nickname;
    team.abbrev = texts[i].abbrev;
    // Football teams 2, 5, 8 and so on get turf, ten of the thirty; basketball teams keep false.
    team.turf = football && i % 3 == 1;
    teams.push_back(team);
  }
  return teams;
}

std::vector<SampleTeam> CollegeTeams(int count, bool football) {
  std::vector<SampleTeam> teams;
  for (int i = 0; i < count; ++i) {
    SampleTeam team;
    // Stepping by 5 through six kinds visits each once before repeating, as 5 and 6 share no
    // factor: the indexes run 2, 1, 0, 5, 4, 3, giving Alderbrook College, Birchmont Tech, Carrow
    // State. The abbreviation stays empty.
    team.name = std::string(kCollegePlaces[i]) + " " + kCollegeKinds[(i * 5 + 2) % 6];
    team.turf = football && i % 4 == 3;
    teams.push_back(team);
  }
  return teams;
}

}  // namespace

std::vector<SampleTeam> SampleTeams(Sport sport) {
  switch (sport) {
    case Sport::kProFootball: return ProTeams(kProFootballTeams, 30, true);
    case Sport::kCollegeFootball: return CollegeTeams(40, true);
    case Sport::kProBasketball: return ProTeams(kProBasketballTeams, 27, false);
    // Any value not named above also gets the college basketball list.
    default: return CollegeTeams(48, false);
  }
}

// Divisions count from 0 while teams count from 1, hence the team - 1: pro football team 5 gives 4
// / 5 = 0 and team 6 gives 1. Pro basketball needs explicit bounds because its second division has
// six teams, not seven.
int DivisionOf(Sport sport, int team) {
  if (sport == Sport::kProFootball) return (team - 1) / 5;
  if (sport == Sport::kProBasketball) return team <= 7 ? 0 : team <= 13 ? 1 : team <= 20 ? 2 : 3;
  return (team - 1) / 8;
}

// The bounds fall on division ends, so a division never straddles two conferences: pro football
// team 15 closes division 2 and conference 0. With 40 college football teams the third conference
// holds just one division, teams 33 to 40.
int ConferenceOf(Sport sport, int team) {
  if (sport == Sport::kProFootball) return (team - 1) / 15;
  if (sport == Sport::kProBasketball) return team <= 13 ? 0 : 1;
  return (team - 1) / 16;
}
