#!/usr/bin/env bash
# The worked examples of the README and the manual, played on the card they name
# (`tallyroom --demo --date 2026-12-26`): every text the documents quote from the card or the
# dialogue is there in the documents and on the screen, and every figure they give is the one
# the confirmation names.
# Usage: doc_examples.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
. "$(dirname "$0")/lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd -P)
DEMO_TMP=$(mktemp -d /tmp/tallyroom-examples.XXXXXX)
trap 'e2e_kill; rm -rf "$DEMO_TMP"' EXIT

# The documents as running text: line ends and the manual's roff escapes for minus, half
# and the non-breaking space turned back into what the screen shows.
README_TEXT=$(tr '\n' ' ' <"$SOURCE_DIR/README.md" | tr -s ' ')
MANUAL_TEXT=$(sed -e 's/\\-/-/g' -e 's/\\ \\(12/½/g' -e 's/\\(12/½/g' -e 's/\\(mu/×/g' \
  "$SOURCE_DIR/doc/tallyroom.1" | tr '\n' ' ' | tr -s ' ')
readme_says() { grep -qF -- "$1" <<<"$README_TEXT" || e2e_fail "the README does not say: $1"; }
manual_says() { grep -qF -- "$1" <<<"$MANUAL_TEXT" || e2e_fail "the manual does not say: $1"; }
# shown TEXT: the screen shows the text (its own blanks kept).
shown() { e2e_wait_for "$1" || e2e_fail "the card does not show: $1"; }
answer() {
  e2e_type "$1"
  e2e_keys Enter
}
# game N: at a game prompt, the game and no statistics.
game() {
  answer "$1"
  shown "View Stats? [Y/N] [Enter] = No :"
  e2e_keys Enter
}
confirm() {
  shown "Bet : Correct? [Y/N] [Enter] = No :"
  answer Y
}
# pays WON LOST: the line over the confirmation names the figures.
pays() { shown "Pays \$$1 If It Wins, Costs \$$2 If It Loses."; }

readme_says "tallyroom --demo --date 2026-12-26"
manual_says "tallyroom --demo --date 2026-12-26"

e2e_start "$DEMO_TMP" env TMPDIR="$DEMO_TMP" "$BIN_DIR/tallyroom" --demo --date 2026-12-26
shown "Bet PRO FOOTBALL Games For Card #14"

# The schedule: game 4 and the lines the examples pick.
readme_says "game 4 is 10-Ellisport Tugboats at 15-Fallbrook Woodcocks, Fallbrook \`-11½\`, total \`44½\`"
manual_says "game 4 is 10-Ellisport Tugboats at 15-Fallbrook Woodcocks, Fallbrook -11½, total 44½"
e2e_keys Down Down Down Down Enter
shown "    4  Sat  12-26-26  11:30 p        10-Ellisport Tugboats         44½   n/a"
shown "                                 at  15-Fallbrook Woodcocks       -11½   n/a"
readme_says "the over \`48½\` of game 5"
shown "    AT WEXMOUTH DOME (NEUTRAL)   at   8-Grayhaven Ospreys          48½   n/a"
readme_says "19-Saltmarsh Herons \`-3\` in game 6"
shown "                                 at  19-Saltmarsh Herons           -3    n/a"
readme_says "the under of game 7 (\`54½\` instead of \`51½\`)"
shown "                                 at  14-Copperton Miners           51½   n/a"
readme_says "whose first three games were played the day before"
shown "    3  Fri  12-25-26   8:20 p         1-Port Alder Foxhounds      -12½    41"
e2e_keys Escape
shown "Press [Any Key] To Continue"
e2e_keys Enter

# The straight bet and the over/under; the marker is on the schedule's line, under the bets'.
e2e_keys Up Enter
shown "Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None :"
answer S
shown "Straight Bet : Game #"
game 4
answer 10
readme_says "You Have \$2270 To Play With."
shown "You Have \$2270 To Play With."
readme_says "\"Bet : Amount \$[1-500]\""
shown "Bet : Amount \$[1-500] [Enter] = None :"
answer 100
readme_says "\"You Bet \$100 On The Ellisport Tugboats (+11½)\". Ellisport wins the bet when it wins the game or loses by 11 or fewer: +\$100; otherwise −\$110."
manual_says "You Bet \$100 On The Ellisport Tugboats (+11½) wins \$100 when Ellisport wins or loses by 11 or fewer, and costs \$110 otherwise."
shown "You Bet \$100 On The Ellisport Tugboats (+11½)"
pays 100 110
confirm
shown "Place Another Straight Bet? [Y/N] [Enter] = Yes :"
e2e_keys Enter
shown "Straight Bet : Game #"
game 4
answer O
answer 30
readme_says "\$30 on the over: +\$30 or −\$33."
manual_says "\$30 wins \$30 or costs \$33"
shown "You Bet \$30 On The OVER (44½)"
pays 30 33
confirm
shown "Place Another Straight Bet? [Y/N] [Enter] = Yes :"
answer N

# The parlay: its table, then the over of game 5, Saltmarsh and Ellisport.
shown "Bet PRO FOOTBALL Games For Card #14"
e2e_keys Enter
shown "Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None :"
answer P
readme_says "2 picks 2.6 to 1, 3 picks 6 to 1, 4 picks 10 to 1 ... 10 picks 700 to 1"
manual_says "3 picks at 6 to 1 on the sample card"
shown " 2 Bets Pays  2.6 : 1 Odds"
shown " 3 Bets Pays    6 : 1 Odds"
shown " 4 Bets Pays   10 : 1 Odds"
shown "10 Bets Pays  700 : 1 Odds"
answer 3
readme_says "\"Amount \$[1-200]\" \`20\`"
shown "Parlay Bet : Amount \$[1-200] [Enter] = None :"
answer 20
game 5
answer O
shown "You Bet On The OVER (48½)"
readme_says "All three win: +\$120 (20 × 6); otherwise −\$20."
manual_says "\$120 when all three win, -\$20 otherwise."
pays 120 20
confirm
game 6
answer 19
shown "You Bet On The Saltmarsh Herons (-3 )"
confirm
game 4
answer 10
shown "You Bet On The Ellisport Tugboats (+11½)"
confirm
shown "Parlay Complete : Save It? [Y/N] [Enter] = No :"
answer Y
shown "Place Another Parlay Bet? [Y/N] [Enter] = Yes :"
answer N

# The teaser: Fallbrook moved to -8½, the under of game 7 to 54½.
shown "Bet PRO FOOTBALL Games For Card #14"
e2e_keys Enter
shown "Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None :"
answer T
readme_says "\"All Teasers - You Bet 6 To Win 5 - Ties Lose\""
shown "All Teasers - You Bet 6 To Win 5 - Ties Lose"
answer 2
answer 60
game 4
answer 15
readme_says "Fallbrook in game 4 (shown as \`-8½\` instead of \`-11½\`)"
manual_says "Fallbrook at -8½ and the under of game 7 at 54½ instead of 51½"
shown "You Bet On The Fallbrook Woodcocks (-8½)"
readme_says "win: +\$49 (60 × 0.833, cut down to whole dollars); otherwise, a tie included, −\$60."
pays 49 60
confirm
game 7
answer U
shown "You Bet On The UNDER (54½)"
confirm
shown "Teaser Complete : Save It? [Y/N] [Enter] = No :"
answer Y
shown "Place Another Teaser Bet? [Y/N] [Enter] = Yes :"
answer N

shown "Bet PRO FOOTBALL Games For Card #14"
e2e_keys Escape
shown "This Demo's Upload Packets Are In"
echo "doc examples passed"
