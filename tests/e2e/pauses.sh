#!/usr/bin/env bash
# Screens that must stay until the player presses a key: a parlay and a teaser given up with
# "Q" show their message under a key prompt before the menu returns, and the standings of a
# college league of twelve teams (one page, no page prompt) wait for a key as well.
# Usage: pauses.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

e2e_fresh_install "$BIN_DIR"

e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON"
# A small college league: the college football packet keeps the records of its first twelve
# teams only.
python3 - "$SEASON/download/WGR_CFB.DWN" <<'PY' || e2e_fail "cannot shorten the college packet"
import sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path) as packet:
    members = [(info, packet.read(info)) for info in packet.infolist()]
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as packet:
    for info, data in members:
        packet.writestr(info, data[:12 * 16] if info.filename == "TEAMS.DAT" else data)
PY

answer() {
  e2e_wait_for "$2" || e2e_fail "no prompt '$2'"
  e2e_type "$1"
  e2e_keys Enter
}
# stays TEXT...: after a second the screen still shows every text and no menu.
stays() {
  sleep 1
  local screen
  screen=$(e2e_screen)
  for text in "$@"; do
    grep -qF -- "$text" <<<"$screen" || e2e_fail "'$text' did not stay on the screen"
  done
  ! grep -qF "Offline Betting Menu" <<<"$screen" || e2e_fail "the menu came back without a key"
}

e2e_start_at_menu
e2e_menu_line "Switch To Next Available Sport"
TYPES="Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None : "
PRESS="                          Press [Any Key] To Continue"

e2e_keys Down Down Down
e2e_menu_line "Bet PRO FOOTBALL Games"
e2e_keys Enter
answer P "$TYPES"
answer 2 "Parlay Bet : How Many Bets? [2-10] [Enter] = None : "
answer 20 "Parlay Bet : Amount \$[1-"
answer Q "Parlay Bet 1 of 2 : Game # [1-"
e2e_wait_for "Press [Any Key] To Continue" || e2e_fail "no key prompt after the cancelled parlay"
stays "Parlay Bet Cancelled" "$PRESS"
e2e_screen | grep -A1 -F "Parlay Bet Cancelled" | tail -1 | grep -qxF "$PRESS" ||
  e2e_fail "the key prompt is not on the row under the message"
e2e_keys x
e2e_menu_line "Bet PRO FOOTBALL Games"

e2e_keys Enter
answer T "$TYPES"
answer 2 "Teaser Bet : How Many Bets? [2-4] [Enter] = None : "
answer 30 "Teaser Bet : Amount \$[1-"
answer Q "Teaser Bet 1 of 2 : Game # [1-"
e2e_wait_for "Press [Any Key] To Continue" || e2e_fail "no key prompt after the cancelled teaser"
stays "Teaser Bet Cancelled" "$PRESS"
e2e_keys Enter
e2e_menu_line "Bet PRO FOOTBALL Games"

# College football: twelve teams on one page, then the key prompt.
e2e_keys Up Up Up
e2e_menu_line "Switch To Next Available Sport"
e2e_keys Enter
e2e_wait_for "Current Sport : COLLEGE FOOTBALL" || e2e_fail "no college football menu"
e2e_keys Down Down Down Down Down
e2e_menu_line "View COLLEGE FOOTBALL Standings"
e2e_keys Enter
e2e_wait_for "COLLEGE FOOTBALL STANDINGS Based On Games Appearing In The Tallyroom Only" ||
  e2e_fail "no college standings"
e2e_wait_for "Press [Any Key] To Continue" || e2e_fail "no key prompt under the college standings"
stays "   Team                             W   L   T     W   L   T   Pct    PF    PA" "$PRESS"
rows=$(e2e_screen | sed -n '4,15p' | grep -cE '^   [A-Za-z].{29}  ')
[ "$rows" -eq 12 ] || e2e_fail "the list shows $rows team rows, not 12"
[ "$(e2e_screen | sed -n 17p)" = "$PRESS" ] || e2e_fail "the key prompt is not on row 17"
e2e_keys Escape
e2e_menu_line "View COLLEGE FOOTBALL Standings"

e2e_keys Escape
e2e_wait_for "tallyroom exited with 0" 20 || e2e_fail "the program did not end with status 0"
echo "pauses passed"
