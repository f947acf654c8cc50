// PendingAmount over a card whose eight bet files hold 1,000, 10,000 and 100,000 bets.
#include <benchmark/benchmark.h>

#include "bet_workload.h"
#include "data/bet_files.h"

namespace {

// Times PendingAmount alone: the bet files are written before the loop and removed after it,
// outside the measured time, and DoNotOptimize keeps the compiler from dropping a call whose
// result is otherwise unused.
void BM_PendingAmount(benchmark::State& state) {
  const int bets = static_cast<int>(state.range(0));
  const bench_bets::Workload load = bench_bets::WriteWorkload(bets);
  for (auto _ : state) benchmark::DoNotOptimize(PendingAmount(load.sport));
  bench_bets::SetPerBet(state, bets);
  bench_bets::RemoveWorkload(load);
}
BENCHMARK(BM_PendingAmount)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_bets::RunWithScaling(argc, argv); }
