#!/usr/bin/env bash
# Our archivers against Info-ZIP's on the same files: the four download packets of the sample
# season unpacked with kvunzip -o and with unzip -o -q, and their unpacked members packed again
# with kvzip ARCHIVE @LIST and with zip -q -j ARCHIVE -@ (the same list on standard input).
# Each round runs both tools in turn over all four packets; the figures are medians over the
# rounds, so a stray slow round moves neither side.
# Usage: bench/archivers.sh BIN_DIR BUILD_DIR [ROUNDS]
set -euo pipefail
bin=${1:?BIN_DIR}
build=${2:?BUILD_DIR}
rounds=${3:-40}
command -v unzip >/dev/null && command -v zip >/dev/null || {
  echo "archivers: Info-ZIP unzip and zip are not installed; skipped"
  exit 0
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/download"
"$build/kvseason" "$work/download" --date 2024-11-10 >/dev/null
packets=("$work"/download/*.DWN)

# ---- unpacking ----
unpack_round() {  # TOOL: unpacks all four packets into emptied folders; prints microseconds
  rm -rf "$work/out"
  local d p start=$EPOCHREALTIME
  for p in "${packets[@]}"; do
    d="$work/out/$(basename "$p" .DWN)"
    mkdir -p "$d"
    if [ "$1" = kv ]; then
      "$bin/kvunzip" -o "$p" "$d" >/dev/null
    else
      unzip -o -q "$p" -d "$d" >/dev/null
    fi
  done
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

members=0
bytes=0
for p in "${packets[@]}"; do
  members=$((members + $(unzip -Z1 "$p" | wc -l)))
  bytes=$((bytes + $(stat -c %s "$p")))
done

kv_times=() iz_times=()
for ((r = 0; r < rounds; r++)); do
  kv_times+=("$(unpack_round kv)")
  iz_times+=("$(unpack_round iz)")
done
kv=$(printf '%s\n' "${kv_times[@]}" | median)
iz=$(printf '%s\n' "${iz_times[@]}" | median)
printf 'unpack: 4 sample packets (%d members, %d bytes), %d rounds: kvunzip -o %.2f ms, unzip -o -q %.2f ms per 4 packets; ratio kvunzip/unzip %.2f\n' \
  "$members" "$bytes" "$rounds" "$(bc -l <<<"$kv / 1000")" "$(bc -l <<<"$iz / 1000")" \
  "$(bc -l <<<"$kv / $iz")"

# Both tools unpacked the same member names and bytes.
unpack_round kv >/dev/null && mv "$work/out" "$work/kv_out"
unpack_round iz >/dev/null
diff -r "$work/kv_out" "$work/out" >/dev/null || echo "unpack: WARNING kvunzip and unzip results differ"

# ---- packing: each sport's unpacked members into one archive ----
for p in "${packets[@]}"; do
  sport=$(basename "$p" .DWN)
  find "$work/out/$sport" -type f | sort >"$work/$sport.lst"
done
pack_round() {  # TOOL: packs the four member lists; prints microseconds
  local sport start=$EPOCHREALTIME
  for p in "${packets[@]}"; do
    sport=$(basename "$p" .DWN)
    rm -f "$work/$sport.UP"
    if [ "$1" = kv ]; then
      "$bin/kvzip" "$work/$sport.UP" "@$work/$sport.lst" >/dev/null
    else
      zip -q -j "$work/$sport.UP" -@ <"$work/$sport.lst" >/dev/null
    fi
  done
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}
kv_times=() iz_times=()
for ((r = 0; r < rounds; r++)); do
  kv_times+=("$(pack_round kv)")
  iz_times+=("$(pack_round iz)")
done
kv=$(printf '%s\n' "${kv_times[@]}" | median)
iz=$(printf '%s\n' "${iz_times[@]}" | median)
pack_round kv >/dev/null
kv_size=$(cat "$work"/*.UP | wc -c)
pack_round iz >/dev/null
iz_size=$(cat "$work"/*.UP | wc -c)
printf 'pack:   the same %d members into 4 archives, %d rounds: kvzip @list %.2f ms (%d bytes), zip -q -j -@ %.2f ms (%d bytes) per 4 archives; ratio kvzip/zip %.2f\n' \
  "$members" "$rounds" "$(bc -l <<<"$kv / 1000")" "$kv_size" "$(bc -l <<<"$iz / 1000")" \
  "$iz_size" "$(bc -l <<<"$kv / $iz")"
