#include "support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/offline_data.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

namespace {
std::string MakeWorkDir() {
  char pattern[] = "/tmp/tallyroom-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}
}  // namespace

std::string FuzzWorkDir() {
  static const std::string dir = MakeWorkDir();
  return dir;
}

void FuzzSetUp(bool proSport) {
  StartHeadlessConsole();
  SetClock("12-22-2026", "12:00:00");
  for (const auto& entry : std::filesystem::directory_iterator(FuzzWorkDir()))
    std::filesystem::remove_all(entry.path());
  runState = RunState{};
  runState.programDir = FuzzWorkDir();
  runState.workDir = FuzzWorkDir();
  runState.currentSport = proSport ? 1 : 2;
  runState.sportAvailable[runState.currentSport] = 1;
  runState.viewCard = 7;
  offlineData = OfflineData{};
  offlineData.sportName = proSport ? "PRO FOOTBALL" : "COLLEGE FOOTBALL";
  offlineData.currentCard = 7;
  offlineData.seasonYear = 26;
  offlineData.accountBalance = 1000;
  offlineData.maxStraightBet = 500;
  offlineData.parlaysAllowed = "Y";
  offlineData.teasersAllowed = "Y";
  offlineData.maxParlayBet = 100;
  offlineData.maxTeaserBet = 100;
  offlineData.playerNumber = 1;
  offlineData.teamCount = 40;
  offlineData.teamName.assign(41, "");
  offlineData.teamAbbrev.assign(41, "");
  for (int i = 1; i <= 40; ++i) {
    offlineData.teamName[i] = "Team " + std::to_string(i);
    if (proSport) offlineData.teamAbbrev[i] = "T" + std::to_string(i);
  }
  for (int k = 2; k <= 10; ++k) offlineData.parlayOdds[k] = static_cast<float>(k) * 1.5f;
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
