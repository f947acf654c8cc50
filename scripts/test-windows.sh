#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs their tests under wine, in a
# wine prefix inside the build folder (never the user's own), without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh "$@"

export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# One wine server for every test program: starting one for each costs a second or more. The
# prefix is made (or brought up to date) and wine's own services started before the tests, so
# that none of those outlives a test holding its output open.
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k' EXIT
wineboot </dev/null >/dev/null 2>&1
ctest --test-dir build-windows --output-on-failure -j"$(nproc)"
