#!/usr/bin/env bash
# The mouse through the real program in tmux, as xterm's SGR reports: the program asks for the
# reports only where the terminal's description has the mouse, and gives them back on leaving;
# a click on each menu line acts on it, a click on a page question's choice and the wheel
# page, a click on Y or N answers a question, and clicks elsewhere do nothing.
# Usage: mouse.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
# xterm's description says how to ask for the reports (XM); tmux's own has no XM.
export E2E_TERM=xterm-256color
. "$(dirname "$0")/lib.sh"
DEMO_TMP=$(mktemp -d /tmp/tallyroom-mouse.XXXXXX)
trap 'e2e_kill; rm -rf "$DEMO_TMP"' EXIT

# click ROW COL: the first button pressed and let go on the cell; wheel up|down ROW COL.
click() {
  e2e_type $'\e'"[<0;$2;$1M"
  e2e_type $'\e'"[<0;$2;$1m"
}
wheel() {
  local button=64
  [ "$1" = down ] && button=65
  e2e_type $'\e'"[<$button;$3;$2M"
}
# mouse_reports: what tmux knows the pane's program asked for, "standard sgr" flags.
mouse_reports() {
  e2e_tmux display-message -p -t "$E2E_SESSION" '#{mouse_standard_flag} #{mouse_sgr_flag}'
}
shown() { e2e_wait_for "$1" || e2e_fail "not shown: $1"; }
menu() { shown "ESC To Quit"; }
# The row of the screen that holds the text, 1 to 25.
row_of() { e2e_screen | grep -nF -- "$1" | head -1 | cut -d: -f1; }
# col_of TEXT: the column of the text's first character on its row.
col_of() {
  local line
  line=$(e2e_screen | grep -F -- "$1" | head -1)
  local before="${line%%"$1"*}"
  echo $((${#before} + 1))
}
click_on() {
  local row col
  row=$(row_of "$1")
  col=$(col_of "$1")
  [ -n "$row" ] || e2e_fail "nothing to click: $1"
  click "$row" "$((col + ${2:-0}))"
}

# Without the mouse in the terminal's description (no XM), no report is asked for.
e2e_start "$DEMO_TMP" env TERM=vt100 TMPDIR="$DEMO_TMP" "$BIN_DIR/tallyroom" --demo --date 2026-12-26
menu
[ "$(mouse_reports)" = "0 0" ] || e2e_fail "vt100: mouse reports asked for: $(mouse_reports)"
e2e_kill
e2e_start "$DEMO_TMP" env TERM=tmux-256color TMPDIR="$DEMO_TMP" "$BIN_DIR/tallyroom" --demo --date 2026-12-26
menu
[ "$(mouse_reports)" = "0 0" ] || e2e_fail "tmux-256color: mouse reports asked for: $(mouse_reports)"
e2e_kill
echo "no mouse where the terminal has none passed"

e2e_session "$DEMO_TMP" "$(e2e_environment) TMPDIR=$(printf '%q' "$DEMO_TMP") $(printf '%q' "$BIN_DIR/tallyroom") --demo --date 2026-12-26; sleep 60"
menu
[ "$(mouse_reports)" = "1 1" ] || e2e_fail "no SGR mouse reports asked for: $(mouse_reports)"
screen_before=$(e2e_screen)
click 3 40  # a blank row
click 21 5  # the key help's row, outside any line
sleep 0.3
[ "$(e2e_screen)" = "$screen_before" ] || e2e_fail "a click beside the lines did something"

# Lines 1 to 3 act where they are.
click_on "Switch To Next Available Sport"
shown "Current Sport : COLLEGE FOOTBALL"
shown "[>] Switch To Next Available Sport"
for sport in "PRO BASKETBALL" "COLLEGE BASKETBALL" "PRO FOOTBALL"; do
  click_on "Switch To Next Available Sport"
  shown "Current Sport : $sport"
done
click_on "Allow Bets If Line Has Changed"
shown "Allow Bets If Line Has Changed [N]"
shown "[>] Allow Bets If Line Has Changed"
click_on "Allow Bets If Line Has Changed"
shown "Allow Bets If Line Has Changed [Y]"
click_on "Tolerance If Line Has Changed"
shown "[>] Tolerance If Line Has Changed"

# The schedule: the wheel and the page question's choices.
click_on "View PRO FOOTBALL Schedule & Spreads"
shown "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :"
wheel down 10 40
shown "Page 2 Of 2 : [P]revious Page, [Enter] = Quit :"
click_on "[P]revious Page" 1
shown "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :"
click_on "[N]ext Page" 1
shown "Page 2 Of 2 : [P]revious Page, [Enter] = Quit :"
wheel up 10 40
shown "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :"
click_on "[Q]uit" 1
shown "Press [Any Key] To Continue"
e2e_keys Enter
menu

click_on "View PRO FOOTBALL Standings"
shown "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :"
wheel down 10 40
shown "Page 2 Of 2 : [P]revious Page"
click_on "[Enter]" 1
menu
click_on "Review Your PRO FOOTBALL Bets"
shown "Total Straight Bets :"
# The sample's parlays and teasers each wait for a key.
for _ in $(seq 1 10); do
  e2e_screen | grep -qF "ESC To Quit" && break
  e2e_keys Enter
  sleep 0.2
done
menu
click_on "Print Current PRO FOOTBALL Card"
shown "Press [Any Key] To Continue"
e2e_keys Enter
menu

# A bet whose questions are answered by clicks on their Y or N: a click beside the choices
# does nothing, and no click answers a question that is not a yes/no one.
click_on "Bet PRO FOOTBALL Games For Card #14"
shown "Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None :"
click_on "[S]traight" 1
e2e_type S
e2e_keys Enter
shown "Straight Bet : Game #"
e2e_type 4
e2e_keys Enter
shown "View Stats? [Y/N] [Enter] = No :"
click_on "[Y/N] [Enter] = No" 3
shown "Straight Bet : Team # [10] or [15]"
e2e_type 10
e2e_keys Enter
e2e_type 25
e2e_keys Enter
shown "Straight Bet : Correct? [Y/N] [Enter] = No :"
click_on "Correct? [Y/N]" 10
shown "Place Another Straight Bet? [Y/N] [Enter] = Yes :"
click_on "Bet? [Y/N]" 8
menu
e2e_keys Escape
shown "This Demo's Upload Packets Are In"
folder=$(ls -dt "$DEMO_TMP"/tallyroom-demo-* | head -1)
python3 - "$folder/upload/WGR_PFB.UP" <<'EOF' || e2e_fail "the clicked bet is not the one packed"
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    name = [n for n in z.namelist() if n.startswith("STRAIT.")][0]
    data = z.read(name)
assert len(data) == 20, len(data)
game, team = struct.unpack_from("<hh", data, 4)
amount = struct.unpack_from("<i", data, 16)[0]
assert (game, team, amount) == (4, 10, 25), (game, team, amount)
EOF
# Given back on leaving.
for _ in $(seq 1 50); do [ "$(mouse_reports)" = "0 0" ] && break; sleep 0.1; done
[ "$(mouse_reports)" = "0 0" ] || e2e_fail "the mouse reports were not given back: $(mouse_reports)"
echo "mouse passed"
