/*
 * Gives each fuzz input the same starting point although one process runs many of them. FuzzSetUp
 * fixes the clock, empties the work directory and builds the sport from data in memory, so a
 * target calls it before WriteFuzzFile, whose files it would delete. Both find the directory
 * through FuzzWorkDir, which keeps one path for the whole process.
 */
#include "support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "data/loaded_sport.h"
#include "services/screen.h"
#include "support/sample_packets.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

namespace {

// The target's own work directory, made on first use and removed with what it holds when the
// target ends by exiting (a crash leaves it for a look).
struct WorkDir {
  std::string path;
  WorkDir() {
    // mkdtemp replaces the X's in place, so this must be a writable array; the result points into
    // it and is copied to path before the array goes away.
    char pattern[] = "/tmp/tallyroom-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
      std::perror("fuzz work directory");
      std::exit(1);
    }
    path = dir;
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  ~WorkDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string FuzzWorkDir() {
  static const WorkDir dir;
  return dir.path;
}

LoadedSport FuzzSetUp(bool proSport) {
  StartHeadlessConsole();
  SetClock("12-22-2026", "12:00:00");
  // Only the contents go, since WorkDir makes the directory just once.
  for (const auto& entry : std::filesystem::directory_iterator(FuzzWorkDir()))
    std::filesystem::remove_all(entry.path());
  OfflineData data =
      SampleKavel(proSport ? "PRO FOOTBALL" : "COLLEGE FOOTBALL", 7, NumberedNames("Team ", 40),
                  proSport ? NumberedNames("T", 40) : std::vector<std::string>{});
  data.seasonYear = 26;
  data.accountBalance = 1000;
  data.maxStraightBet = 500;
  data.parlaysAllowed = "Y";
  data.teasersAllowed = "Y";
  data.maxParlayBet = 100;
  data.maxTeaserBet = 100;
  data.playerNumber = 1;
  // Gives 3 for k = 2 up to 15 for k = 10.
  for (int k = 2; k <= 10; ++k) data.parlayOdds[k] = static_cast<float>(k) * 1.5f;
  return LoadedFromData(FuzzWorkDir(), data);
}

void WriteFuzzFile(std::string_view name, std::string_view bytes) {
  std::ofstream out(FuzzWorkDir() + "/" + std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void QueueBrowsingKeys() {
  for (int i = 0; i < 6; ++i) {
    QueueText("N");
    QueueKey(KeyEnter());
  }
  QueueText("P");
  QueueKey(KeyEscape());
}
