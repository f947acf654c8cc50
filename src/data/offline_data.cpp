#include "data/offline_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/loaded_sport.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/text_files.h"
#include "services/text_forms.h"

namespace {

template <typename Int>
Int RoundToRange(double value) {
  const double rounded = std::nearbyint(value);  // the default rounding sends halves to even
  if (std::isnan(rounded)) return 0;
  if (rounded <= static_cast<double>(std::numeric_limits<Int>::min()))
    return std::numeric_limits<Int>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<Int>::max()))
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}

// The lines of the file in order; running out of lines is reading past the end of the file.
struct LineReader {
  const std::vector<std::string>& lines;
  size_t next = 0;
  const std::string& Next() {
    if (next >= lines.size()) Fail(kFailPastEndOfFile);
    return lines[next++];
  }
  int16_t NextInt16() { return RoundToInt16(LeadingNumber(Next())); }
  int32_t NextInt32() { return RoundToInt32(LeadingNumber(Next())); }
};

// Fills the record from the lines; false when a parlay odds value is not above 0.
bool ReadOfflineLines(const std::vector<std::string>& lines, OfflineData& data) {
  LineReader in{lines};
  data.firstLine = UpperCase(in.Next());
  data.sportName = UpperCase(in.Next());
  data.accountBalance = in.NextInt32();
  data.seasonYear = in.NextInt16();
  data.currentCard = in.NextInt16();
  data.maxStraightBet = in.NextInt16();
  data.maxStraightBets = in.NextInt16();
  data.parlaysAllowed = UpperCase(in.Next());
  data.maxParlayBet = in.NextInt16();
  data.maxParlays = in.NextInt16();
  data.teasersAllowed = UpperCase(in.Next());
  data.maxTeaserBet = in.NextInt16();
  data.maxTeasers = in.NextInt16();
  data.playerNumber = in.NextInt16();
  // A negative count means no teams; the tables always hold entries 0 to teamCount.
  data.teamCount = std::max<int16_t>(in.NextInt16(), 0);

  // A pro sport's teams have a short code each; the file's layout depends on the name.
  const bool pro = SportKindOfName(data.sportName).pro;
  data.teamName.assign(1, std::string());
  data.teamAbbrev.assign(1, std::string());
  for (int i = 1; i <= data.teamCount; ++i) {
    data.teamName.push_back(in.Next());
    data.teamAbbrev.push_back(pro ? in.Next() : std::string());
  }

  if (data.parlaysAllowed == "Y") {
    for (float& odds : data.parlayOdds) odds = 0;
    for (int k = 2; k <= 10; ++k) {
      const double value = LeadingNumber(in.Next());
      // Beyond the range of a single float the odds are held at its largest value.
      const double held = std::min(value, static_cast<double>(std::numeric_limits<float>::max()));
      data.parlayOdds[k] = static_cast<float>(held);
      if (data.parlayOdds[k] <= 0) return false;
    }
  }
  return true;
}

}  // namespace

int16_t RoundToInt16(double value) { return RoundToRange<int16_t>(value); }
int32_t RoundToInt32(double value) { return RoundToRange<int32_t>(value); }

SportKind SportKindOfName(std::string_view sportName) {
  auto says = [&](std::string_view word) { return sportName.find(word) != std::string_view::npos; };
  return SportKind{says("PRO"), says("COLLEGE"), says("FOOTBALL"), says("BASKETBALL")};
}

LoadedSport LoadedFromData(const std::string& workDir, const OfflineData& data) {
  return LoadedSport{workDir, data.currentCard, data, SportKindOfName(data.sportName)};
}

LoadedSport LoadSportData(Sport sport, const std::string& workDir) {
  const std::string path = JoinPath(workDir, "KAVEL.DAT");
  if (!FileExists(path)) {
    throw SportDataUnusable(SportNumber(sport), false);
  }
  const std::vector<std::string> lines = ReadTextLines(path);
  OfflineData data;
  if (!ReadOfflineLines(lines, data)) {
    throw SportDataUnusable(SportNumber(sport), true);
  }
  return LoadedFromData(workDir, data);
}

std::string TeamName(const OfflineData& data, int team) {
  if (team < 0 || static_cast<size_t>(team) >= data.teamName.size()) return {};
  return data.teamName[static_cast<size_t>(team)];
}

std::string TeamAbbrev(const OfflineData& data, int team) {
  if (team < 0 || static_cast<size_t>(team) >= data.teamAbbrev.size()) return {};
  return data.teamAbbrev[static_cast<size_t>(team)];
}
