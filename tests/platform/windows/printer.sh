#!/usr/bin/env bash
# The printer through wine's spooler: wine hands a RAW job to the print system, here a private
# cupsd whose default queue writes what it gets into a file. The card's code page 437 bytes
# must arrive as they are, each line ended by CR LF. Without a print server nothing is ready
# and nothing prints.
# Usage: printer.sh PRINT_PROBE_EXE BUILD_DIR SOURCE_DIR
set -euo pipefail
probe="$1"
build="$2"
source_dir="$3"
cupsd_script="$source_dir/tests/views/private_cupsd.sh"

cups=$(mktemp -d /tmp/tallyroom-wine-print.XXXXXX)
trap 'bash "$cupsd_script" stop "$cups"; rm -rf "$cups"' EXIT
bash "$cupsd_script" start "$cups"
socket=$cups/cups.sock
CUPS_SERVER=$socket lpadmin -p test -E -v "file://$cups/out.txt" \
  -P "$source_dir/tests/views/pass_through_text.ppd" 2>/dev/null
CUPS_SERVER=$socket lpadmin -d test

run_probe() {
  env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" \
    "CUPS_SERVER=$1" wine "$probe" | tr -d '\r'
}

answer=$(run_probe "$socket")
[ "$answer" = $'ready 1\nprinted 1' ] || { echo "FAIL: the probe said: $answer" >&2; exit 1; }
expected=$(printf 'CARD #1 \311\315\273\r\n44\253 \351t\351\r\n\f\r\n' | od -An -tx1)
for _ in $(seq 1 100); do
  [ -f "$cups/out.txt" ] && [ "$(od -An -tx1 "$cups/out.txt")" = "$expected" ] && break
  sleep 0.1
done
printed=$(od -An -tx1 "$cups/out.txt" 2>/dev/null || true)
[ "$printed" = "$expected" ] || { echo "FAIL: printed$printed, not$expected" >&2; exit 1; }

answer=$(run_probe "$cups/no-server.sock")
[ "$answer" = $'ready 0\nprinted 0' ] || { echo "FAIL: without a server: $answer" >&2; exit 1; }
echo "PASS"
