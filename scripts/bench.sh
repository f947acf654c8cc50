#!/usr/bin/env bash
# Builds the Release configuration into build-bench and runs every benchmark, each figure
# printed with its workload: the archivers against Info-ZIP's, the review and PendingAmount
# at 1,000 to 100,000 bets, the bytes the terminal is sent per screen change, and the time
# from start to menu with the peak memory of a whole run.
# Usage: scripts/bench.sh [ARCHIVER_ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
# Warnings are not errors here: GCC 12 at -O3 reports false -Wrestrict warnings inside
# std::string that the normal builds (-O2 and below) do not show.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALLYROOM_WERROR=OFF -DBUILD_TESTING=OFF \
  -DTALLYROOM_BENCH=ON >/dev/null
cmake --build "$build" -j4 >/dev/null 2>"$build/bench-build.log" || {
  cat "$build/bench-build.log" >&2
  exit 1
}

echo "== machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "== archivers against Info-ZIP (wall time, median of rounds)"
bash bench/archivers.sh "$build/bin" "$build" "${1:-40}"
for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo
  echo "== $(basename "$bench")"
  "$bench" 2>/dev/null
done
