#!/usr/bin/env bash
# `tallyroom.exe --demo` under wine in a tmux pane of 80 x 24, beside the Linux program's
# --demo in a pane of 80 x 24 and in one of 80 x 25, all three on one frozen clock. Both short
# panes must show the same characters in every cell at each step (one row left out by the same
# rule). The player
# uses the mouse: on Windows as the console's mouse input records (console_parent writes them
# into the console), on Linux as xterm's SGR reports, each at the cell of its own pane: a menu
# line clicked, the schedule paged by the wheel and its question's choices clicked, a bet whose
# yes/no questions are answered by clicks; F1 opens and Escape closes the help. At the end the
# three upload packets are the same bytes, and the Windows run wrote nothing but its folder in
# the temporary folder.
# Usage: demo_24_rows.sh BUILD_DIR SOURCE_DIR LINUX_BUILD_DIR CONSOLE_PARENT
set -euo pipefail
build=$(cd "$1" && pwd -P)
source_dir="$2"
linux_build=$(cd "$3" && pwd -P)
console_parent=$(realpath "$4")
here=$(dirname "$0")
export E2E_TERM=xterm-256color
source "$source_dir/tests/e2e/lib.sh"

DAY=2026-12-26
libfaketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$libfaketime" ] || { echo "FAIL: no libfaketime" >&2; exit 1; }
clock=("LD_PRELOAD=$libfaketime" "FAKETIME=$DAY 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC)

work=$(mktemp -d /tmp/tallyroom-wine-demo.XXXXXX)
trap 'e2e_kill; rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/run" "$work/linux24" "$work/linux25"
cp "$build/bin/tallyroom.exe" "$build/bin/kvunzip.exe" "$build/bin/kvzip.exe" \
  "$build/bin/kvseason.exe" "$work/program/"
# The prefix user's temporary folder, where the Windows demo makes its folder.
temp=$(env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all wine cmd /c echo %TEMP% \
  </dev/null 2>/dev/null | tr -d '\r')
temp_unix=$(env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all winepath -u "$temp" \
  </dev/null 2>/dev/null)
[ -d "$temp_unix" ] || { echo "FAIL: no temporary folder ($temp)" >&2; exit 1; }
find "$temp_unix" -maxdepth 1 -name 'tallyroom-demo-*' -exec rm -rf {} +

sessions=(linux24 windows linux25)
each() {
  local E2E_SESSION
  for E2E_SESSION in "${sessions[@]}"; do "$@" || return; done
}
keep='"$@"; echo "tallyroom exited with $?"; exec sleep 600'
input=$work/input
program_path="Z:$work/program/tallyroom.exe"
start() {  # SESSION ROWS FOLDER COMMAND...
  local command
  printf -v command '%q ' bash -c "$keep" run "${@:4}"
  e2e_tmux -f /dev/null new-session -d -s "$1" -x 80 -y "$2" \
    "cd $(printf '%q' "$3") && $(e2e_environment) exec $command"
  e2e_tmux set-option -t "$1" remain-on-exit on >/dev/null
  e2e_tmux resize-window -t "$1" -x 80 -y "$2" 2>/dev/null || true
}
mkdir -p "$E2E_SANITIZER_LOGS"
for rows in 24 25; do
  start "linux$rows" "$rows" "$work/linux$rows" env "${clock[@]}" "TMPDIR=$work/linux$rows" \
    "$linux_build/bin/tallyroom" --demo --date "$DAY"
done
start windows 24 "$work/run" env -u DISPLAY "${clock[@]}" "WINEPREFIX=$build/wine" WINEDEBUG=-all \
  "WINEDLLOVERRIDES=mscoree,mshtml=" wine "$console_parent" --input-from "Z:${input//\//\\}" \
  "${program_path//\//\\}" --demo --date "$DAY"

# The cells of the session's pane that hold the text: its row and the column of its first
# character, 1-based.
place_of() {
  e2e_screen | python3 -c '
import sys
text = sys.argv[1]
for row, line in enumerate(sys.stdin.read().split("\n"), 1):
    if text in line:
        print(row, line.index(text) + 1)
        break' "$1"
}
# mouse WHAT ROW COL: on Windows as input records, on Linux as SGR reports.
mouse() {
  if [ "$E2E_SESSION" = windows ]; then
    if [ "$1" = click ]; then echo "click $2 $3"; else echo "wheel $1 $2 $3"; fi >"$input.new"
    mv "$input.new" "$input"
    e2e_wait_until 10 eval '[ ! -e "$input" ]' || e2e_fail "the console took no input records"
    return
  fi
  case "$1" in
    click) e2e_type $'\e'"[<0;$3;$2M"; e2e_type $'\e'"[<0;$3;$2m" ;;
    up) e2e_type $'\e'"[<64;$3;$2M" ;;
    down) e2e_type $'\e'"[<65;$3;$2M" ;;
  esac
}
click_on() {  # TEXT [COLUMNS INTO IT]
  local row col
  read -r row col < <(place_of "$1") || e2e_fail "$E2E_SESSION: nothing to click: $1"
  mouse click "$row" "$((col + ${2:-0}))"
}
wheel() { mouse "$1" 10 40; }
f1() {
  if [ "$E2E_SESSION" = windows ]; then
    echo "key F1" >"$input.new"
    mv "$input.new" "$input"
    e2e_wait_until 10 eval '[ ! -e "$input" ]' || e2e_fail "the console took no F1"
  else
    e2e_keys F1
  fi
}
shown() { each e2e_wait_for "$1" 30 || e2e_fail "not shown in every pane: $1"; }
same_screens() {
  local tries
  for tries in $(seq 1 30); do
    # The characters of every cell; colours are left to e2e.sh, whose run has no row a
    # background runs on past its text (tmux keeps no colour in the blanks of a row erased in
    # one, so that the Linux pane's look black there).
    e2e_tmux capture-pane -p -N -t linux24 | sed 's/ *$//' >"$work/linux.cells"
    e2e_tmux capture-pane -p -N -t windows | sed 's/ *$//' >"$work/windows.cells"
    diff "$work/linux.cells" "$work/windows.cells" >"$work/differences" && return 0
    sleep 0.2
  done
  echo "FAIL: the screens differ at: $1" >&2
  cat "$work/differences" >&2
  for E2E_SESSION in linux24 windows; do echo "---- $E2E_SESSION ----" >&2; e2e_screen >&2; done
  exit 1
}

shown "ESC To Quit"
same_screens "the menu"
each click_on "Switch To Next Available Sport"
shown "Current Sport : COLLEGE FOOTBALL"
same_screens "the menu after a click on its first line"
for _ in 1 2 3; do each click_on "Switch To Next Available Sport"; sleep 0.3; done
shown "Current Sport : PRO FOOTBALL"

each click_on "View PRO FOOTBALL Schedule & Spreads"
shown "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :"
same_screens "the schedule's first page"
each wheel down
shown "Page 2 Of 2 : [P]revious Page, [Enter] = Quit :"
same_screens "the schedule's second page"
each click_on "[P]revious Page" 1
shown "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :"
each wheel down
shown "Page 2 Of 2 : [P]revious Page, [Enter] = Quit :"
each wheel up
shown "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :"
each click_on "[Q]uit" 1
shown "Press [Any Key] To Continue"
each e2e_keys Enter
shown "ESC To Quit"

# F1 opens the help of where it is pressed, Escape closes it: on the menu and on a question.
help_closed() { ! e2e_screen | grep -qF "Esc Or F1 Closes"; }
help_on_f1() {  # WHERE
  each f1
  shown " Help : "
  shown "Esc Or F1 Closes"
  same_screens "the help over $1"
  each e2e_keys Escape
  each e2e_wait_until 10 help_closed || e2e_fail "Escape left the help open over $1"
  same_screens "$1 after the help"
}
help_on_f1 "the menu"

each click_on "Bet PRO FOOTBALL Games For Card #14"
shown "Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None :"
each e2e_type S
each e2e_keys Enter
shown "Straight Bet : Game #"
each e2e_type 4
each e2e_keys Enter
shown "View Stats? [Y/N] [Enter] = No :"
same_screens "the stats question"
help_on_f1 "the stats question"
each click_on "[Y/N] [Enter] = No" 3
shown "Straight Bet : Team # [10] or [15]"
each e2e_type 10
each e2e_keys Enter
each e2e_type 25
each e2e_keys Enter
shown "Straight Bet : Correct? [Y/N] [Enter] = No :"
same_screens "the bet's confirmation"
each click_on "Correct? [Y/N]" 10
shown "Place Another Straight Bet? [Y/N] [Enter] = Yes :"
each click_on "Bet? [Y/N]" 8
shown "ESC To Quit"
each e2e_keys Escape
shown "tallyroom exited with 0"

# The three packets, and where the Windows run wrote.
windows_folder=$(find "$temp_unix" -maxdepth 1 -name 'tallyroom-demo-*' | head -1)
[ -n "$windows_folder" ] || e2e_fail "no demo folder in $temp_unix"
for rows in 24 25; do
  linux_folder=$(find "$work/linux$rows" -maxdepth 1 -name 'tallyroom-demo-*' | head -1)
  cmp "$linux_folder/upload/WGR_PFB.UP" "$windows_folder/upload/WGR_PFB.UP" ||
    e2e_fail "the Windows packet is not the Linux one at 80 x $rows"
done
[ -z "$(ls -A "$work/run")" ] || e2e_fail "the run wrote into its folder: $(ls -A "$work/run")"
[ "$(ls "$work/program" | sort | tr '\n' ' ')" = "kvseason.exe kvunzip.exe kvzip.exe tallyroom.exe " ] ||
  e2e_fail "the run wrote beside the program: $(ls "$work/program")"
rm -rf "$windows_folder"
echo "PASS"
