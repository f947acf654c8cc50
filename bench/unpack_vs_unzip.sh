#!/bin/bash
# Unpacks four download packets with kvunzip and with Info-ZIP's unzip, many times over, and
# prints the time of each and their ratio.
# Usage: bench/unpack_vs_unzip.sh BIN_DIR [ROUNDS]
set -euo pipefail
bin=${1:?BIN_DIR}
rounds=${2:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Four packets of the size a season's card brings: a KAVEL.DAT, a card, game totals, bets on
# file, team and spread statistics and a series file per team.
python3 - "$work" <<'PY'
import os, random, sys, zipfile
work = sys.argv[1]
random.seed(7)
for sport in ("WGR_PFB", "WGR_CFB", "WGR_PBB", "WGR_CBB"):
    with zipfile.ZipFile(os.path.join(work, sport + ".DWN"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("KAVEL.DAT", "".join("Team %d\r\n" % i for i in range(300)))
        z.writestr("CARD.007", bytes(random.getrandbits(8) % 40 + 32 for _ in range(62 * 150)))
        z.writestr("GAMESTAT.007", bytes(24 * 150))
        z.writestr("XSTRAIT.007", bytes(random.getrandbits(8) for _ in range(20 * 500)))
        z.writestr("TEAMS.DAT", bytes(16 * 300))
        z.writestr("SPSTAT93.DAT", bytes(60 * 300))
        for t in range(1, 301):
            z.writestr("SERIES.%03d" % t, bytes(random.getrandbits(4) for _ in range(18 * 40)))
PY

run() {  # run TOOL MODE: unpacks all four packets ROUNDS times; prints seconds
  local start end
  rm -rf "$work/out"
  start=$(date +%s.%N)
  for ((r = 0; r < rounds; r++)); do
    # "fresh": into emptied folders, as at every start of the program; "replace": over the
    # files of the round before.
    if [ "$2" = fresh ]; then rm -rf "$work/out"; fi
    for p in "$work"/*.DWN; do
      d="$work/out/$(basename "$p" .DWN)"
      mkdir -p "$d"
      if [ "$1" = kvunzip ]; then
        "$bin/kvunzip" -o "$p" "$d" >/dev/null
      else
        unzip -o -q "$p" -d "$d" >/dev/null
      fi
    done
  done
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

printf 'packets: 4 x %d members, %d rounds\n' 305 "$rounds"
for mode in fresh replace; do
  kv=$(run kvunzip $mode)
  iz=$(run unzip $mode)
  printf '%-8s kvunzip %.2f ms per packet, unzip -o -q %.2f ms per packet, ratio %.2f\n' "$mode" \
    "$(echo "$kv * 1000 / ($rounds * 4)" | bc -l)" "$(echo "$iz * 1000 / ($rounds * 4)" | bc -l)" \
    "$(echo "$kv / $iz" | bc -l)"
done
