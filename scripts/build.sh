#!/usr/bin/env bash
# Configures and builds into build/ (the program and its helpers land in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DTALLYROOM_WERROR=ON "$@" >/dev/null
cmake --build build -j"$(nproc)"
