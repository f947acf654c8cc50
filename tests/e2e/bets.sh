#!/usr/bin/env bash
# A player's run on the sample season: a straight bet, a parlay and a teaser on pro football
# placed by keys, the review lists all three as open, and Escape packs them: the upload folder
# then holds WGR_PFB.UP with exactly STRAIT, PARLAY, TEASER and KVCONFIG.DAT.
# Usage: bets.sh BIN_DIR BUILD_DIR
set -u
export LC_ALL=C.UTF-8 # lengths of screen texts count characters (the half sign)
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

e2e_fresh_install "$BIN_DIR"

e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON"

# Five games of the pro football card that start after today and have a favourite, a spread
# and a total, from the packet itself: G1 for the straight bet, G2 and G3 for the parlay, G4
# and G5 for the teaser, with their teams and the line texts the confirmations must show.
python3 - "$SEASON/download/WGR_PFB.DWN" >"$SEASON/facts.sh" <<'EOF' || e2e_fail "no five open games"
import shlex, struct, sys, time, zipfile
packet = zipfile.ZipFile(sys.argv[1])
kavel = packet.read("KAVEL.DAT").decode("cp437").split("\r\n")
card = int(kavel[4])
names = kavel[15:15 + 2 * int(kavel[14]):2]  # pro sports: name, short code
schedule = packet.read("CARD.%03d" % card)
today = time.strftime("%y%m%d")
def half_points(x):
    whole = int(x)
    return (str(whole) if whole else "") + ("\u00bd" if x - whole == 0.5 else " ")
def signed(x):
    return "Even" if x == 0 else ("-" if x < 0 else "+") + half_points(abs(x))
open_games = []
for k in range(len(schedule) // 62):
    record = schedule[62 * k:62 * k + 62]
    date = record[2:8].decode("ascii")
    home, visitor, favorite = struct.unpack_from("<hhh", record, 42)
    spread, total = struct.unpack_from("<ff", record, 48)
    if date > today and favorite in (home, visitor) and spread > 0 and total > 0:
        open_games.append((k + 1, visitor, home, favorite, spread, total))
if len(open_games) < 5:
    sys.exit(1)
facts = {"CARD": card, "GAMES": len(schedule) // 62}
for n, (game, visitor, home, favorite, spread, total) in enumerate(open_games[:5], 1):
    facts.update({"G%d" % n: game, "V%d" % n: visitor, "H%d" % n: home,
                  "V%d_NAME" % n: names[visitor - 1], "H%d_NAME" % n: names[home - 1],
                  "V%d_LINE" % n: signed(-spread if visitor == favorite else spread),
                  "H%d_LINE" % n: signed(-spread if home == favorite else spread),
                  "TOTAL%d" % n: half_points(total),
                  # a two-pick teaser moves every line 3 points the player's way
                  "H%d_TEASED" % n: signed((-spread if home == favorite else spread) + 3),
                  "UNDER%d_TEASED" % n: half_points(total + 3)})
for key, value in facts.items():
    print("%s=%s" % (key, shlex.quote(str(value))))
EOF
. "$SEASON/facts.sh"

# game_prompt TEXT GAME: answers a game prompt and passes the statistics offer of its panel.
game_prompt() {
  e2e_wait_for "$1Game # [1-$GAMES]" || e2e_fail "no game prompt '$1'"
  e2e_type "$2"
  e2e_keys Enter
  e2e_wait_for "$(printf 'Gm: %2d  Cd: %3d' "$2" "$CARD")" || e2e_fail "no panel of game $2"
  e2e_wait_for "View Stats? [Y/N] [Enter] = No : " || e2e_fail "no statistics offer"
  e2e_keys Enter
}
# answer TEXT WAIT: waits for WAIT, then types TEXT and Enter.
answer() {
  e2e_wait_for "$2" || e2e_fail "no prompt '$2'"
  e2e_type "$1"
  e2e_keys Enter
}
# next_page [KEY]: a key (Enter by default) at the review's pause, then waits for the next
# screen.
next_page() {
  local before waited=0
  before=$(e2e_screen)
  e2e_keys "${1:-Enter}"
  while [ "$(e2e_screen)" = "$before" ]; do
    [ "$waited" -lt 100 ] || e2e_fail "the key at the pause changed nothing"
    sleep 0.1
    waited=$((waited + 1))
  done
}
e2e_start_at_menu
e2e_menu_line "Switch To Next Available Sport"
BET_LINE="Bet PRO FOOTBALL Games For Card #$CARD"
TYPES="Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None : "

# A straight bet of $50 on the visitor of G1.
e2e_keys Down Down Down
e2e_menu_line "$BET_LINE"
e2e_keys Enter
answer S "$TYPES"
game_prompt "Straight Bet : " "$G1"
answer "$V1" "Straight Bet : Team # [$V1] or [$H1], [O]ver or [U]nder [Enter] = None : "
answer 50 "Bet : Amount \$[1-"
answer Y "You Bet \$50 On The $V1_NAME ($V1_LINE)"
answer N "Place Another Straight Bet? [Y/N] [Enter] = Yes : "

# A two-pick parlay of $20: the home team of G2 and the over of G3.
e2e_menu_line "$BET_LINE"
e2e_keys Enter
answer P "$TYPES"
e2e_wait_for "PARLAY PAYOFFS" || e2e_fail "no parlay table"
answer 2 "Parlay Bet : How Many Bets? [2-10] [Enter] = None : "
answer 20 "Parlay Bet : Amount \$[1-"
game_prompt "Parlay Bet 1 of 2 : " "$G2"
answer "$H2" "Parlay Bet : Team # [$V2] or [$H2], [O]ver or [U]nder [Enter] = None : "
answer Y "You Bet On The $H2_NAME ($H2_LINE)"
e2e_wait_for "P A R L A Y    B E T S" || e2e_fail "no list of the parlay's picks"
# Escape held down at the next game prompt (six ESC bytes 80 ms apart), then Escape and Enter
# in one write: each Escape asks "Cancel This Parlay Bet?", the next answers it as Enter does,
# and the pick stays.
for _ in 1 2 3 4 5 6; do
  e2e_keys Escape
  sleep 0.08
done
e2e_type $'\e\r'
sleep 0.1
e2e_wait_for "Cancel This Parlay Bet? [Y/N] [Enter] = No :" || e2e_fail "Escape asked nothing"
e2e_screen | grep -q "Parlay Bet Cancelled" && e2e_fail "held Escape cancelled the parlay"
game_prompt "Parlay Bet 2 of 2 : " "$G3"
answer O "Parlay Bet : Team # [$V3] or [$H3], [O]ver or [U]nder [Enter] = None : "
answer Y "You Bet On The OVER ($TOTAL3)"
answer Y "Parlay Complete : Save It? [Y/N] [Enter] = No : "
answer N "Place Another Parlay Bet? [Y/N] [Enter] = Yes : "

# A two-pick teaser of $30: the home team of G4 and the under of G5, each moved 3 points.
e2e_menu_line "$BET_LINE"
e2e_keys Enter
answer T "$TYPES"
e2e_wait_for "All Teasers - You Bet 6 To Win 5 - Ties Lose" || e2e_fail "no teaser table"
answer 2 "Teaser Bet : How Many Bets? [2-4] [Enter] = None : "
answer 30 "Teaser Bet : Amount \$[1-"
game_prompt "Teaser Bet 1 of 2 : " "$G4"
answer "$H4" "Teaser Bet : Team # [$V4] or [$H4], [O]ver or [U]nder [Enter] = None : "
answer Y "You Bet On The $H4_NAME ($H4_TEASED)"
game_prompt "Teaser Bet 2 of 2 : " "$G5"
answer U "Teaser Bet : Team # [$V5] or [$H5], [O]ver or [U]nder [Enter] = None : "
answer Y "You Bet On The UNDER ($UNDER5_TEASED)"
e2e_wait_for "T E A S E R    B E T S" || e2e_fail "no list of the teaser's picks"
answer Y "Teaser Complete : Save It? [Y/N] [Enter] = No : "
answer N "Place Another Teaser Bet? [Y/N] [Enter] = Yes : "

# The review lists the new bets first, open: the straight bet on the first row, then the new
# parlay and the new teaser each on a screen of its own ahead of those on file.
e2e_menu_line "$BET_LINE"
e2e_keys Down Down Down
e2e_menu_line "Review Your PRO FOOTBALL Bets"
e2e_keys Enter
e2e_wait_for "Total Straight Bets : " || e2e_fail "no straight bets in the review"
row=$(e2e_screen | sed -n 4p)
line="    $V1_LINE"
expected=$(printf ' %2d  $     50  %-42s  %s  n/a' "$G1" "$V1_NAME" "${line: -4}")
[ "$row" = "$expected" ] || e2e_fail "the straight bet row reads '$row', not '$expected'"
e2e_keys Enter
e2e_wait_for "     \$     20  2 - P L A Y    P A R L A Y                        n/a" ||
  e2e_fail "the new parlay is not listed open"
e2e_wait_for "$H2_NAME" || e2e_fail "the parlay lacks its team pick"
e2e_wait_for "OVER " || e2e_fail "the parlay lacks its over pick"
pages=0
until e2e_screen | grep -qF "2 - P L A Y    T E A S E R                        n/a"; do
  pages=$((pages + 1))
  [ "$pages" -le 5 ] || e2e_fail "the new teaser is not listed open"
  next_page
done
e2e_wait_for "     \$     30  2 - P L A Y    T E A S E R" || e2e_fail "the first teaser is not the new one"
e2e_wait_for "$H4_NAME" || e2e_fail "the teaser lacks its team pick"
e2e_wait_for "UNDER " || e2e_fail "the teaser lacks its under pick"
until e2e_screen | grep -qF "[>] Review Your PRO FOOTBALL Bets"; do
  next_page Escape
  pages=$((pages + 1))
  [ "$pages" -le 15 ] || e2e_fail "the review did not return to the menu"
done

e2e_keys Escape
e2e_wait_for "Upload 'WGR_xxx.UP' To The BBS To Enter Your Bets" || e2e_fail "no upload notice"
e2e_wait_for "tallyroom exited with 0" || e2e_fail "the program did not end with status 0"

uploaded=$(ls "$SEASON/upload")
[ "$uploaded" = "WGR_PFB.UP" ] || e2e_fail "the upload folder holds: $uploaded"
EXT=$(printf '%03d' "$CARD")
python3 - "$SEASON/upload/WGR_PFB.UP" "$EXT" "$G1" "$V1" <<'EOF' || e2e_fail "the upload packet is wrong"
import struct, sys, zipfile
packet, ext, game, team = zipfile.ZipFile(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
members = sorted(packet.namelist())
wanted = sorted(["STRAIT." + ext, "PARLAY." + ext, "TEASER." + ext, "KVCONFIG.DAT"])
if members != wanted:
    sys.exit("members %s, not %s" % (members, wanted))
straight = packet.read("STRAIT." + ext)
if len(straight) != 20 or struct.unpack_from("<hh", straight, 4) != (game, team) \
        or struct.unpack_from("<hi", straight, 14) != (0, 50):
    sys.exit("STRAIT holds %r" % straight)
for name, amount in (("PARLAY", 20), ("TEASER", 30)):
    combo = packet.read(name + "." + ext)
    if len(combo) != 12 + 2 * 13 or struct.unpack_from("<hhi", combo, 4) != (2, 0, amount):
        sys.exit("%s holds %r" % (name, combo))
settings = packet.read("KVCONFIG.DAT")
if settings != b"PRO FOOTBALL\r\nY\r\n7\r\n":
    sys.exit("KVCONFIG.DAT holds %r" % settings)
EOF
echo "bets passed"
