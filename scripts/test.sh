#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build with its tests, the
# lint, the whole suite again under the address and undefined-behaviour sanitizers, and a
# short pass of every fuzz target. A stage that fails does not stop the stages after it that
# do not need it; the summary at the end names each failure, and the status is then 1.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test || exit 1
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

failed=()
passed=()
skipped=()
# note_skipped STAGE BUILD_DIR: the tests that the stage's ctest skipped, with their reasons.
note_skipped() {
  local line
  while IFS= read -r line; do skipped+=("$1: $line"); done < <(bash scripts/skipped-tests.sh "$2")
}
# stage NAME COMMAND...: runs one stage, notes how it ended and returns its status.
stage() {
  local name="$1" status=0 started=$SECONDS
  shift
  echo "== $name"
  "$@" || status=$?
  local took="$((SECONDS - started)) s"
  if [ "$status" -eq 0 ]; then passed+=("$name ($took)"); else failed+=("$name (status $status, $took)"); fi
  return "$status"
}
# skip NAME BECAUSE: a stage that cannot run counts as failed.
skip() {
  echo "== $1: skipped, $2"
  failed+=("$1 (skipped: $2)")
}

normal_build() {
  # The benchmarks are built so that they keep compiling.
  bash scripts/build.sh -DBUILD_TESTING=ON -DTALLYROOM_BENCH=ON
}
sanitizer_build() {
  cmake -S . -B build-asan -DTALLYROOM_SANITIZE=ON -DTALLYROOM_WERROR=ON -DBUILD_TESTING=ON \
    -DCMAKE_BUILD_TYPE=Debug -DTALLYROOM_BENCH=OFF >/dev/null &&
    cmake --build build-asan -j"$jobs"
}

if stage build normal_build; then
  stage ctest ctest --test-dir build --output-on-failure -j"$jobs"
  note_skipped ctest build
  stage lint bash scripts/lint.sh build
else
  skip ctest "the build failed"
  skip lint "the build failed"
fi
if stage "sanitizer build" sanitizer_build; then
  stage "sanitizer ctest" ctest --test-dir build-asan --output-on-failure -j"$jobs"
  note_skipped "sanitizer ctest" build-asan
else
  skip "sanitizer ctest" "the sanitizer build failed"
fi
# One short pass of every fuzz target (scripts/fuzz.sh SECONDS runs longer ones).
stage fuzz bash scripts/fuzz.sh 10
# The Windows build (scripts/build-windows.sh: the cross compiler, wine and nsis installed, the
# programs, the zip and the installer) and its tests under wine, with the archivers' tests of
# the normal build run against the Windows helpers. About 3 minutes on 2 cores from a fresh
# build folder, once its packages are installed.
stage "windows build and tests under wine" bash scripts/test-windows.sh
note_skipped "windows tests under wine" build-windows

echo
echo "== summary"
for name in "${passed[@]}"; do echo "passed: $name"; done
for name in "${skipped[@]}"; do echo "skipped test: $name"; done
[ ${#failed[@]} -eq 0 ] && exit 0
for name in "${failed[@]}"; do echo "FAILED: $name"; done
exit 1
