#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (seconds, default
# 60) from a seed corpus made by the program's own writers. A crash, hang, leak or undefined
# behaviour stops the run with the fuzzer's report; the input is left in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTALLYROOM_FUZZ=ON \
  -DTALLYROOM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
corpus=build-fuzz/corpus
rm -rf "$corpus"
build-fuzz/tests/fuzz/fuzz_seed_writer "$corpus"
status=0
for target in build-fuzz/tests/fuzz/fuzz_*; do
  name=$(basename "$target")
  [ "$name" = fuzz_seed_writer ] && continue
  mkdir -p "$corpus/$name"
  if (cd build-fuzz && "../$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      "corpus/$name" >"$name.log" 2>&1); then
    echo "$name: $(grep -Eo 'Done [0-9]+ runs.*' "build-fuzz/$name.log" | tail -n 1)"
  else
    echo "$name: FAILED"
    tail -n 40 "build-fuzz/$name.log"
    status=1
  fi
done
exit $status
