// The review of bets on file paged through to its end, over a card whose bet files hold
// 1,000, 10,000 and 100,000 bets: on the headless console of the tests (which keeps a copy of
// the screen at every key wait), on a bare console that only answers Enter, which shows the
// review's own cost, and through the terminal's screen writer (terminfo of tmux-256color and
// xterm-256color, the bytes counted and dropped), which compares every cell of each update.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <unistd.h>

#include <string>

#include "bet_workload.h"
#include "platform/console_backend.h"
#include "platform/keys.h"
#include "platform/posix/terminal_output.h"
#include "services/screen.h"
#include "testing/headless_console.h"
#include "views/review_bets.h"

// Last: its macros (columns, lines) would rename the fields of the headers above.
#include <term.h>

namespace {

// Enter at every "More?" (each 14 straight rows) and at the key press before each parlay and
// teaser; the rest are used up by the last key press or left over.
int KeysFor(const bench_bets::Workload& load) {
  return (load.straight + load.overUnder) / 14 + load.parlays + load.teasers + 8;
}

void BM_ReviewBets(benchmark::State& state) {
  const int bets = static_cast<int>(state.range(0));
  const bench_bets::Workload load = bench_bets::WriteWorkload(bets);
  size_t keyWaits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartHeadlessConsole();
    for (int k = 0; k < KeysFor(load); ++k) QueueKey(KeyEnter());
    state.ResumeTiming();
    ReviewBets(load.sport);
    keyWaits = ScreensAtKeyWaits().size();
  }
  if (ScreenText().find("Total All Bets") == std::string::npos)
    state.SkipWithError("the review did not reach its totals");
  state.counters["key_waits"] = static_cast<double>(keyWaits);
  bench_bets::SetPerBet(state, bets);
  bench_bets::RemoveWorkload(load);
  StopHeadlessConsole();
}
BENCHMARK(BM_ReviewBets)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

int bareKeyWaits = 0;
void BarePresent(const Cell*, int, int, bool, int) {}
bool BareReadKey(Key& key, bool) {
  ++bareKeyWaits;
  key = kKeyEnter;
  return true;
}
void BareBeep() {}
void BarePause(int) {}
const ConsoleBackend kBareConsole{BarePresent, BareReadKey, BareBeep, BarePause};

void BM_ReviewBetsBareConsole(benchmark::State& state) {
  const int bets = static_cast<int>(state.range(0));
  const bench_bets::Workload load = bench_bets::WriteWorkload(bets);
  InstallConsoleBackend(&kBareConsole);
  for (auto _ : state) {
    bareKeyWaits = 0;
    ReviewBets(load.sport);
  }
  state.counters["key_waits"] = bareKeyWaits;
  InstallConsoleBackend(nullptr);
  bench_bets::SetPerBet(state, bets);
  bench_bets::RemoveWorkload(load);
}
BENCHMARK(BM_ReviewBetsBareConsole)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

// The screen writer's state for one run: what the terminal shows and the bytes it was sent.
struct WriterRun {
  Cell shown[kScreenRows * kScreenCols];
  bool first = true;
  size_t bytes = 0;
  std::string out;
};
WriterRun writerRun;

void WriterPresent(const Cell* cells, int row, int col, bool, int) {
  writerRun.out.clear();
  AppendScreenUpdate(writerRun.out, writerRun.shown, cells, writerRun.first);
  AppendCursorMove(writerRun.out, row - 1, col - 1);
  writerRun.first = false;
  writerRun.bytes += writerRun.out.size();
}
const ConsoleBackend kWriterConsole{WriterPresent, BareReadKey, BareBeep, BarePause};

void BM_ReviewBetsScreenWriter(benchmark::State& state, const char* term) {
  const int bets = static_cast<int>(state.range(0));
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    state.SkipWithError("no terminfo entry");
    return;
  }
  LoadTerminalOutput(kScreenRows, kScreenCols);
  const bench_bets::Workload load = bench_bets::WriteWorkload(bets);
  InstallConsoleBackend(&kWriterConsole);
  for (auto _ : state) {
    writerRun.first = true;
    writerRun.bytes = 0;
    ForgetTerminalOutputState();
    ReviewBets(load.sport);
  }
  state.SetLabel(std::to_string(writerRun.bytes) + " bytes");
  InstallConsoleBackend(nullptr);
  bench_bets::SetPerBet(state, bets);
  bench_bets::RemoveWorkload(load);
}
BENCHMARK_CAPTURE(BM_ReviewBetsScreenWriter, tmux, "tmux-256color")
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReviewBetsScreenWriter, xterm, "xterm-256color")
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_bets::RunWithScaling(argc, argv); }
