// Statistics files from outside: the standings over TEAMS.DAT, and the team statistics of a
// game over the series and season files.
#include <fuzzer/FuzzedDataProvider.h>

#include "data/stats_files.h"
#include "support.h"
#include "testing/headless_console.h"
#include "views/standings_view.h"
#include "views/team_stats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const LoadedSport sport = FuzzSetUp(input.ConsumeBool());
  WriteFuzzFile("TEAMS.DAT", input.ConsumeRandomLengthString(16 * 48));
  WriteFuzzFile("SERIES.001", input.ConsumeRandomLengthString(18 * 30));
  WriteFuzzFile("SERIES.002", input.ConsumeRandomLengthString(18 * 30));
  WriteFuzzFile("SPSTAT26.DAT", input.ConsumeRandomLengthString(60 * 4));
  std::vector<SeriesRecord> series;
  (void)ReadSeries(FuzzWorkDir(), 1, series);
  (void)ReadSpreadStat(FuzzWorkDir(), 26, input.ConsumeIntegralInRange<int>(-1, 50));
  QueueBrowsingKeys();
  RunGuarded([&sport] { StandingsView(sport); });
  // The statistics of a game between teams 1 and 2: every view, paging through the game log.
  QueueText("Y");
  for (const char* choice : {"G", "S", "T"}) {
    QueueText(choice);
    QueueBrowsingKeys();
  }
  RunGuarded([&] { TeamStatsDialog(sport, 1, 2); });
  return 0;
}
