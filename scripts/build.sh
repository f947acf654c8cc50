#!/usr/bin/env bash
# Configures and builds into build/ (the program and its helpers land in build/bin). Options
# are passed on to cmake; scripts/run.sh and scripts/test.sh share this build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
cmake -S . -B build -DTALLYROOM_WERROR=ON "$@" >/dev/null
cmake --build build -j"$jobs"
