// The bet files of one card holding a given number of bets, for the benchmarks that must grow
// linearly with the bets on file, and the report that shows how the time per bet grows.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "data/loaded_sport.h"
#include "testing/packet_writer.h"

namespace bench_bets {

constexpr int kPlayer = 12;
constexpr int kCard = 7;
constexpr int kGames = 14;

// WriteWorkload fills the counts, which add up to the number of bets asked for. Nothing deletes
// dir on destruction, so the caller ends with RemoveWorkload.
struct Workload {
  std::string dir;
  LoadedSport sport;  // the sport of the card in dir
  int straight = 0;
  int overUnder = 0;
  int parlays = 0;
  int teasers = 0;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The home team is the favorite by 3.5 points; the bets below rely on this when they set
// favoriteTeam to twice the game number.
inline GameRecord Game(int visitor, int home) {
  GameRecord game;
  game.gameDate = "930912";
  game.gameTime = "1300";
  game.note = "BLANK";
  game.visitorTeam = static_cast<int16_t>(visitor);
  game.homeTeam = static_cast<int16_t>(home);
  game.favoriteTeam = static_cast<int16_t>(home);
  game.spread = 3.5f;
  game.total = 41;
  game.visitorScore = "n/a";
  game.homeScore = "n/a";
  return game;
}

inline ComboBet Combo(int amount, int result) {
  ComboBet bet;
  bet.header = {kPlayer, 0, 3, static_cast<int16_t>(result), amount};
  for (int k = 0; k < 3; ++k) {
    ComboPick pick;
    pick.game = static_cast<int16_t>(k + 1);
    // The picks are on games 1, 2 and 3. The first and third take the home favorites, teams 2 and
    // 6; the middle one is an over pick, so its team is 0 while favoriteTeam is still 4.
    pick.team = static_cast<int16_t>(k == 1 ? 0 : 2 * k + 2);
    pick.favoriteTeam = static_cast<int16_t>(2 * k + 2);
    pick.side = k == 1 ? 'O' : '*';
    pick.points = 3.5f;
    pick.result = static_cast<int16_t>(result);
    bet.picks.push_back(pick);
  }
  return bet;
}

// A pro football card of 14 games and `count` bets of the player: 40 % straight team bets,
// 40 % over/under bets, 10 % parlays and 10 % teasers of three picks, each kind split between
// the file of this run and its twin from the board, results of every code.
inline Workload WriteWorkload(int count) {
  Workload load;
  // mkdtemp overwrites the X's in place, so the pattern must be a writable array; load.dir then
  // takes a copy that outlives it.
  char pattern[] = "/tmp/tallyroom_bench_bets_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr) std::abort();
  load.dir = dir;

  DownloadPacket packet;
  OfflineData& kavel = packet.kavel;
  kavel.sportName = "PRO FOOTBALL";
  kavel.currentCard = kCard;
  kavel.seasonYear = 93;
  kavel.playerNumber = kPlayer;
  kavel.accountBalance = 100000000;
  kavel.parlaysAllowed = "Y";
  kavel.teasersAllowed = "Y";
  kavel.teamCount = 2 * kGames;
  // Index 0 gets an empty name so that team numbers, which start at 1, index the lists directly.
  kavel.teamName.assign(1, "");
  kavel.teamAbbrev.assign(1, "");
  for (int team = 1; team <= kavel.teamCount; ++team) {
    kavel.teamName.push_back("Team " + std::to_string(team));
    kavel.teamAbbrev.push_back("T" + std::to_string(team));
  }
  for (int k = 2; k <= 10; ++k) kavel.parlayOdds[k] = static_cast<float>(k * 2);
  for (int game = 1; game <= kGames; ++game) packet.games.push_back(Game(2 * game - 1, 2 * game));
  WritePacketFiles(load.dir, packet);
  load.sport = LoadedFromData(load.dir, kavel);

  load.straight = count * 4 / 10;
  load.overUnder = count * 4 / 10;
  load.parlays = count / 10;
  // The teasers take what the integer divisions drop, so the four counts sum to count: 1,005 bets
  // give 402, 402, 100 and 101.
  load.teasers = count - load.straight - load.overUnder - load.parlays;
  std::vector<StraightBetRecord> straight[2];
  for (int i = 0; i < load.straight; ++i) {
    StraightBetRecord bet;
    bet.playerNumber = kPlayer;
    bet.game = static_cast<int16_t>(i % kGames + 1);
    // Even i backs the home favorite and odd i the visitor: i = 0 is game 1, team 2, and i = 1 is
    // game 2, team 3.
    bet.team = static_cast<int16_t>(2 * bet.game - i % 2);
    bet.favoriteTeam = static_cast<int16_t>(2 * bet.game);
    bet.spread = 3.5f;
    // Even i, bound for list 0 and the plain file, gets result 0; odd i, bound for list 1 and the
    // X file, gets 1 and 3 in turn.
    bet.result = static_cast<int16_t>(i % 2 ? i % 4 : 0);
    bet.amount = 10 + i % 90;
    straight[i % 2].push_back(bet);
  }
  std::vector<OverUnderBetRecord> over[2];
  for (int i = 0; i < load.overUnder; ++i) {
    OverUnderBetRecord bet;
    bet.playerNumber = kPlayer;
    bet.game = static_cast<int16_t>(i % kGames + 1);
    bet.side = i % 3 ? 'O' : 'U';
    bet.total = 41.5f;
    bet.result = static_cast<int16_t>(i % 2 ? i % 4 : 0);
    bet.amount = 5 + i % 50;
    over[i % 2].push_back(bet);
  }
  std::vector<ComboBet> parlays[2];
  for (int i = 0; i < load.parlays; ++i) parlays[i % 2].push_back(Combo(20, i % 2 ? i % 4 : 0));
  std::vector<ComboBet> teasers[2];
  for (int i = 0; i < load.teasers; ++i) teasers[i % 2].push_back(Combo(25, i % 2 ? i % 4 : 0));
  WriteBytes(BetFilePath(load.sport, kStraitBase), EncodeStraightBets(straight[0]));
  WriteBytes(BetFilePath(load.sport, kXStraitBase), EncodeStraightBets(straight[1]));
  WriteBytes(BetFilePath(load.sport, kOverBase), EncodeOverUnderBets(over[0]));
  WriteBytes(BetFilePath(load.sport, kXOverBase), EncodeOverUnderBets(over[1]));
  WriteBytes(BetFilePath(load.sport, kParlayBase), EncodeComboBets(parlays[0]));
  WriteBytes(BetFilePath(load.sport, kXParlayBase), EncodeComboBets(parlays[1]));
  WriteBytes(BetFilePath(load.sport, kTeaserBase), EncodeComboBets(teasers[0]));
  WriteBytes(BetFilePath(load.sport, kXTeaserBase), EncodeComboBets(teasers[1]));
  return load;
}

inline void RemoveWorkload(const Workload& load) {
  std::error_code ignored;
  // With an error_code a failed removal does not throw, so leftover files cannot end the benchmark
  // run.
  std::filesystem::remove_all(load.dir, ignored);
}

inline void SetPerBet(benchmark::State& state, int bets) {
  // The rate is bets times iterations over the measured time, and kInvert turns it into seconds
  // per bet: 1,000 bets in 2 ms per iteration show as 2 us.
  state.counters["per_bet"] =
      benchmark::Counter(static_cast<double>(bets), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The console report, and after it per benchmark the time per bet at each size and the time
// per bet at the largest size over that at the smallest (1.00 is linear growth).
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  // OO_Defaults includes color, so it is kept for a terminal; a file or pipe gets the table
  // without escape codes.
  ScalingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Means and medians of repetitions are skipped, as they would overwrite the measured figure
      // of the same size.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      const size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      // atoi stops at the first non-digit, so BM_ReviewBets/1000/min_time:2.000 gives 1000. A name
      // with a word after its first slash, as BENCHMARK_CAPTURE makes, gives 0 and is left out of
      // the scaling lines.
      const int bets = std::atoi(name.c_str() + slash + 1);
      if (bets <= 0) continue;
      // The adjusted time is per iteration in the run's own unit; dividing by the units in a
      // second turns 50 ms into 0.05 s.
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      perBet_[name.substr(0, slash)][bets] = seconds / bets;
    }
  }

  void PrintScaling() const {
    for (const auto& [name, sizes] : perBet_) {
      std::string line = name + ": time per bet";
      for (const auto& [bets, seconds] : sizes) {
        char part[64];
        std::snprintf(part, sizeof part, " %d bets %.3f us,", bets, seconds * 1e6);
        line += part;
      }
      // The inner map is ordered by bets, so begin is the smallest size and rbegin the largest.
      // With 2.0 us at 1,000 bets and 2.2 us at 100,000 the line ends in 100k/1k per bet 1.10.
      if (sizes.size() >= 2) {
        const auto first = sizes.begin();
        const auto last = sizes.rbegin();
        char part[96];
        std::snprintf(part, sizeof part, " ratio %dk/%dk per bet %.2f (1.00 = linear)",
                      last->first / 1000, first->first / 1000, last->second / first->second);
        line += part;
      }
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
  }

 private:
  std::map<std::string, std::map<int, double>> perBet_;
};

// Initialize comes first and takes the library's own flags out of argv. The scaling lines must
// wait until the run is over, because ReportRuns fills the reporter's map during it.
inline int RunWithScaling(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  reporter.PrintScaling();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_bets
