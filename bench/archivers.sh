#!/usr/bin/env bash
# Our archivers against Info-ZIP's on the same files, each case in paired rounds (both tools in
# turn, the first of the pair alternating), wall time from bash's own clock including process
# start:
#   unpack  kvunzip -o P D  vs  unzip -o -q P -d D
#           the four sample packets and one packet of 2,000 small members, each into emptied
#           folders and over the files of an earlier unpack; 2 MB of text in 4 members and
#           50 MB of text in 459 members (packed by zip), into emptied folders, and the
#           50 MB also against cp -r of the same files (the floor: writing them);
#   pack    kvzip A @LIST  vs  zip -q -j A -@ <LIST  (the old archive removed first, as the
#           program does): a real upload of two files, the 55 members of the largest sample
#           packet, the same 2 MB and 50 MB of text.
# Each line gives the medians of both tools, their ratio, and the spread of the per-round
# ratios (10th to 90th percentile). At the end, the peak memory of each tool unpacking the
# 50 MB packet (GNU time's maximum resident set, which counts time's own small process too).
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
mkdir -p "$work/download" "$work/small"
"$build/kvseason" "$work/download" --date 2024-11-10 >/dev/null
sample=("$work"/download/*.DWN)
for ((i = 0; i < 2000; i++)); do printf 'member %d\r\n%*s\r\n' "$i" $((i % 300)) x >"$work/small/M$i.DAT"; done
(cd "$work/small" && ls | zip -q -j "$work/SMALL.DWN" -@)
rm -rf "$work/small"
crowd=("$work/SMALL.DWN")
# Text: 2 MB in four files, 50 MB in 459 files, each file its own lines.
text_files() {  # FOLDER COUNT BYTES
  mkdir -p "$1"
  local i
  for ((i = 1; i <= $2; i++)); do
    seq -f "line %g of the text, with some words that repeat $i" 1 $(($3 / 40)) >"$1/TEXT$i.DAT"
    truncate -s "$3" "$1/TEXT$i.DAT"
  done
}
text_files "$work/text" 4 524288
text_files "$work/text50" 459 114224
(cd "$work/text" && zip -q -j "$work/TEXT2MB.DWN" ./*.DAT)
(cd "$work/text50" && zip -q -j "$work/TEXT50MB.DWN" ./*.DAT)

# unpack_all TOOL PACKET...: unpacks each packet into $work/out/NAME (which must exist)
unpack_all() {
  local tool=$1 p d
  shift
  for p in "$@"; do
    d=${p##*/}
    d="$work/out/${d%.DWN}"  # without a subshell, which would be timed with the tool
    if [ "$tool" = kv ]; then
      "$bin/kvunzip" -o "$p" "$d" >/dev/null
    else
      unzip -o -q "$p" -d "$d" >/dev/null
    fi
  done
}

fresh_folders() {  # PACKET...: empty folders for the packets
  rm -rf "$work/out"
  local p
  for p in "$@"; do mkdir -p "$work/out/$(basename "$p" .DWN)"; done
}

# pack_all TOOL LIST...: packs each list into $work/packed/NAME.UP
pack_all() {
  local tool=$1 l a
  shift
  for l in "$@"; do
    a=${l##*/}
    a="$work/packed/${a%.lst}.UP"
    if [ "$tool" = kv ]; then
      "$bin/kvzip" "$a" "@$l" >/dev/null
    else
      zip -q -j "$a" -@ <"$l" >/dev/null
    fi
  done
}

# One timed run of a case for one tool; prints microseconds. The case's set-up is not timed.
run_case() {  # CASE TOOL
  local start end
  case $1 in
    unpack-empty) fresh_folders "${sample[@]}" ;;
    unpack-over) fresh_folders "${sample[@]}"; unpack_all "$2" "${sample[@]}" ;;
    crowd-empty) fresh_folders "${crowd[@]}" ;;
    text2-empty) fresh_folders "$work/TEXT2MB.DWN" ;;
    text50-*) fresh_folders "$work/TEXT50MB.DWN" ;;
    crowd-over) fresh_folders "${crowd[@]}"; unpack_all "$2" "${crowd[@]}" ;;
    pack-*) rm -f "$work"/packed/*.UP ;;  # the program deletes the old packet first
  esac
  start=${EPOCHREALTIME/./}  # read in place: a subshell's fork would be timed too
  case $1 in
    unpack-*) unpack_all "$2" "${sample[@]}" ;;
    crowd-*) unpack_all "$2" "${crowd[@]}" ;;
    text2-*) unpack_all "$2" "$work/TEXT2MB.DWN" ;;
    text50-floor) if [ "$2" = kv ]; then unpack_all kv "$work/TEXT50MB.DWN"; else cp -r "$work/text50/." "$work/out/TEXT50MB"; fi ;;
    text50-*) unpack_all "$2" "$work/TEXT50MB.DWN" ;;
    pack-two) pack_all "$2" "$work/lists/UPLOAD.lst" ;;
    pack-55) pack_all "$2" "$work/lists/CBB55.lst" ;;
    pack-2mb) pack_all "$2" "$work/lists/TEXT2MB.lst" ;;
    pack-50mb) pack_all "$2" "$work/lists/TEXT50MB.lst" ;;
  esac
  end=${EPOCHREALTIME/./}
  echo $((end - start))
}

# percentile P: of the numbers on standard input
percentile() { sort -g | awk -v p="$1" '{v[NR]=$1} END {i=int((NR-1)*p/100+0.5)+1; print v[i]}'; }

measure() {  # CASE LABEL [PEER]
  local r kv iz kvs=() izs=() ratios=()
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then
      kv=$(run_case "$1" kv); iz=$(run_case "$1" iz)
    else
      iz=$(run_case "$1" iz); kv=$(run_case "$1" kv)
    fi
    kvs+=("$kv") izs+=("$iz") ratios+=("$(bc -l <<<"$kv / $iz")")
  done
  local kvm izm
  kvm=$(printf '%s\n' "${kvs[@]}" | percentile 50)
  izm=$(printf '%s\n' "${izs[@]}" | percentile 50)
  printf '%-58s ours %7.2f ms  %s %7.2f ms  ratio %.2f  (per-round ratios %.2f to %.2f)\n' \
    "$2" "$(bc -l <<<"$kvm / 1000")" "${3:-Info-ZIP}" "$(bc -l <<<"$izm / 1000")" "$(bc -l <<<"$kvm / $izm")" \
    "$(printf '%s\n' "${ratios[@]}" | percentile 10)" "$(printf '%s\n' "${ratios[@]}" | percentile 90)"
}

members=0
for p in "${sample[@]}"; do members=$((members + $(unzip -Z1 "$p" | wc -l))); done
echo "rounds: $rounds; sample packets: 4 ($members members, $(cat "${sample[@]}" | wc -c) bytes); crowd packet: 2,000 members ($(wc -c <"$crowd") bytes)"
measure unpack-empty "unpack 4 sample packets into empty folders"
measure unpack-over "unpack 4 sample packets over an earlier unpack"
measure crowd-empty "unpack 2,000 small members into an empty folder"
measure crowd-over "unpack 2,000 small members over an earlier unpack"
measure text2-empty "unpack 2 MB of text (4 members) into an empty folder"
measure text50-empty "unpack 50 MB of text (459 members) into an empty folder"
measure text50-floor "the same against copying its files (cp -r, the floor)" "cp -r"

# Both tools unpacked the same member names and bytes.
all_packets=("${sample[@]}" "${crowd[@]}" "$work/TEXT2MB.DWN" "$work/TEXT50MB.DWN")
fresh_folders "${all_packets[@]}"
unpack_all kv "${all_packets[@]}" && mv "$work/out" "$work/kv_out"
fresh_folders "${all_packets[@]}"
unpack_all iz "${all_packets[@]}"
diff -r "$work/kv_out" "$work/out" >/dev/null || echo "unpack: WARNING kvunzip and unzip results differ"

# ---- packing ----
mkdir -p "$work/lists" "$work/packed" "$work/upload"
head -c 400 /dev/zero | tr '\0' 's' >"$work/upload/STRAIT.007"
printf 'PRO FOOTBALL\r\nY\r\n7\r\n' >"$work/upload/KVCONFIG.DAT"
printf '%s\n' "$work/upload/STRAIT.007" "$work/upload/KVCONFIG.DAT" >"$work/lists/UPLOAD.lst"
biggest=$(for p in "${sample[@]}"; do echo "$(unzip -Z1 "$p" | wc -l) $(basename "$p" .DWN)"; done | sort -n | tail -n 1 | cut -d' ' -f2)
find "$work/kv_out/$biggest" -type f | sort | head -n 55 >"$work/lists/CBB55.lst"
find "$work/text" -type f | sort >"$work/lists/TEXT2MB.lst"
find "$work/text50" -type f | sort >"$work/lists/TEXT50MB.lst"
measure pack-two "pack a real upload (2 files)"
measure pack-55 "pack $(wc -l <"$work/lists/CBB55.lst") files ($biggest)"
measure pack-2mb "pack 2 MB of text (4 files)"
measure pack-50mb "pack 50 MB of text (459 files)"
for tool in kv iz; do
  rm -f "$work"/packed/*.UP
  pack_all "$tool" "$work/lists/CBB55.lst" "$work/lists/TEXT2MB.lst" "$work/lists/TEXT50MB.lst"
  echo "archive sizes ($([ $tool = kv ] && echo kvzip || echo zip)): $(wc -c <"$work/packed/CBB55.UP"), $(wc -c <"$work/packed/TEXT2MB.UP") and $(wc -c <"$work/packed/TEXT50MB.UP") bytes"
done

if [ -x /usr/bin/time ]; then
  peak() {  # COMMAND...: the peak resident set in MB
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
    bc -l <<<"scale=1; $(tail -n 1 "$work/peak") / 1024"
  }
  fresh_folders "$work/TEXT50MB.DWN"
  kvpeak=$(peak "$bin/kvunzip" -o "$work/TEXT50MB.DWN" "$work/out/TEXT50MB")
  fresh_folders "$work/TEXT50MB.DWN"
  izpeak=$(peak unzip -o -q "$work/TEXT50MB.DWN" -d "$work/out/TEXT50MB")
  echo "peak memory unpacking 50 MB of text ($(wc -c <"$work/TEXT50MB.DWN") bytes packed): kvunzip $kvpeak MB, unzip $izpeak MB"
fi
