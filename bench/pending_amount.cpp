// PendingAmount over a card whose bet files hold 100,000 records in all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "data/bet_files.h"
#include "data/offline_data.h"
#include "data/packet_writer.h"
#include "shell/run_state.h"

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void BM_PendingAmount(benchmark::State& state) {
  char pattern[] = "/tmp/pending_bench_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  runState.workDir = dir;
  runState.viewCard = 7;
  offlineData.playerNumber = 12;
  std::vector<StraightBetRecord> straight(40000);
  std::vector<OverUnderBetRecord> over(40000);
  std::vector<ComboBet> combos(10000);
  for (size_t i = 0; i < straight.size(); ++i) {
    straight[i].playerNumber = static_cast<int16_t>(12 + i % 2);
    straight[i].amount = 10;
    over[i].playerNumber = 12;
    over[i].amount = static_cast<int32_t>(i % 3);
  }
  for (ComboBet& bet : combos) {
    bet.header = {12, 0, 3, 0, 5};
    bet.picks.resize(3);
  }
  WriteBytes(BetFilePath(kStraitBase), EncodeStraightBets(straight));
  WriteBytes(BetFilePath(kXOverBase), EncodeOverUnderBets(over));
  WriteBytes(BetFilePath(kXParlayBase), EncodeComboBets(combos));
  WriteBytes(BetFilePath(kTeaserBase), EncodeComboBets(combos));
  for (auto _ : state) benchmark::DoNotOptimize(PendingAmount());
  state.SetItemsProcessed(state.iterations() * 100000);
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}
BENCHMARK(BM_PendingAmount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
