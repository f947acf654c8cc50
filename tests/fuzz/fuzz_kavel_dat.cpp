// KAVEL.DAT from outside: any bytes load, end the program with a message, or fail to the
// error handler; nothing else.
#include "data/offline_data.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp(size > 0 && data[0] % 2 == 0);
  WriteFuzzFile("KAVEL.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  RunGuarded([] { LoadOfflineData(1); });
  for (int team = -2; team <= offlineData.teamCount + 2; ++team) {
    (void)TeamName(team);
    (void)TeamAbbrev(team);
  }
  return 0;
}
