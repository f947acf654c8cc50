#!/usr/bin/env bash
# NO_COLOR, set and not empty: the menu and the standings are drawn with no colour in the bytes
# the program sends (read with tmux's pipe-pane), their contrast kept with bold and reverse as
# on a terminal without colours. Set but empty, it changes nothing: the same screens come in
# colour, so the capture itself is shown to see colours.
# Usage: no_colour.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

e2e_fresh_install "$BIN_DIR"
e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON"

# run_to_standings VALUE: a run with NO_COLOR=VALUE from the menu to the standings and out,
# its output bytes in $SEASON/bytes.
run_to_standings() {
  rm -f "$SEASON/bytes"
  e2e_start "$INSTALL" env "NO_COLOR=$1" "$INSTALL/tallyroom"
  e2e_tmux pipe-pane -o -t "$E2E_SESSION" "cat >>$(printf '%q' "$SEASON/bytes")"
  e2e_keys C-l  # the menu drawn whole once more, now that its bytes are read
  e2e_wait_for "Current Sport : PRO FOOTBALL" 20 || e2e_fail "NO_COLOR=$1: no menu"
  e2e_keys Down Down Down Down Down
  e2e_menu_line "View PRO FOOTBALL Standings"
  e2e_keys Enter
  e2e_wait_for "STANDINGS" || e2e_fail "NO_COLOR=$1: no standings"
  until e2e_screen | grep -qF "[>] View PRO FOOTBALL Standings"; do
    e2e_keys Escape
    sleep 0.3
  done
  e2e_keys Escape
  e2e_wait_exit 20 || e2e_fail "NO_COLOR=$1: the program did not end"
  e2e_kill
}

# colours FILE: the SGR parameters that set a colour, one a line; then "bold" and "reverse"
# when they are used.
colours() {
  python3 - "$1" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
seen = set()
for params in re.findall(rb"\x1b\[([0-9;]*)m", data):
    for p in (int(x) for x in params.split(b";") if x):
        if 30 <= p <= 49 or 90 <= p <= 107:
            seen.add("colour %d" % p)
        elif p == 1:
            seen.add("bold")
        elif p == 7:
            seen.add("reverse")
print("\n".join(sorted(seen)))
PY
}

run_to_standings 1
refused=$(colours "$SEASON/bytes")
grep -q colour <<<"$refused" && e2e_fail "NO_COLOR=1 still sends colours: $(echo $refused)"
grep -q bold <<<"$refused" && grep -q reverse <<<"$refused" ||
  e2e_fail "NO_COLOR=1 keeps no contrast: $(echo $refused)"

run_to_standings ""
grep -q colour <<<"$(colours "$SEASON/bytes")" || e2e_fail "an empty NO_COLOR sent no colour"
echo "PASS"
