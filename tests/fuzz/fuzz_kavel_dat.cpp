// KAVEL.DAT from outside: any bytes load, end the program with a message, or fail to the
// error handler; nothing else.
#include "data/loaded_sport.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadedSport sport = FuzzSetUp(size > 0 && data[0] % 2 == 0);
  WriteFuzzFile("KAVEL.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  RunGuarded([&sport] { sport = LoadSportData(Sport::kProFootball, FuzzWorkDir()); });
  for (int team = -2; team <= sport.data.teamCount + 2; ++team) {
    (void)TeamName(sport.data, team);
    (void)TeamAbbrev(sport.data, team);
  }
  return 0;
}
