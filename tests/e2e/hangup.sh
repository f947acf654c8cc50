#!/usr/bin/env bash
# The terminal goes away after bets were placed: the program must still pack them. Two runs of
# the real program in tmux on a sample season: one straight bet is placed by keys, then
#   1. the tmux session is killed while the menu is shown (the terminal hangs up), and
#   2. the program gets SIGHUP half-way through the next bet, at its amount prompt, and
#   3. the program is killed (SIGKILL) right after the bet was confirmed; the next start must
#      find the bet before it empties the work folder, deliver it and say so;
#   4. the program gets SIGHUP at the question of a parlay whose first pick is confirmed.
# The first three times the upload folder must hold WGR_PFB.UP whose STRAIT member holds
# exactly the bet that was confirmed; the fourth run must end, with nothing to deliver.
# Usage: hangup.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

INSTALL=$(e2e_install "$BIN_DIR")
SEASON=$(mktemp -d /tmp/tallyroom-hangup.XXXXXX)
PROGRAM_PID=""
cleanup() {
  e2e_kill
  if [ -n "$PROGRAM_PID" ] && program_running; then kill -KILL "$PROGRAM_PID"; fi
  rm -rf "$INSTALL" "$SEASON"
}
trap cleanup EXIT

# A season a few days ahead, so that the card has games still open whatever the hour.
DAY=$(date -d '+3 days' +%F)
e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON" --date "$DAY"

# Starts the program, goes to the bet line and asks for a straight bet; leaves the game prompt
# on the screen.
start_straight_bets() {
  e2e_start "$INSTALL" "$INSTALL/tallyroom"
  PROGRAM_PID=$(e2e_pid)
  e2e_open_straight_bets
}

# The program has ended by itself within the time (a process that tmux has not reaped yet has
# ended too); then the packet is checked.
program_running() {
  case "$(ps -o stat= -p "$PROGRAM_PID" 2>/dev/null)" in
    "" | Z*) return 1 ;;
  esac
}

wait_for_end() {
  local waited=0
  while program_running; do
    [ "$waited" -lt 150 ] || e2e_fail "$1: the program did not end after the hang-up"
    sleep 0.1
    waited=$((waited + 1))
  done
  PROGRAM_PID=""
}

# check_packet WHAT TEAM AMOUNT: WGR_PFB.UP in the upload folder holds STRAIT.nnn with one
# 20-byte record of that team and amount, and KVCONFIG.DAT.
check_packet() {
  python3 - "$SEASON/upload/WGR_PFB.UP" "$2" "$3" <<'EOF' || e2e_fail "$1: upload packet wrong"
import struct, sys, zipfile
path, team, amount = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with zipfile.ZipFile(path) as z:
    assert z.testzip() is None, "damaged member"
    names = z.namelist()
    strait = [n for n in names if n.startswith("STRAIT.")]
    assert len(strait) == 1 and "KVCONFIG.DAT" in names, names
    data = z.read(strait[0])
assert len(data) == 20, "STRAIT holds %d bytes" % len(data)
player, spare, game, picked, favorite, spread, result, stake = struct.unpack("<hhhhhfhi", data)
assert (picked, result, stake) == (team, 0, amount), (picked, result, stake)
print("packet holds", names, "game", game, "team", picked, "amount", stake)
EOF
}

# 1. One bet, back in the menu, and the terminal closes under the program.
start_straight_bets
TEAM=$(e2e_choose_open_game) || exit 1
e2e_confirm_straight_bet "$TEAM" 25
e2e_type N
e2e_keys Enter
e2e_wait_for "ESC To Quit" || e2e_fail "not back in the menu"
e2e_tmux kill-session -t "$E2E_SESSION" 2>/dev/null || true
wait_for_end "menu"
check_packet "hang-up in the menu" "$TEAM" 25
e2e_kill
rm -f "$SEASON/upload/"*

# 2. One bet, then SIGHUP while the next bet's amount is being asked.
start_straight_bets
TEAM=$(e2e_choose_open_game) || exit 1
e2e_confirm_straight_bet "$TEAM" 25
e2e_keys Enter
e2e_wait_for "Straight Bet : Game #" || e2e_fail "no game prompt for the next bet"
e2e_type S
e2e_keys Enter
e2e_wait_for "View Stats? [Y/N] [Enter] = No :" || e2e_fail "no statistics offer for the next bet"
e2e_keys Enter
e2e_wait_for "Straight Bet : Team # [" || e2e_fail "no pick prompt for the next bet"
e2e_type "$TEAM"
e2e_keys Enter
e2e_wait_for "Bet : Amount \$[1-" || e2e_fail "no amount prompt for the next bet"
e2e_type 4
kill -HUP "$PROGRAM_PID"
wait_for_end "next bet"
check_packet "hang-up in the next bet" "$TEAM" 25
e2e_kill
rm -f "$SEASON/upload/"*

# 3. One bet, then the program is killed: nothing of its own end runs.
start_straight_bets
TEAM=$(e2e_choose_open_game) || exit 1
e2e_confirm_straight_bet "$TEAM" 25
kill -KILL "$PROGRAM_PID"
wait_for_end "kill"
e2e_kill
[ ! -e "$SEASON/upload/WGR_PFB.UP" ] || e2e_fail "a killed run delivered a packet"
e2e_start "$INSTALL" "$INSTALL/tallyroom"
PROGRAM_PID=$(e2e_pid)
e2e_wait_for "The Bets Of A Run That Did Not Finish Are Now In Your Upload Directory" 20 ||
  e2e_fail "the next start did not recover the bet"
e2e_wait_for "Upload 'WGR_PFB.UP' To The BBS To Enter Them" || e2e_fail "no packet named"
check_packet "recovered at the next start" "$TEAM" 25
e2e_keys Enter
e2e_wait_for "ESC To Quit" 20 || e2e_fail "no menu after the recovery"
e2e_keys Escape
e2e_wait_for "Upload 'WGR_xxx.UP' To The BBS To Enter Your Bets" 20 || e2e_fail "no final screen"
wait_for_end "after the recovery"
check_packet "the run after the recovery" "$TEAM" 25
e2e_kill
rm -f "$SEASON/upload/"*

# 4. SIGHUP at "Cancel This Parlay Bet?" with the first pick confirmed: Escape keeps the pick
#    there, yet a terminal that is gone must still let the run end.
e2e_start "$INSTALL" "$INSTALL/tallyroom"
PROGRAM_PID=$(e2e_pid)
e2e_wait_for "Bet PRO FOOTBALL Games For Card #" 20 || e2e_fail "no menu"
e2e_keys Down Down Down Enter
e2e_wait_for "Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None :" || e2e_fail "no bet type question"
e2e_type P
e2e_keys Enter
e2e_wait_for "Parlay Bet : How Many Bets?" || e2e_fail "no parlay"
e2e_type 2
e2e_keys Enter
e2e_wait_for "Parlay Bet : Amount \$[1-" || e2e_fail "no parlay amount"
e2e_type 20
e2e_keys Enter
e2e_wait_for "Parlay Bet 1 of 2 : Game #" || e2e_fail "no parlay game prompt"
e2e_keys Enter
e2e_wait_for "View Stats? [Y/N] [Enter] = No :" || e2e_fail "no statistics offer"
e2e_keys Enter
e2e_wait_for "Parlay Bet : Team # [" || e2e_fail "no parlay pick prompt"
e2e_type O
e2e_keys Enter
e2e_wait_for "Parlay Bet : Correct? [Y/N] [Enter] = No :" || e2e_fail "no parlay confirmation"
e2e_type Y
e2e_keys Enter
e2e_wait_for "Parlay Bet 2 of 2 : Game #" || e2e_fail "no second parlay game prompt"
e2e_keys Escape
e2e_wait_for "Cancel This Parlay Bet? [Y/N] [Enter] = No :" || e2e_fail "Escape asked nothing"
kill -HUP "$PROGRAM_PID"
wait_for_end "the parlay's question"
[ ! -e "$SEASON/upload/WGR_PFB.UP" ] || e2e_fail "an unfinished parlay reached the upload folder"
echo "hangup passed"
