#!/usr/bin/env bash
# The three views of the menu on the sample season, read back from the pane: the schedule
# (both pages, back and forth), the standings (both pages of divisions) and the review of the
# bets on file with the graded results. Escape then ends the run with nothing to upload.
# Usage: views.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

e2e_fresh_install "$BIN_DIR"

e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON"

# What the screens must show, taken from the pro football packet itself: the card number, the
# number of games and the team numbers and names of games 1, 7 and 8.
python3 - "$SEASON/download/WGR_PFB.DWN" >"$SEASON/facts.sh" <<'EOF' || e2e_fail "cannot read the packet"
import shlex, struct, sys, zipfile
packet = zipfile.ZipFile(sys.argv[1])
kavel = packet.read("KAVEL.DAT").decode("cp437").split("\r\n")
card = int(kavel[4])
names = kavel[15:15 + 2 * int(kavel[14]):2]  # pro sports: name, short code
schedule = packet.read("CARD.%03d" % card)
games = [schedule[k:k + 62] for k in range(0, len(schedule) - 61, 62)]
def teams(game):  # (visitor, home) of game 1..n
    home, visitor = struct.unpack_from("<hh", games[game - 1], 42)
    return visitor, home
facts = {"CARD": card, "GAMES": len(games)}
for game in (1, 7, 8):
    visitor, home = teams(game)
    facts["VISITOR%d" % game] = visitor
    facts["VISITOR%d_NAME" % game] = names[visitor - 1]
    facts["HOME%d" % game] = home
    facts["HOME%d_NAME" % game] = names[home - 1]
for key, value in facts.items():
    print("%s=%s" % (key, shlex.quote(str(value))))
EOF
. "$SEASON/facts.sh"
[ "$GAMES" -gt 7 ] && [ "$GAMES" -le 14 ] || e2e_fail "the sample card has $GAMES games, not 8 to 14"

# row N of the pane (1-based), as captured (trailing blanks dropped)
screen_row() { e2e_screen | sed -n "${1}p"; }
# expect_at ROW COLUMN TEXT: the text stands on that row from that column on
expect_at() {
  local line
  line=$(screen_row "$1")
  [ "${line:$(($2 - 1)):${#3}}" = "$3" ] || e2e_fail "row $1 column $2 shows '${line:$(($2 - 1)):${#3}}', not '$3'"
}
# next_page: a key at the review's pause, then waits for the next screen.
next_page() {
  local before waited=0
  before=$(e2e_screen)
  e2e_keys Enter
  while [ "$(e2e_screen)" = "$before" ]; do
    [ "$waited" -lt 100 ] || e2e_fail "the key at the pause changed nothing"
    sleep 0.1
    waited=$((waited + 1))
  done
}
padded() { printf '%-24.24s' "$1"; }

e2e_start_at_menu
e2e_wait_for "[>] Switch To Next Available Sport" || e2e_fail "no marker on menu line 1"

# The schedule: line 5. Seven games on page 1, each on two rows from row 4.
e2e_keys Down Down Down Down
e2e_wait_for "[>] View PRO FOOTBALL Schedule & Spreads" || e2e_fail "the marker did not reach line 5"
e2e_keys Enter
e2e_wait_for "PRO FOOTBALL Schedule For Card #$CARD" || e2e_fail "no schedule title"
e2e_wait_for "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :" || e2e_fail "no page prompt on page 1"
expect_at 3 1 "   Gm  Day    Date     Time           #-Team                      Line  Score"
expect_at 4 4 " 1"
expect_at 4 37 "$(printf '%3d' "$VISITOR1")-$(padded "$VISITOR1_NAME")"
expect_at 5 33 " at $(printf '%3d' "$HOME1")-$(padded "$HOME1_NAME")"
expect_at 16 4 " 7"
expect_at 17 37 "$(printf '%3d' "$HOME7")-$(padded "$HOME7_NAME")"
# Game 1 was played yesterday: both rows show a score; game 7 is still to come.
[[ "$(screen_row 4)" =~ [0-9]\ *$ ]] || e2e_fail "game 1 shows no score"
[[ "$(screen_row 17)" == *"n/a" ]] || e2e_fail "game 7 shows a score"

e2e_keys Enter
e2e_wait_for "Page 2 Of 2 : [P]revious Page, [Enter] = Quit :" || e2e_fail "no page 2"
expect_at 4 4 " 8"
expect_at 4 37 "$(printf '%3d' "$VISITOR8")-$(padded "$VISITOR8_NAME")"
e2e_keys P
e2e_wait_for "Page 1 Of 2 : [N]ext Page" || e2e_fail "P on page 2 did not go back to page 1"
expect_at 4 37 "$(printf '%3d' "$VISITOR1")-$(padded "$VISITOR1_NAME")"
e2e_keys Q
e2e_wait_for "Press [Any Key] To Continue" || e2e_fail "Q did not end the schedule"
e2e_keys Escape
e2e_wait_for "[>] View PRO FOOTBALL Schedule & Spreads" || e2e_fail "no menu after the schedule"

# The standings: line 6, pro football in two pages of three divisions each.
e2e_keys Down
e2e_wait_for "[>] View PRO FOOTBALL Standings" || e2e_fail "the marker did not reach line 6"
e2e_keys Enter
e2e_wait_for "PRO FOOTBALL STANDINGS Based On Games Appearing In The Tallyroom Only" ||
  e2e_fail "no standings title"
e2e_wait_for "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :" || e2e_fail "no standings page 1"
for division in "NFC Western" "NFC Central" "NFC Eastern"; do
  e2e_wait_for "   $division Division             W   L   T     W   L   T   Pct    PF    PA" ||
    e2e_fail "page 1 lacks the $division division"
done
expect_at 2 39 "Actual        Spread"
e2e_keys Enter
e2e_wait_for "Page 2 Of 2 : [P]revious Page, [Enter] = Quit :" || e2e_fail "no standings page 2"
for division in "AFC Western" "AFC Central" "AFC Eastern"; do
  e2e_wait_for "   $division Division" || e2e_fail "page 2 lacks the $division division"
done
# Each team row: W L T of both records, a percentage like .615 or 1.000, PF and PA.
[[ "$(screen_row 4)" =~ ^\ \ \ [A-Za-z].{29}(\ \ [\ 0-9]{2}){3}\ \ (\ \ [\ 0-9]{2}){3}\ [\ 01]\.[0-9]{3}\ \ \ [\ 0-9]{3}\ \ \ [\ 0-9]{3}$ ]] ||
  e2e_fail "the first team row of page 2 is not in its columns: '$(screen_row 4)'"
e2e_keys Enter
e2e_wait_for "[>] View PRO FOOTBALL Standings" || e2e_fail "Enter on the last page did not return"

# The review: line 7. The sample's graded X bets: a push, a win and a loss on games 1 to 3.
e2e_keys Down
e2e_wait_for "[>] Review Your PRO FOOTBALL Bets" || e2e_fail "the marker did not reach line 7"
e2e_keys Enter
e2e_wait_for "PRO FOOTBALL Bets On File  - Card #$CARD" || e2e_fail "no review title"
expect_at 3 1 " Gm   Amount   Team(s)-Over/Under                          Line W/L/T     Net"
e2e_wait_for "Total Straight Bets : \$" || e2e_fail "no straight totals"
review=$(e2e_screen)
for row in "^  1  [$]    100  .* T        -10$" "^  2  [$]     50  .* W        [+]50$" \
  "^  3  [$]     75  .* L        -82$" " n/a$"; do
  grep -qE -- "$row" <<<"$review" || e2e_fail "the review lacks a row like: $row"
done
# Every parlay and teaser on file follows on a fresh screen; the last one ends with the
# totals of all bets.
pages=0
while ! e2e_screen | grep -qF "Total All Bets : "; do
  pages=$((pages + 1))
  [ "$pages" -le 10 ] || e2e_fail "the review never reached its totals"
  next_page
  e2e_wait_for "Bets On File  - Card #$CARD" || e2e_fail "a review page lost its title"
done
e2e_screen | grep -qE -- "P L A Y    (P A R L A Y|T E A S E R)" || e2e_fail "no combo on the last page"
e2e_screen | grep -qF "Total Teaser Bets : \$" || e2e_fail "no teaser totals"
[ "$pages" -ge 2 ] || e2e_fail "the parlays and teasers on file did not get pages of their own"
e2e_keys Escape
e2e_wait_for "[>] Review Your PRO FOOTBALL Bets" || e2e_fail "no menu after the review"

e2e_keys Escape
e2e_wait_for "No Bets Made" || e2e_fail "the end of the run did not say No Bets Made"
e2e_wait_for "tallyroom exited with 0" || e2e_fail "the program did not end with status 0"
leftover=$(ls "$SEASON/upload")
[ -z "$leftover" ] || e2e_fail "viewing left upload packets: $leftover"
echo "views passed"
