#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the whole
# suite again under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

bash scripts/build.sh -DTALLYROOM_BENCH=ON  # the benchmarks are built so that they keep compiling
ctest --test-dir build --output-on-failure -j"$jobs"
bash scripts/lint.sh build

cmake -S . -B build-asan -DTALLYROOM_SANITIZE=ON -DTALLYROOM_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug -DTALLYROOM_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# One short pass of every fuzz target (scripts/fuzz.sh SECONDS runs longer ones).
bash scripts/fuzz.sh 10
