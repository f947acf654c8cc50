#!/usr/bin/env bash
# The README's run command without installing or building: a copy of the installation, a
# sample season written by kvseason, KAVEL.CFG pointing at it, and the program in tmux. The
# menu shows pro football first, line 1 switches through all four sports and back, and Escape
# ends the run with nothing to upload.
# Usage: demo_menu.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

e2e_fresh_install "$BIN_DIR"

e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON"

# The last screen must stay in the pane after the program ends.
e2e_start_at_menu
e2e_wait_for "Switch To Next Available Sport" || e2e_fail "no menu line 1"
for sport in "COLLEGE FOOTBALL" "PRO BASKETBALL" "COLLEGE BASKETBALL" "PRO FOOTBALL"; do
  e2e_keys Enter
  e2e_wait_for "Current Sport : $sport" || e2e_fail "line 1 did not switch to $sport"
  e2e_wait_for "Bet $sport Games For Card #" || e2e_fail "no bet line for $sport"
done

e2e_keys Escape
e2e_wait_for "No Bets Made" || e2e_fail "the end of the run did not say No Bets Made"
# The shell around the program reports its exit status (tmux does not always record it).
e2e_wait_for "tallyroom exited with 0" || e2e_fail "the program did not end with status 0"
leftover=$(ls "$SEASON/upload")
[ -z "$leftover" ] || e2e_fail "a run without bets left upload packets: $leftover"
echo "demo menu passed"
