// A schedule file from outside: read, line texts, the schedule view with paging.
#include "data/schedule_file.h"
#include "support.h"
#include "views/schedule_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LoadedSport sport = FuzzSetUp(size > 0 && data[0] % 2 == 0);
  WriteFuzzFile("CARD.007", std::string_view(reinterpret_cast<const char*>(data), size));
  for (const GameRecord& game : ReadAllGames(FuzzWorkDir(), 7)) {
    (void)LineText(game, LineSide::kVisitor);
    (void)LineText(game, LineSide::kHome);
  }
  QueueBrowsingKeys();
  RunGuarded([&sport] { ScheduleView(sport, true); });
  return 0;
}
