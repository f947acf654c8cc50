#!/usr/bin/env bash
# Installs what building and running need, builds the program without its tests, writes a
# sample season dated today into demo/download and starts the program on it in this
# terminal. Every run starts on freshly written packets.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
bash scripts/install-deps.sh run
# The test build (scripts/test.sh) shares build/ and turns its tests on again.
bash scripts/build.sh -DBUILD_TESTING=OFF -DTALLYROOM_BENCH=OFF

download="$root/demo/download"
upload="$root/demo/upload"
mkdir -p "$download" "$upload"
for packet in WGR_PFB.DWN WGR_CFB.DWN WGR_PBB.DWN WGR_CBB.DWN; do rm -f "$download/$packet"; done
build/kvseason "$download"

# The program's configuration: the download and the upload folder, one a line, CR LF. An
# existing one is kept (delete it to see the first-start configuration screen).
config=build/bin/KAVEL.CFG
if [ ! -e "$config" ]; then
  printf '%s\r\n%s\r\n' "$download" "$upload" >"$config"
fi
exec build/bin/tallyroom
