/*
 * Builds the game and team records that tests put into a download packet. SampleKavel fills the
 * heading fields and leaves the teams to SetSampleTeams, which can also replace the teams of a
 * record already filled.
 */
#include "support/sample_packets.h"

#include <algorithm>

GameRecord SampleGame(int g) {
  GameRecord game;
  game.gameDate = "930912";
  game.gameTime = "1300";
  game.note = "BLANK" + std::string(25, ' ');
  // Game 3 is team 5 at team 6, so consecutive games never share a team.
  game.visitorTeam = static_cast<int16_t>(2 * g - 1);
  game.homeTeam = static_cast<int16_t>(2 * g);
  game.favoriteTeam = game.homeTeam;
  game.spread = 3.5f;
  game.total = 44;
  return game;
}

OfflineData SampleKavel(const std::string& sportName, int card,
                        const std::vector<std::string>& teams,
                        const std::vector<std::string>& codes) {
  OfflineData kavel;
  kavel.firstLine = "THE TALLYROOM";
  kavel.sportName = sportName;
  kavel.currentCard = static_cast<int16_t>(card);
  SetSampleTeams(kavel, teams, codes);
  return kavel;
}

void SetSampleTeams(OfflineData& kavel, const std::vector<std::string>& teams,
                    const std::vector<std::string>& codes) {
  kavel.teamCount = static_cast<int16_t>(teams.size());
  // The blank entry 0 lets a team's number serve as its index: two teams give three entries, the
  // second at index 2. The codes follow the same numbering, so a list of codes needs one for each
  // team.
  kavel.teamName.assign(1, "");
  kavel.teamName.insert(kavel.teamName.end(), teams.begin(), teams.end());
  kavel.teamAbbrev.assign(1, "");
  if (codes.empty()) {
    kavel.teamAbbrev.resize(teams.size() + 1);
  } else {
    kavel.teamAbbrev.insert(kavel.teamAbbrev.end(), codes.begin(), codes.end());
  }
}

std::vector<std::string> NumberedNames(const std::string& prefix, int count) {
  std::vector<std::string> names;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size; the result is then an empty list.
  names.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int k = 1; k <= count; ++k) names.push_back(prefix + std::to_string(k));
  return names;
}
