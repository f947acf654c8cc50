#!/usr/bin/env bash
# Suspend and resume as a player's shell does them: the program runs under an interactive bash
# with job control in a tmux pane. At the menu the terminal's suspend key (Ctrl-Z) stops it and
# gives the terminal back (the shell's "Stopped" shows); `fg` brings the whole menu back with
# the marker and the cursor where they were, without a Ctrl-L. At a question with a letter
# typed, a SIGTSTP from outside does the same, and the field keeps its letter: Enter then
# takes it. The cursor waits on the menu's marker and at the question's field.
# Usage: suspend.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

e2e_fresh_install "$BIN_DIR"
e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON" --date "$(date -d '+3 days' +%F)"

printf -v shell 'exec env -i PATH=%q HOME=%q TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1=%q bash --norc --noprofile -i' \
  "$PATH" "$SEASON" 'shell$ '
e2e_session "$INSTALL" "$shell"
e2e_wait_for "shell$" || e2e_fail "no shell prompt"
e2e_type "./tallyroom"
e2e_keys Enter
e2e_wait_for "Current Sport : PRO FOOTBALL" 20 || e2e_fail "no pro football menu"
PROGRAM=$(ps -o pid= --ppid "$(e2e_pid)" | tr -d ' ')
[ -n "$PROGRAM" ] || e2e_fail "no program under the shell"

e2e_keys Down
e2e_menu_line "Allow Bets If Line Has Changed"
# The marker of line 2 is row 10, column 19.
e2e_cursor_at 10 19 "the menu's marker"

# stopped_and_back WHAT WAIT: the shell shows the stop and the program's screen is gone; `fg`
# must then bring back the screen showing WAIT.
stopped_and_back() {
  e2e_wait_for "Stopped" || e2e_fail "$1: the shell saw no stop"
  e2e_screen | grep -qF "Offline Betting Menu" && e2e_fail "$1: the program's screen stayed while stopped"
  e2e_type "fg"
  e2e_keys Enter
  e2e_wait_for "$2" || e2e_fail "$1: the screen did not come back after fg"
}

e2e_keys C-z
stopped_and_back "Ctrl-Z at the menu" "[>] Allow Bets If Line Has Changed"
e2e_wait_for "Current Sport : PRO FOOTBALL" || e2e_fail "the menu came back only in part"
e2e_cursor_at 10 19 "the menu's marker after fg"

# A letter typed at the bet type question, then a stop from outside.
QUESTION="Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None : "
e2e_keys Down Down
e2e_menu_line "Bet PRO FOOTBALL Games For Card #"
e2e_keys Enter
e2e_wait_for "$QUESTION" || e2e_fail "no bet type question"
e2e_type S
e2e_wait_for "${QUESTION}S" || e2e_fail "the letter is not in the field"
row=$(e2e_screen | grep -nF "$QUESTION" | tail -1 | cut -d: -f1)
# The field starts after the question; the cursor stands after the letter.
e2e_cursor_at "$row" $((${#QUESTION} + 2)) "the question's field"
kill -TSTP "$PROGRAM"
stopped_and_back "SIGTSTP at a question" "${QUESTION}S"
e2e_wait_for "Current Sport : PRO FOOTBALL" || e2e_fail "the screen above the question did not come back"
e2e_cursor_at "$row" $((${#QUESTION} + 2)) "the question's field after fg"
e2e_keys Enter
e2e_wait_for "Straight Bet : Game #" || e2e_fail "the kept letter was not taken after fg"

e2e_keys Escape
e2e_menu_line "Bet PRO FOOTBALL Games For Card #"
e2e_keys Escape
e2e_wait_for "No Bets Made" 20 || e2e_fail "the run did not end"
e2e_wait_for "shell$" || e2e_fail "no shell prompt after the run"
e2e_type 'echo "tallyroom exited with $?"'
e2e_keys Enter
e2e_wait_for "tallyroom exited with 0" || e2e_fail "the program did not end with status 0"
echo "PASS"
