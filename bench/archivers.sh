#!/usr/bin/env bash
# Our archivers against every archiver a user would pick, on the same files, each case in
# rounds that run every tool once in an order that turns by one each round; wall time from
# bash's own clock including process start:
#   unpack  kvunzip -o -u P D (as the program unpacks its download packets: like every peer,
#           nothing flushed to the disk)  vs  unzip -o -q P -d D, bsdtar -xf P -C D,
#           7zz x -y P -oD, Python's zipfile extractall, the floor: libdeflate inflating the
#           same members' data and writing the files (archive_floor, no ZIP format around it),
#           and kvunzip -o P D as "flushed" (every file and the folder flushed, as the program
#           unpacks an upload packet that joins a run), whose cost the line shows;
#   pack    kvzip A @LIST  vs  zip -q -j A -@ <LIST (level 6), bsdtar --format zip -cf A,
#           7zz a -tzip A @LIST, Python's zipfile (level 6), and the floor: libdeflate at
#           kvzip's level deflating each file and writing it (the old archive removed first).
# Cases: the four sample packets (into empty folders and over an earlier unpack), 2,000 small
# members, 50 MB of ordinary text in 459 files (the system's own headers and documents),
# 50 MB of seq output in 459 files (packs 19 : 1), one file of 50 MB of random data and one
# member of 200 MB of ordinary text; packing also a real upload and the 55 files of the
# largest sample packet.
# Each line gives the median of each tool, ours divided by it, and the spread of the
# per-round ratios (10th to 90th percentile); then each tool's peak memory on the case (GNU
# time's maximum resident set) and, for packing, each archive's size. The goals are checked
# at the end: kvzip and kvunzip at most 1.0 x every peer in wall time on every case, kvzip at
# most +1 % in size against zip -6, both under 16 MB of memory on every case.
# Usage: bench/archivers.sh BIN_DIR BUILD_DIR [ROUNDS]   (cases of 50 MB and more run fewer)
set -euo pipefail
bin=${1:?BIN_DIR}
build=${2:?BUILD_DIR}
rounds=${3:-40}
for tool in unzip zip bsdtar 7zz python3 bc; do
  command -v "$tool" >/dev/null || {
    echo "archivers: $tool is not installed; skipped"
    exit 0
  }
done
[ -x /usr/bin/time ] || {
  echo "archivers: GNU time (/usr/bin/time) is not installed; skipped"
  exit 0
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
missed=()

# ---- inputs ----
mkdir -p "$work/download" "$work/in/crowd"
"$build/kvseason" "$work/download" --date 2024-11-10 >/dev/null
sample=("$work"/download/*.DWN)
for ((i = 0; i < 2000; i++)); do printf 'member %d\r\n%*s\r\n' "$i" $((i % 300)) x >"$work/in/crowd/M$i.DAT"; done
# Ordinary text: the system's headers and documents, cut into files of 114,224 bytes.
find /usr/include /usr/share/doc -type f \( -name '*.h' -o -name '*.txt' -o -name copyright \) \
  -size -2M 2>/dev/null | sort | head -n 4000 | xargs cat >"$work/text.src" 2>/dev/null || true
while [ "$(stat -c %s "$work/text.src")" -lt 209715200 ]; do cat "$work/text.src" "$work/text.src" >"$work/t" && mv "$work/t" "$work/text.src"; done
mkdir -p "$work/in/text50" "$work/in/seq50" "$work/in/random50" "$work/in/text200"
head -c $((459 * 114224)) "$work/text.src" >"$work/text50.src"
split -b 114224 -a 3 --numeric-suffixes=1 --additional-suffix=.DAT "$work/text50.src" "$work/in/text50/TEXT"
rm -f "$work/text50.src"
for ((i = 1; i <= 459; i++)); do
  seq -f "line %g of the text, with some words that repeat $i" 1 2856 >"$work/in/seq50/SEQ$i.DAT"
  truncate -s 114224 "$work/in/seq50/SEQ$i.DAT"
done
head -c 52428800 /dev/urandom >"$work/in/random50/RANDOM.DAT"
head -c 209715200 "$work/text.src" >"$work/in/text200/TEXT200.DAT"
rm -f "$work/text.src"
mkdir -p "$work/in/upload"
head -c 400 /dev/zero | tr '\0' 's' >"$work/in/upload/STRAIT.007"
printf 'PRO FOOTBALL\r\nY\r\n7\r\n' >"$work/in/upload/KVCONFIG.DAT"
mkdir -p "$work/lists" "$work/packets" "$work/floor"
for set in crowd text50 seq50 random50 text200 upload; do
  find "$work/in/$set" -type f | sort >"$work/lists/$set.lst"
  (cd "$work/in/$set" && zip -q -j "$work/packets/$set.DWN" -@ <"$work/lists/$set.lst")
  mkdir -p "$work/floor/$set"
  mapfile -t files <"$work/lists/$set.lst"
  "$bin/archive_floor" deflate 5 "$work/floor/$set" "${files[@]}"
done
biggest=$(for p in "${sample[@]}"; do echo "$(unzip -Z1 "$p" | wc -l) $p"; done | sort -n | tail -n 1 | cut -d' ' -f2)
mkdir -p "$work/in/cbb55"
unzip -q "$biggest" -d "$work/in/cbb55"
find "$work/in/cbb55" -type f | sort | head -n 55 >"$work/lists/cbb55.lst"
for p in "${sample[@]}"; do
  n=$(basename "$p" .DWN)
  mkdir -p "$work/in/$n" "$work/floor/$n"
  unzip -q "$p" -d "$work/in/$n"
  "$bin/archive_floor" deflate 5 "$work/floor/$n" "$work/in/$n"/*
done

# ---- one tool, one run: the command in cmd ----
unpack_cmd() {  # TOOL PACKET DIR
  case $1 in
    kvunzip) cmd=("$bin/kvunzip" -o -u "$2" "$3") ;;
    flushed) cmd=("$bin/kvunzip" -o "$2" "$3") ;;
    unzip) cmd=(unzip -o -q "$2" -d "$3") ;;
    bsdtar) cmd=(bsdtar -xf "$2" -C "$3") ;;
    7zz) cmd=(7zz x -y -bd -bso0 "$2" -o"$3") ;;
    python) cmd=(python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$2" "$3") ;;
    floor)
      local set=${2##*/}
      cmd=("$bin/archive_floor" inflate "$3" "$work/floor/${set%.DWN}"/*.z)
      ;;
  esac
}
unpack_with() { unpack_cmd "$@" && "${cmd[@]}" >/dev/null; }

pack_cmd() {  # TOOL LIST ARCHIVE
  case $1 in
    kvzip) cmd=("$bin/kvzip" "$3" "@$2") ;;
    zip) cmd=(sh -c 'exec zip -q -j "$0" -@ <"$1"' "$3" "$2") ;;
    bsdtar) cmd=(bsdtar --format zip -cf "$3" -T "$2") ;;
    7zz) cmd=(7zz a -tzip -bd -bso0 "$3" "@$2") ;;
    python) cmd=(python3 -c 'import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for line in open(sys.argv[2]):
        z.write(line.rstrip("\n"), os.path.basename(line.rstrip("\n")))' "$3" "$2") ;;
    floor)
      mkdir -p "$3.d"
      mapfile -t files <"$2"
      cmd=("$bin/archive_floor" deflate 5 "$3.d" "${files[@]}")
      ;;
  esac
}
pack_with() { pack_cmd "$@" && "${cmd[@]}" >/dev/null 2>&1; }

# The packets of a case, and their lists.
case_packets() {  # CASE
  case $1 in
    sample-*) printf '%s\n' "${sample[@]}" ;;
    *) echo "$work/packets/$1.DWN" ;;
  esac
}

# One timed run of a case for one tool; prints microseconds. The case's set-up is not timed.
run_case() {  # KIND CASE TOOL
  local start end p d packets
  mapfile -t packets < <(case_packets "$2")
  rm -rf "$work/out" "$work/packed"
  mkdir -p "$work/out" "$work/packed"
  if [ "$1" = unpack ]; then
    for p in "${packets[@]}"; do mkdir -p "$work/out/$(basename "$p" .DWN)"; done
    if [ "$2" = sample-over ]; then
      for p in "${packets[@]}"; do unpack_with "$3" "$p" "$work/out/$(basename "$p" .DWN)"; done
    fi
    start=${EPOCHREALTIME/./}
    for p in "${packets[@]}"; do
      d=${p##*/}
      unpack_with "$3" "$p" "$work/out/${d%.DWN}"
    done
    end=${EPOCHREALTIME/./}
  else
    start=${EPOCHREALTIME/./}
    pack_with "$3" "$work/lists/$2.lst" "$work/packed/$2.zip"
    end=${EPOCHREALTIME/./}
  fi
  echo $((end - start))
}

# percentile P: of the numbers on standard input
percentile() { sort -g | awk -v p="$1" '{v[NR]=$1} END {i=int((NR-1)*p/100+0.5)+1; print v[i]}'; }

peak_mb() {  # KIND CASE TOOL: the tool's peak resident set on one run of the case, in MB
  local p packets most=0 kb
  mapfile -t packets < <(case_packets "$2")
  rm -rf "$work/out" "$work/packed"
  mkdir -p "$work/out" "$work/packed"
  for p in "${packets[@]}"; do
    mkdir -p "$work/out/$(basename "$p" .DWN)"
    if [ "$1" = unpack ]; then
      unpack_cmd "$3" "$p" "$work/out/$(basename "$p" .DWN)"
    else
      pack_cmd "$3" "$work/lists/$2.lst" "$work/packed/$2.zip"
    fi
    /usr/bin/time -f %M -o "$work/peak" "${cmd[@]}" >/dev/null 2>&1
    kb=$(tail -n 1 "$work/peak")
    ((kb > most)) && most=$kb
    [ "$1" = pack ] && break
  done
  bc -l <<<"scale=1; $most / 1024"
}

measure() {  # KIND CASE LABEL ROUNDS TOOL... (ours first)
  local kind=$1 case=$2 label=$3 n=$4
  shift 4
  local tools=("$@") t r i
  declare -A times=()
  for ((r = 0; r < n; r++)); do
    for ((i = 0; i < ${#tools[@]}; i++)); do
      t=${tools[$(((i + r) % ${#tools[@]}))]}
      times[$t]+="$(run_case "$kind" "$case" "$t") "
    done
  done
  local ours=${tools[0]} oursm
  oursm=$(printf '%s\n' ${times[$ours]} | percentile 50)
  local ourpeak
  ourpeak=$(peak_mb "$kind" "$case" "$ours")
  echo "$label ($n rounds): $ours $(bc -l <<<"scale=2; $oursm / 1000") ms, peak $ourpeak MB"
  (($(bc -l <<<"$ourpeak >= 16"))) && missed+=("$ours peak memory $ourpeak MB on $label")
  for t in "${tools[@]:1}"; do
    local m ratios=() a b
    m=$(printf '%s\n' ${times[$t]} | percentile 50)
    read -ra a <<<"${times[$ours]}"
    read -ra b <<<"${times[$t]}"
    for ((i = 0; i < n; i++)); do ratios+=("$(bc -l <<<"${a[$i]} / ${b[$i]}")"); done
    local ratio
    ratio=$(bc -l <<<"scale=3; $oursm / $m")
    printf '    %-7s %9.2f ms  ours / it %.2f  (per-round %.2f to %.2f)  peak %s MB\n' "$t" \
      "$(bc -l <<<"$m / 1000")" "$ratio" "$(printf '%s\n' "${ratios[@]}" | percentile 10)" \
      "$(printf '%s\n' "${ratios[@]}" | percentile 90)" "$(peak_mb "$kind" "$case" "$t")"
    if [ "$t" != floor ] && [ "$t" != flushed ] && (($(bc -l <<<"$ratio > 1.0"))); then
      missed+=("$ours at $ratio x $t on $label")
    fi
  done
}

members=0
for p in "${sample[@]}"; do members=$((members + $(unzip -Z1 "$p" | wc -l))); done
big=$((rounds / 8 > 3 ? rounds / 8 : 3))
echo "rounds: $rounds ($big for 50 MB and more, 3 for 200 MB); sample packets: 4 ($members members, $(cat "${sample[@]}" | wc -c) bytes)"
echo
echo "-- unpacking"
peers=(kvunzip unzip bsdtar 7zz python floor flushed)
measure unpack sample-empty "4 sample packets into empty folders" "$rounds" "${peers[@]}"
measure unpack sample-over "4 sample packets over an earlier unpack" "$rounds" "${peers[@]}"
measure unpack crowd "2,000 small members" "$rounds" "${peers[@]}"
measure unpack text50 "50 MB of ordinary text (459 members)" "$big" "${peers[@]}"
measure unpack seq50 "50 MB of seq output (459 members)" "$big" "${peers[@]}"
measure unpack random50 "50 MB of random data (1 member)" "$big" "${peers[@]}"
measure unpack text200 "200 MB of ordinary text (1 member)" 3 "${peers[@]}"

# Every tool unpacked the same names and bytes (bsdtar and 7zz keep the names' case).
for p in "${sample[@]}" "$work"/packets/*.DWN; do
  rm -rf "$work/a" "$work/b" && mkdir -p "$work/a" "$work/b"
  unpack_with kvunzip "$p" "$work/a" && unpack_with unzip "$p" "$work/b"
  diff -r "$work/a" "$work/b" >/dev/null || echo "unpack: WARNING kvunzip and unzip results differ on $(basename "$p")"
done

echo
echo "-- packing"
peers=(kvzip zip bsdtar 7zz python floor)
measure pack upload "a real upload (2 files)" "$rounds" "${peers[@]}"
measure pack cbb55 "55 files of the largest sample packet" "$rounds" "${peers[@]}"
measure pack text50 "50 MB of ordinary text (459 files)" "$big" "${peers[@]}"
measure pack seq50 "50 MB of seq output (459 files)" "$big" "${peers[@]}"
measure pack random50 "50 MB of random data (1 file)" "$big" "${peers[@]}"
measure pack text200 "200 MB of ordinary text (1 file)" 3 "${peers[@]}"
echo
for set in upload cbb55 text50 seq50 random50 text200; do
  line="size of $set:"
  for t in kvzip zip bsdtar 7zz python; do
    rm -f "$work/size.zip"
    pack_with "$t" "$work/lists/$set.lst" "$work/size.zip"
    s=$(stat -c %s "$work/size.zip")
    [ "$t" = kvzip ] && ours=$s
    [ "$t" = zip ] && {
      over=$(bc -l <<<"scale=2; ($ours - $s) * 100 / $s")
      (($(bc -l <<<"$over > 1"))) && missed+=("kvzip $over % larger than zip -6 on $set")
    }
    line+=" $t $s"
  done
  echo "$line (kvzip against zip: ${over} %)"
done

echo
if ((${#missed[@]} == 0)); then
  echo "archiver goals: all met"
else
  echo "archiver goals missed:"
  printf '  %s\n' "${missed[@]}"
fi
