# Shared helpers of the end-to-end runs: the real program in a tmux pane of 80 x 25 (or of
# E2E_ROWS rows).
# Each script sources this file; every session lives on a private tmux server of its own, so
# runs never meet each other or a tmux of the user.

E2E_SOCKET="tallyroom-e2e-$$"

# A sanitizer build of the program writes its reports here instead of onto the pane, where no
# one would read them; e2e_kill fails the run when there is one.
E2E_SANITIZER_LOGS="/tmp/tallyroom-e2e-sanitizer-$$"
export ASAN_OPTIONS="log_path=$E2E_SANITIZER_LOGS/report${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="log_path=$E2E_SANITIZER_LOGS/report:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
E2E_SESSION="run"

# The pane's shell is /bin/sh whatever SHELL says: a run without SHELL, or as a user whose
# login shell is nologin, would otherwise have no shell to start the program.
e2e_tmux() { SHELL=/bin/sh tmux -L "$E2E_SOCKET" "$@"; }

# e2e_environment: the terminal type and locale of the program, tmux-256color and C.UTF-8
# unless E2E_TERM, E2E_LOCALE (and E2E_LOCPATH for a locale made by the test) say otherwise.
e2e_environment() {
  local environment
  printf -v environment 'TERM=%q LANG=%q LC_ALL=%q' "${E2E_TERM:-tmux-256color}" \
    "${E2E_LOCALE:-C.UTF-8}" "${E2E_LOCALE:-C.UTF-8}"
  [ -z "${E2E_LOCPATH:-}" ] || environment+=" LOCPATH=$(printf '%q' "$E2E_LOCPATH")"
  echo "$environment"
}

# e2e_session DIR LINE: a new 80 x 25 session (E2E_ROWS rows, when set) whose shell runs LINE
# in DIR.
e2e_session() {
  mkdir -p "$E2E_SANITIZER_LOGS"
  local rows="${E2E_ROWS:-25}"
  e2e_tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y "$rows" "cd $(printf '%q' "$1") && $2"
  e2e_tmux set-option -t "$E2E_SESSION" remain-on-exit on >/dev/null
  e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y "$rows" 2>/dev/null || true
}

# e2e_start DIR COMMAND...: runs the command in DIR in a new 80 x 25 session. The program's
# terminal type and locale are E2E_TERM (tmux-256color) and E2E_LOCALE (C.UTF-8); E2E_LOCPATH,
# when set, is where the locale is found.
e2e_start() {
  local dir="$1"
  shift
  local command
  printf -v command '%q ' "$@"
  e2e_session "$dir" "$(e2e_environment) exec $command"
}

# e2e_keys KEY...: tmux key names (Enter, Escape, Down, C-c) or words.
e2e_keys() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }
# e2e_type TEXT: types the text literally.
e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"; }

# e2e_screen: the pane's text as shown now, one line per row.
e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }

# e2e_wait_for TEXT [SECONDS]: waits until the screen shows the text (default 10 s). The
# capture drops the blanks at the end of each row, so the text's trailing blanks are too.
e2e_wait_for() {
  local text="${1%"${1##*[! ]}"}" limit="${2:-10}" waited=0
  while ! e2e_screen | grep -qF -- "$text"; do
    if [ "$waited" -ge $((limit * 10)) ]; then
      echo "Timed out waiting for: $text" >&2
      echo "---- screen ----" >&2
      e2e_screen >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# e2e_start_keeping_status DIR COMMAND...: as e2e_start, but a shell in the pane waits for
# the program and keeps its exit status for e2e_exit_status (tmux does not always reap the
# program in time to report it). The pane's process is then that shell, not the program.
E2E_STATUS_FILE="/tmp/tallyroom-e2e-status-$$"
e2e_start_keeping_status() {
  local dir="$1"
  shift
  local command part status
  printf -v command '%q ' "$@"
  printf -v part '%q' "$E2E_STATUS_FILE.part"
  printf -v status '%q' "$E2E_STATUS_FILE"
  rm -f "$E2E_STATUS_FILE"
  e2e_session "$dir" "$(e2e_environment) $command; echo \$? >$part && mv $part $status"
}

# e2e_wait_until SECONDS COMMAND...: runs the command every tenth of a second until it
# succeeds; fails when SECONDS pass first.
e2e_wait_until() {
  local limit="$1" waited=0
  shift
  until "$@"; do
    if [ "$waited" -ge $((limit * 10)) ]; then
      echo "Timed out waiting for the program to end" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# e2e_exit_status [SECONDS]: waits until the program started by e2e_start_keeping_status has
# ended (default 10 s) and prints its exit status.
e2e_exit_status() {
  e2e_wait_until "${1:-10}" test -f "$E2E_STATUS_FILE" || return 1
  cat "$E2E_STATUS_FILE"
  rm -f "$E2E_STATUS_FILE"
}

e2e_pane_dead() {
  [ "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_dead}' 2>/dev/null)" = 1 ]
}

# e2e_wait_exit [SECONDS]: waits until the pane's program has ended (default 10 s). tmux does
# not always reap it in time to know its exit status: e2e_exit_status gives that.
e2e_wait_exit() { e2e_wait_until "${1:-10}" e2e_pane_dead; }

# e2e_cursor: the pane's cursor as "row,column", both 1-based.
e2e_cursor() {
  local at
  at=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_y} #{cursor_x}')
  echo "$((${at% *} + 1)),$((${at#* } + 1))"
}

# e2e_cursor_at ROW COLUMN WHAT: fails unless the cursor is there (given a moment to get there).
e2e_cursor_at() {
  local tries
  for tries in $(seq 1 20); do
    [ "$(e2e_cursor)" = "$1,$2" ] && return 0
    sleep 0.1
  done
  e2e_fail "the cursor is at $(e2e_cursor), not $1,$2: $3"
}

# e2e_pid: the process id of the program in the pane.
e2e_pid() { e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}'; }

e2e_kill() {
  e2e_tmux kill-server 2>/dev/null || true
  rm -f "$E2E_STATUS_FILE" "$E2E_STATUS_FILE.part"
  if compgen -G "$E2E_SANITIZER_LOGS/report*" >/dev/null; then
    echo "FAIL: the sanitizer reported:" >&2
    cat "$E2E_SANITIZER_LOGS"/report* >&2
    rm -rf "$E2E_SANITIZER_LOGS"
    exit 1
  fi
  rm -rf "$E2E_SANITIZER_LOGS"
}

# e2e_install BIN_DIR: copies the installation to a fresh folder and prints its path.
e2e_install() {
  local target
  target=$(mktemp -d /tmp/tallyroom-e2e.XXXXXX)
  # The programs only: a KAVEL.CFG or work directories left in the build by a run of
  # scripts/run.sh are not part of an installation.
  cp -a "$1/tallyroom" "$1/kvunzip" "$1/kvzip" "$target/"
  echo "$target"
}

# e2e_fresh_install BIN_DIR: a copy of the installation in INSTALL and an empty folder in
# SEASON, both removed (and the tmux server ended) when the script exits.
e2e_fresh_install() {
  INSTALL=$(e2e_install "$1")
  SEASON=$(mktemp -d /tmp/tallyroom-season.XXXXXX)
  trap 'e2e_kill; rm -rf "$INSTALL" "$SEASON"' EXIT
}

# e2e_sample_season BUILD_DIR INSTALL SEASON [KVSEASON OPTIONS...]: writes the sample season's
# packets into SEASON/download, makes SEASON/upload, and points INSTALL/KAVEL.CFG at both.
e2e_sample_season() {
  local build="$1" install="$2" season="$3"
  shift 3
  mkdir -p "$season/download" "$season/upload"
  "$build/kvseason" "$season/download" "$@" || e2e_fail "kvseason did not write the packets"
  printf '%s\r\n%s\r\n' "$season/download" "$season/upload" >"$install/KAVEL.CFG"
}

# e2e_start_at_menu: starts the copy in INSTALL in a pane whose screen stays readable after
# the program ends (no alternate screen, and a second session keeps the server up), the exit
# status printed under it; waits for the pro football menu.
e2e_start_at_menu() {
  printf 'set-option -g alternate-screen off\n' >"$SEASON/tmux.conf"
  e2e_tmux -f "$SEASON/tmux.conf" new-session -d -s holder "sleep 600"
  e2e_start "$INSTALL" bash -c '"$1"; echo "tallyroom exited with $?"' run "$INSTALL/tallyroom"
  e2e_wait_for "Current Sport : PRO FOOTBALL" 20 || e2e_fail "no pro football menu"
}

# e2e_menu_line TEXT: waits until the menu's marker stands on the line.
e2e_menu_line() {
  e2e_wait_for "[>] $1" || e2e_fail "the menu marker is not on '$1'"
}

# e2e_open_straight_bets: from the pro football menu to the straight bet's game prompt.
e2e_open_straight_bets() {
  e2e_wait_for "Bet PRO FOOTBALL Games For Card #" 20 || e2e_fail "no menu"
  e2e_keys Down Down Down Enter
  e2e_wait_for "Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None :" || e2e_fail "no bet type question"
  e2e_type S
  e2e_keys Enter
  e2e_wait_for "Straight Bet : Game #" || e2e_fail "no game prompt"
}

# At the straight bet's game prompt, Enter takes the next game; the first one still open
# reaches the pick prompt. e2e_choose_open_game prints the visiting team's number of that game.
e2e_choose_open_game() {
  local tries=0 pick
  while :; do
    tries=$((tries + 1))
    [ "$tries" -le 30 ] || e2e_fail "no open game on the card"
    e2e_keys Enter
    e2e_wait_for "View Stats? [Y/N] [Enter] = No :" || e2e_fail "no statistics offer"
    e2e_keys Enter
    for _ in $(seq 1 50); do
      pick=$(e2e_screen | sed -n 's/.*Straight Bet : Team # \[\([0-9]*\)\] or .*/\1/p' | tail -1)
      [ -n "$pick" ] && { echo "$pick"; return 0; }
      e2e_screen | grep -q "Has Closed" && break
      sleep 0.1
    done
    e2e_wait_for "Straight Bet : Game #" || e2e_fail "no game prompt after a closed game"
  done
}

# e2e_confirm_straight_bet TEAM AMOUNT: at the pick prompt, the team, the amount and "Y" at
# the confirmation; leaves the place-another question on the screen.
e2e_confirm_straight_bet() {
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "Bet : Amount \$[1-" || e2e_fail "no amount prompt"
  e2e_type "$2"
  e2e_keys Enter
  e2e_wait_for "Straight Bet : Correct? [Y/N] [Enter] = No :" || e2e_fail "no confirmation"
  e2e_type Y
  e2e_keys Enter
  e2e_wait_for "Place Another Straight Bet? [Y/N] [Enter] = Yes :" || e2e_fail "no place-another question"
}

e2e_fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  e2e_screen >&2 || true
  exit 1
}
