// Statistics files from outside: the standings over TEAMS.DAT, and the series and season
// records through their readers.
#include <fuzzer/FuzzedDataProvider.h>

#include "data/stats_files.h"
#include "support.h"
#include "views/standings_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzSetUp(input.ConsumeBool());
  WriteFuzzFile("TEAMS.DAT", input.ConsumeRandomLengthString(16 * 48));
  WriteFuzzFile("SERIES.001", input.ConsumeRandomLengthString(18 * 30));
  WriteFuzzFile("SPSTAT26.DAT", input.ConsumeRandomLengthString(60 * 4));
  std::vector<SeriesRecord> series;
  (void)ReadSeries(FuzzWorkDir(), 1, series);
  (void)ReadSpreadStat(FuzzWorkDir(), 26, input.ConsumeIntegralInRange<int>(-1, 50));
  QueueBrowsingKeys();
  RunGuarded([] { StandingsView(); });
  return 0;
}
