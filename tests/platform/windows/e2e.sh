#!/usr/bin/env bash
# One player's run, typed into the Windows program under wine and into the Linux program at the
# same time, each in a tmux pane of 80 x 25 on its own copy of the sample season: the first
# start's two questions, a straight bet, a two-team parlay, the card printed, and Escape. At
# each step the two screens must match cell by cell (cell_grid.py says what cannot match by
# the consoles' nature); at the end the two upload packets must be the same bytes, and the
# Windows print job (code page 437, sent RAW through wine's spooler) must be the Linux job
# (UTF-8 text for the print system) in code page 437.
#
# Both runs see one frozen clock through libfaketime: the time the games' closing is judged
# by and, through the file times the archiver reads, the members' DOS times, which are checked
# to be that moment. It reaches wine's processes as it reaches Linux ones (the program and the
# archivers it starts read the clock and the file times in their own process), so the wine
# server of scripts/test-windows.sh runs on the real clock. Only the monotonic clock runs, for
# the waits.
#
# PLACE is where the Windows copy lives (the Linux one is always in a plain folder):
#   plain      a folder named "program";
#   letters    "Café Łódź Игры", letters beyond ASCII in the program's folder and its work
#              directories beside it;
#   long       a program folder of 300 characters, its staging and set-aside folders longer;
#   installed  an installed copy (its marker beside it) whose user's LOCALAPPDATA is
#              C:\users\Иван\AppData\Local, which holds its KAVEL.CFG and work directories.
# After the run the Windows program is started twice more; none of the three starts may leave
# a staging (.NEW) or set-aside (.OLD) folder.
# Usage: e2e.sh BUILD_DIR SOURCE_DIR LINUX_BUILD_DIR [PLACE]
set -euo pipefail
build=$(cd "$1" && pwd -P)
source_dir="$2"
linux_build=$(cd "$3" && pwd -P)
place=${4:-plain}
user_local=
deep=
here=$(dirname "$0")
source "$source_dir/tests/e2e/lib.sh"

DAY=2026-09-10
MOMENT="$DAY 12:00:00"
libfaketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$libfaketime" ] || { echo "FAIL: no libfaketime (scripts/install-deps.sh installs faketime)" >&2; exit 1; }
clock=("LD_PRELOAD=$libfaketime" "FAKETIME=$MOMENT" FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC)

# in_prefix COMMAND...: a wine program of the build's prefix, quietly.
in_prefix() {
  env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" wine "$@" \
    </dev/null >/dev/null 2>&1
}

work=$(mktemp -d /tmp/tallyroom-wine-e2e.XXXXXX)
# The print system's filters run as another user: its folder is one that user may enter.
cups=$(mktemp -d /tmp/tallyroom-wine-e2e-cups.XXXXXX)
cleanup() {
  e2e_kill
  bash "$source_dir/tests/views/private_cupsd.sh" stop "$cups" 2>/dev/null || true
  rm -rf "$work" "$cups"
  if [ "$place" = installed ]; then
    if [ -n "$user_local" ]; then
      in_prefix reg add 'HKCU\Volatile Environment' /v LOCALAPPDATA /d "$user_local" /f || true
    fi
    rm -rf "$build/wine/drive_c/users/Иван"
  fi
}
trap cleanup EXIT

case "$place" in
  plain | installed) windows_program=$work/windows/program ;;
  letters) windows_program="$work/windows/Café Łódź Игры" ;;
  long)
    windows_program=$work/windows
    while [ ${#windows_program} -lt 300 ]; do windows_program+=/$(printf 'd%.0s' {1..40}); done
    windows_program=${windows_program:0:300}
    ;;
  *) echo "FAIL: no place $place" >&2; exit 1 ;;
esac
# The installed copy's data folder: the user's LOCALAPPDATA, which wine takes from the
# registry (the tests under wine run one at a time with this one).
windows_data=$windows_program
if [ "$place" = installed ]; then
  windows_data="$build/wine/drive_c/users/Иван/AppData/Local/Tallyroom"
  rm -rf "$build/wine/drive_c/users/Иван"
  # The user's own, given back at the end: wine keeps it there too.
  user_local=$(env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all wine reg query \
    'HKCU\Volatile Environment' /v LOCALAPPDATA </dev/null 2>/dev/null |
    sed -n 's/^ *LOCALAPPDATA *REG_[A-Z_]*SZ *//p' | tr -d '\r')
  [ -n "$user_local" ] || { echo "FAIL: no LOCALAPPDATA of the prefix's user" >&2; exit 1; }
  in_prefix reg add 'HKCU\Volatile Environment' /v LOCALAPPDATA /d 'C:\users\Иван\AppData\Local' /f ||
    { echo "FAIL: the registry took no LOCALAPPDATA" >&2; exit 1; }
fi

# The print system: a private cupsd whose default queue writes each job into a file.
bash "$source_dir/tests/views/private_cupsd.sh" start "$cups"
export CUPS_SERVER=$cups/cups.sock
lpadmin -p test -E -v "file://$cups/job" -P "$source_dir/tests/views/pass_through_text.ppd" 2>/dev/null
lpadmin -d test

# The sample season of that day, the same packets for both; each run starts in a folder of its
# own with the empty download and upload folders it names at the first start.
env "${clock[@]}" "$linux_build/kvseason" "$work/season" --date "$DAY" >/dev/null
# The upload folder is answered relative to the folder the program started in; with the long
# program folder it is answered whole, as long as the answer field holds (255 characters in
# its Windows form), deep in the run's folder.
upload_linux=upload upload_windows=upload
if [ "$place" = long ]; then
  deep=upload
  while [ $((${#work} + 15 + ${#deep})) -lt 255 ]; do deep=u/$deep; done
  deep=${deep:$((${#work} + 15 + ${#deep} - 255))}
  deep=${deep#/}
  upload_linux=$work/linux/run/$deep
  upload_windows="Z:$work/windows/run/$deep"
  upload_windows=${upload_windows//\//\\}
  [ ${#upload_windows} -eq 255 ] || { echo "FAIL: the long answer is ${#upload_windows} long" >&2; exit 1; }
fi
for system in linux windows; do
  mkdir -p "$work/$system/run/${deep:-upload}"
  cp -a "$work/season" "$work/$system/run/download"
done
mkdir -p "$work/linux/program" "$windows_program"
cp "$linux_build/bin/tallyroom" "$linux_build/bin/kvunzip" "$linux_build/bin/kvzip" "$work/linux/program/"
cp "$build/bin/tallyroom.exe" "$build/bin/kvunzip.exe" "$build/bin/kvzip.exe" "$windows_program/"
[ "$place" != installed ] || echo "installed" >"$windows_program/tallyroom.installed"

# The first three games of the pro football card that start after that day and have a line.
python3 "$here/../../support/open_games.py" "$work/season/WGR_PFB.DWN" \
  "${DAY:2:2}${DAY:5:2}${DAY:8:2}" 3 >"$work/facts.sh" ||
  { echo "FAIL: no three open games on the sample card" >&2; exit 1; }
source "$work/facts.sh"

# Every step is done in both panes: first the Linux one, then the Windows one.
both() {
  local E2E_SESSION
  for E2E_SESSION in linux windows; do "$@" || return; done
}
answer() {  # TEXT WAIT: waits for WAIT, then types TEXT and Enter
  both e2e_wait_for "$2" 30 || e2e_fail "no prompt '$2'"
  [ -z "$1" ] || both e2e_type "$1"
  both e2e_keys Enter
}
# same_screens STEP [COLUMNS ROWS]: the two panes cell by cell, given a few seconds to finish
# drawing.
same_screens() {
  local tries
  for tries in $(seq 1 30); do
    e2e_tmux capture-pane -e -p -N -t linux >"$work/linux.cells"
    e2e_tmux capture-pane -e -p -N -t windows >"$work/windows.cells"
    python3 "$here/cell_grid.py" "$work/linux.cells" "$work/windows.cells" "${@:2}" \
      >"$work/differences" && return 0
    sleep 0.2
  done
  echo "FAIL: the screens differ at: $1" >&2
  cat "$work/differences" >&2
  echo "---- linux ----" >&2
  E2E_SESSION=linux e2e_screen >&2
  echo "---- windows ----" >&2
  E2E_SESSION=windows e2e_screen >&2
  exit 1
}

# Each pane keeps what the program left on it, and its exit status under that.
keep='"$@"; echo "tallyroom exited with $?"; exec sleep 600'
# The Windows program is started from a console, as a command prompt starts it: its window is
# not its own, so it ends at once as the Linux one does.
windows_program_path="Z:$windows_program/tallyroom.exe"
windows_run=(env -u DISPLAY "${clock[@]}" "WINEPREFIX=$build/wine" WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml=" wine "$build/console_parent.exe" "${windows_program_path//\//\\}")

# start_both COLUMNS ROWS: both programs started in panes of that size, each as e2e_start
# starts it.
start_both() {
  local linux windows
  printf -v linux '%q ' bash -c "$keep" run env "${clock[@]}" "$work/linux/program/tallyroom"
  printf -v windows '%q ' bash -c "$keep" run "${windows_run[@]}"
  mkdir -p "$E2E_SANITIZER_LOGS"
  e2e_tmux -f /dev/null new-session -d -s linux -x "$1" -y "$2" \
    "cd $(printf '%q' "$work/linux/run") && $(e2e_environment) exec $linux"
  e2e_tmux -f /dev/null new-session -d -s windows -x "$1" -y "$2" \
    "cd $(printf '%q' "$work/windows/run") && $(e2e_environment) exec $windows"
  local session
  for session in linux windows; do
    e2e_tmux set-option -t "$session" remain-on-exit on >/dev/null
    e2e_tmux resize-window -t "$session" -x "$1" -y "$2" 2>/dev/null || true
  done
}
if [ "$place" = plain ]; then
  # A window too small for the screen, 70 x 20, says so as on Linux, and Escape leaves it.
  start_both 70 20
  both e2e_wait_for "The window is too small." 30 || e2e_fail "no too-small screen"
  same_screens "the too-small screen" 70 20
  both e2e_keys Escape
  both e2e_wait_for "tallyroom exited with" 30 || e2e_fail "Escape did not leave the too-small screen"
  e2e_kill
  # A window larger than the screen, 120 x 40: the screen at its top left, nothing around it.
  start_both 120 40
  both e2e_wait_for "Enter Directory To Find WGR Downloads : " 30 || e2e_fail "no question at 120 x 40"
  same_screens "the first start at 120 x 40" 120 40
  both e2e_keys Escape
  both e2e_wait_for "tallyroom exited with" 30 || e2e_fail "Escape did not end the run at 120 x 40"
  e2e_kill
  rm -f "$work/linux/program/KAVEL.CFG" "$windows_program/KAVEL.CFG"
fi

start_both 80 25
# The first start: both folders named relative to the folder the program started in.
both e2e_wait_for "Enter Directory To Find WGR Downloads : " 30 || e2e_fail "no first-start question"
same_screens "the first start's question"
# Ctrl-C typed in the field is a key of the field editor on Linux, which this field takes as
# nothing. Wine's console in a terminal gives the typed Ctrl-C as the console's Ctrl-C event,
# which stops a run as one sent by another program does, so the Windows pane is not sent it
# (console_keys_test has the key as a Windows console gives it).
both e2e_type down
E2E_SESSION=linux e2e_keys C-c
both e2e_type load
both e2e_keys Enter
both e2e_wait_for "Enter Directory To Place WGR Uploads : " 30 || e2e_fail "no upload question"
E2E_SESSION=linux e2e_type "$upload_linux"
E2E_SESSION=windows e2e_type "$upload_windows"
both e2e_keys Enter
both e2e_menu_line "Switch To Next Available Sport"
same_screens "the menu"

# A straight bet of $50 on the visitor of G1.
BET_LINE="Bet PRO FOOTBALL Games For Card #$CARD"
TYPES="Bet : [S]traight, [P]arlay or [T]easer? [Enter] = None : "
both e2e_keys Down Down Down
both e2e_menu_line "$BET_LINE"
both e2e_keys Enter
answer S "$TYPES"
answer "$G1" "Straight Bet : Game # ["
answer "" "View Stats? [Y/N] [Enter] = No : "
answer "$V1" "Straight Bet : Team # [$V1] or [$H1]"
answer 50 "Bet : Amount \$[1-"
both e2e_wait_for "Straight Bet : Correct? [Y/N] [Enter] = No :" || e2e_fail "no confirmation"
same_screens "the straight bet's confirmation"
answer Y "Straight Bet : Correct? [Y/N] [Enter] = No :"
answer N "Place Another Straight Bet? [Y/N] [Enter] = Yes : "

# A two-team parlay of $20: the home team of G2 and the visitor of G3.
both e2e_menu_line "$BET_LINE"
both e2e_keys Enter
answer P "$TYPES"
both e2e_wait_for "PARLAY PAYOFFS" || e2e_fail "no parlay table"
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
both e2e_wait_for "Parlay Complete : Save It? [Y/N] [Enter] = No : " || e2e_fail "no parlay to save"
same_screens "the parlay's picks"
answer Y "Parlay Complete : Save It? [Y/N] [Enter] = No : "
answer N "Place Another Parlay Bet? [Y/N] [Enter] = Yes : "

# The card printed, one run after the other, each job taken from the queue's file.
both e2e_menu_line "$BET_LINE"
both e2e_keys Down Down Down Down
both e2e_menu_line "Print Current PRO FOOTBALL Card"
job_printed() { [ -s "$cups/job" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; }
for E2E_SESSION in linux windows; do
  e2e_keys Enter
  e2e_wait_until 30 job_printed || e2e_fail "no print job from $E2E_SESSION"
  mv "$cups/job" "$work/$E2E_SESSION.job"
done
same_screens "the menu after printing"
python3 - "$work/linux.job" "$work/windows.job" <<'EOF' || e2e_fail "the print jobs differ"
import sys
linux, windows = (open(path, "rb").read() for path in sys.argv[1:3])
if linux.decode("utf-8").encode("cp437") != windows:
    sys.exit("linux job %r\nwindows job %r" % (linux[:400], windows[:400]))
if b"\xab" not in windows or b"\r\n" not in windows:
    sys.exit("the card has no half sign or no CR LF, so it proves nothing: %r" % windows[:400])
EOF

# Escape packs the bets; the two packets are the same bytes, dated the frozen moment.
both e2e_keys Escape
both e2e_wait_for "tallyroom exited with 0" 30 || e2e_fail "the program did not end well"
both e2e_wait_for "Upload 'WGR_xxx.UP' To The BBS To Enter Your Bets" || e2e_fail "no upload notice"
same_screens "the last screen after the end"
cmp "$work/linux/run/${deep:-upload}/WGR_PFB.UP" "$work/windows/run/${deep:-upload}/WGR_PFB.UP" ||
  e2e_fail "the upload packets differ"
python3 - "$work/windows/run/${deep:-upload}/WGR_PFB.UP" "$CARD" "$MOMENT" <<'EOF' || e2e_fail "the upload packet is wrong"
import sys, time, zipfile
packet, card = zipfile.ZipFile(sys.argv[1]), int(sys.argv[2])
moment = tuple(time.strptime(sys.argv[3], "%Y-%m-%d %H:%M:%S")[:6])
names = sorted(packet.namelist())
wanted = sorted(["STRAIT.%03d" % card, "PARLAY.%03d" % card, "KVCONFIG.DAT"])
if names != wanted:
    sys.exit("members %s, not %s" % (names, wanted))
for info in packet.infolist():
    if info.date_time != moment:
        sys.exit("%s is dated %s, not the frozen %s" % (info.filename, info.date_time, moment))
EOF

# Two starts more of the Windows copy, each left at its menu.
e2e_kill
E2E_SESSION=windows
for start in 2 3; do
  e2e_start "$work/windows/run" bash -c "$keep" run "${windows_run[@]}"
  e2e_wait_for "[>] Switch To Next Available Sport" 30 || e2e_fail "no menu at start $start"
  e2e_keys Escape
  e2e_wait_for "tallyroom exited with 0" 30 || e2e_fail "start $start did not end well"
  e2e_kill
done
[ -f "$windows_data/KAVEL.CFG" ] || e2e_fail "no KAVEL.CFG in $windows_data"
left=$(cd "$windows_data" && shopt -s nullglob && echo WGR_*.NEW WGR_*.OLD)
[ -z "$left" ] || e2e_fail "three starts left $left in $windows_data"
[ "$place" != installed ] || [ ! -e "$windows_program/KAVEL.CFG" ] ||
  e2e_fail "the installed copy wrote KAVEL.CFG beside itself"
echo "PASS ($place)"
