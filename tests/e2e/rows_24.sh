#!/usr/bin/env bash
# One whole player's session typed into two panes at once, one of 80 x 25 and one of 80 x 24,
# each on its own copy of the sample season under one frozen clock: the first start's two
# questions, a straight bet, a parlay and a teaser, the schedule, the standings, the review,
# the card printed and Escape. At every step the 24-row pane shows the 25-row screen less one
# row, a blank one (or the top one when none is blank), the rest in order; at the end the two
# upload packets are the same bytes.
# Usage: rows_24.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
here=$(dirname "$0")
. "$here/lib.sh"

DAY=2026-09-10
libfaketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$libfaketime" ] || { echo "FAIL: no libfaketime (scripts/install-deps.sh installs faketime)" >&2; exit 1; }
# A sanitizer build accepts the preloaded clock only when told not to insist on coming first.
clock=("LD_PRELOAD=$libfaketime" "FAKETIME=$DAY 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC
  "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0")

work=$(mktemp -d /tmp/tallyroom-rows.XXXXXX)
cups=$(mktemp -d /tmp/tallyroom-rows-cups.XXXXXX)
cleanup() {
  e2e_kill
  bash "$here/../views/private_cupsd.sh" stop "$cups" 2>/dev/null || true
  rm -rf "$work" "$cups"
}
trap cleanup EXIT
bash "$here/../views/private_cupsd.sh" start "$cups"
export CUPS_SERVER=$cups/cups.sock
lpadmin -p test -E -v "file://$cups/job" -P "$here/../views/pass_through_text.ppd" 2>/dev/null
lpadmin -d test

env "${clock[@]}" "$BUILD_DIR/kvseason" "$work/season" --date "$DAY" >/dev/null ||
  e2e_fail "kvseason did not write the season"
for pane in rows25 rows24; do
  mkdir -p "$work/$pane/program" "$work/$pane/run/upload"
  cp -a "$work/season" "$work/$pane/run/download"
  cp "$BIN_DIR/tallyroom" "$BIN_DIR/kvunzip" "$BIN_DIR/kvzip" "$work/$pane/program/"
done

# Five open games of the pro football card with a favourite and a total.
python3 "$here/../support/open_games.py" "$work/season/WGR_PFB.DWN" \
  "${DAY:2:2}${DAY:5:2}${DAY:8:2}" 5 >"$work/facts.sh" ||
  { echo "FAIL: no five open games on the sample card" >&2; exit 1; }
. "$work/facts.sh"

both() {
  local E2E_SESSION
  for E2E_SESSION in rows25 rows24; do "$@"; done
}
answer() { # TEXT WAIT: waits for WAIT, then types TEXT and Enter
  both e2e_wait_for "$2" 30 || e2e_fail "no prompt '$2'"
  fitted "at '$2'"
  [ -z "$1" ] || both e2e_type "$1"
  both e2e_keys Enter
}
# fitted STEP: the 24-row screen is the 25-row one less one row, given a moment to settle.
fitted() {
  local tries
  for tries in $(seq 1 30); do
    E2E_SESSION=rows25 e2e_screen >"$work/25"
    E2E_SESSION=rows24 e2e_screen >"$work/24"
    python3 - "$work/25" "$work/24" >"$work/differences" <<'PY' && return 0
import sys
full, short = (open(p).read().split("\n")[:n] for p, n in zip(sys.argv[1:3], (25, 24)))
full += [""] * (25 - len(full))
short += [""] * (24 - len(short))
for k in range(25):
    if full[:k] + full[k + 1:] == short:
        blank = full[k].strip() == ""
        if blank or k <= 1 and all(row.strip() for row in full):
            sys.exit(0)
        sys.exit("row %d left out is not blank: %r" % (k + 1, full[k]))
sys.exit("no row of the 25 can be left out to give the 24")
PY
    sleep 0.2
  done
  echo "FAIL: the 24-row screen is not the 25-row one less a blank row: $1" >&2
  cat "$work/differences" >&2
  echo "---- 25 rows ----" >&2
  cat "$work/25" >&2
  echo "---- 24 rows ----" >&2
  cat "$work/24" >&2
  exit 1
}
# pages_until TEXT: Enter at every pause (in both panes, each screen checked) until TEXT shows.
pages_until() {
  local pages=0 before
  until E2E_SESSION=rows25 e2e_screen | grep -qF -- "$1"; do
    pages=$((pages + 1))
    [ "$pages" -le 20 ] || e2e_fail "never reached '$1'"
    fitted "page $pages before '$1'"
    before=$(E2E_SESSION=rows25 e2e_screen)
    both e2e_keys Enter
    e2e_wait_until 10 changed "$before" || e2e_fail "Enter changed nothing before '$1'"
  done
  both e2e_wait_for "$1" || e2e_fail "the 24-row pane did not reach '$1'"
  fitted "at '$1'"
}
changed() { [ "$(E2E_SESSION=rows25 e2e_screen)" != "$1" ]; }

keep='"$@"; echo "tallyroom exited with $?"; exec sleep 600'
for pane in rows25 rows24; do
  E2E_SESSION=$pane E2E_ROWS=${pane#rows} e2e_start "$work/$pane/run" bash -c "$keep" run \
    env "${clock[@]}" "$work/$pane/program/tallyroom"
done

answer download "Enter Directory To Find WGR Downloads : "
answer upload "Enter Directory To Place WGR Uploads : "
both e2e_menu_line "Switch To Next Available Sport"
fitted "the menu"
BET_LINE="Bet PRO FOOTBALL Games For Card #$CARD"
TYPES="Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None : "

# A straight bet of $50 on the visitor of G1.
both e2e_keys Down Down Down
both e2e_menu_line "$BET_LINE"
both e2e_keys Enter
answer S "$TYPES"
answer "$G1" "Straight Bet : Game # ["
answer "" "View Stats? [Y/N] [Enter] = No : "
answer "$V1" "Straight Bet : Team # [$V1] or [$H1]"
answer 50 "Bet : Amount \$[1-"
answer Y "Straight Bet : Correct? [Y/N] [Enter] = No :"
answer N "Place Another Straight Bet? [Y/N] [Enter] = Yes : "

# A parlay of $20 on the home team of G2 and the visitor of G3, a teaser of $30 on the home
# team of G4 and the under of G5.
both e2e_menu_line "$BET_LINE"
both e2e_keys Enter
answer P "$TYPES"
answer 2 "Parlay Bet : How Many Bets? [2-10] [Enter] = None : "
answer 20 "Parlay Bet : Amount \$[1-"
answer "$G2" "Parlay Bet 1 of 2 : Game # ["
answer "" "View Stats? [Y/N] [Enter] = No : "
answer "$H2" "Parlay Bet : Team # [$V2] or [$H2]"
answer Y "Parlay Bet : Correct? [Y/N]"
answer "$G3" "Parlay Bet 2 of 2 : Game # ["
answer "" "View Stats? [Y/N] [Enter] = No : "
answer "$V3" "Parlay Bet : Team # [$V3] or [$H3]"
answer Y "Parlay Bet : Correct? [Y/N]"
answer Y "Parlay Complete : Save It? [Y/N] [Enter] = No : "
answer N "Place Another Parlay Bet? [Y/N] [Enter] = Yes : "
both e2e_menu_line "$BET_LINE"
both e2e_keys Enter
answer T "$TYPES"
answer 2 "Teaser Bet : How Many Bets? [2-4] [Enter] = None : "
answer 30 "Teaser Bet : Amount \$[1-"
answer "$G4" "Teaser Bet 1 of 2 : Game # ["
answer "" "View Stats? [Y/N] [Enter] = No : "
answer "$H4" "Teaser Bet : Team # [$V4] or [$H4]"
answer Y "Teaser Bet : Correct? [Y/N]"
answer "$G5" "Teaser Bet 2 of 2 : Game # ["
answer "" "View Stats? [Y/N] [Enter] = No : "
answer U "Teaser Bet : Team # [$V5] or [$H5]"
answer Y "Teaser Bet : Correct? [Y/N]"
answer Y "Teaser Complete : Save It? [Y/N] [Enter] = No : "
answer N "Place Another Teaser Bet? [Y/N] [Enter] = Yes : "

# The schedule, the standings and the review, every page of them.
both e2e_menu_line "$BET_LINE"
both e2e_keys Down
both e2e_menu_line "View PRO FOOTBALL Schedule & Spreads"
both e2e_keys Enter
pages_until "[>] View PRO FOOTBALL Schedule & Spreads"
both e2e_keys Down
both e2e_menu_line "View PRO FOOTBALL Standings"
both e2e_keys Enter
pages_until "[>] View PRO FOOTBALL Standings"
both e2e_keys Down
both e2e_menu_line "Review Your PRO FOOTBALL Bets"
both e2e_keys Enter
pages_until "[>] Review Your PRO FOOTBALL Bets"

# The card printed, one pane after the other; the two jobs are the same.
both e2e_keys Down
both e2e_menu_line "Print Current PRO FOOTBALL Card"
job_printed() { [ -s "$cups/job" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; }
for E2E_SESSION in rows25 rows24; do
  e2e_keys Enter
  e2e_wait_until 30 job_printed || e2e_fail "no print job from $E2E_SESSION"
  mv "$cups/job" "$work/$E2E_SESSION.job"
done
cmp -s "$work/rows25.job" "$work/rows24.job" || e2e_fail "the print jobs differ"
both e2e_menu_line "Print Current PRO FOOTBALL Card"
fitted "the menu after printing"

both e2e_keys Escape
both e2e_wait_for "tallyroom exited with 0" 30 || e2e_fail "the program did not end well"
both e2e_wait_for "Upload 'WGR_xxx.UP' To The BBS To Enter Your Bets" || e2e_fail "no upload notice"
cmp "$work/rows25/run/upload/WGR_PFB.UP" "$work/rows24/run/upload/WGR_PFB.UP" ||
  e2e_fail "the upload packets differ"
python3 - "$work/rows24/run/upload/WGR_PFB.UP" "$CARD" <<'PY' || e2e_fail "the upload packet is wrong"
import sys, zipfile
packet, card = zipfile.ZipFile(sys.argv[1]), int(sys.argv[2])
names = sorted(packet.namelist())
wanted = sorted(["STRAIT.%03d" % card, "PARLAY.%03d" % card, "TEASER.%03d" % card, "KVCONFIG.DAT"])
if names != wanted:
    sys.exit("members %s, not %s" % (names, wanted))
PY
echo "PASS"
