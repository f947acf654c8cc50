#!/usr/bin/env bash
# The Windows packages as scripts/build-windows.sh leaves them in BUILD_DIR/packages:
#   1. the zip holds exactly the programs and README.txt in one folder, each program a 64-bit
#      console program that needs only the system's own libraries, the README in CR LF lines;
#   2. the installer is a valid PE file that wine runs silently (/S) into Program Files of the
#      build's wine prefix: the programs as in the zip, the README, the install marker and a
#      Start-menu entry for the program; a second silent run into a folder of its own (/D=)
#      installs there too, the installed kvunzip.exe unpacks a packet into a folder named with
#      a blank and an é, and each silent uninstall takes away what its install put down;
#   3. the copy in Program Files, run in a tmux pane: its first start keeps KAVEL.CFG and the
#      work directories in the user's AppData\Local\Tallyroom and writes nothing beside the
#      program, and in a window of its own (as the Start menu starts it) waits for a key after
#      the last screen; a run started by CONSOLE_PARENT (a probe program) on its console is
#      stopped by a console event (Ctrl-Break, or Ctrl-C where the system cannot send
#      Ctrl-Break, as wine 8 cannot) after one confirmed straight bet and must pack that bet
#      into the upload packet; a run whose window closes after a bet (wine ends it outright)
#      must have the bet delivered by the next start; --demo runs the installed kvseason.exe
#      into a folder of %TEMP%, a bet is placed, and nothing else is written. The uninstall
#      leaves the user's data where it is.
# Usage: packages.sh BUILD_DIR SOURCE_DIR LINUX_BUILD_DIR CONSOLE_PARENT PROGRAM...
#   (PROGRAM: the .exe names the zip must hold; the Linux build's kvseason writes the season)
set -euo pipefail
build=$(cd "$1" && pwd -P)
source_dir="$2"
linux_build=$(cd "$3" && pwd -P)
console_parent=$(realpath "$4")
shift 4
programs=("$@")
source "$source_dir/tests/e2e/lib.sh"
packages=$build/packages
fail() { echo "FAIL: $*" >&2; exit 1; }

zip_file=$packages/tallyroom-2.4-win64.zip
installer=$packages/tallyroom-2.4-win64.exe
[ -f "$zip_file" ] && [ -f "$installer" ] ||
  fail "no packages in $packages: scripts/build-windows.sh makes them"

work=$(mktemp -d /tmp/tallyroom-windows-packages.XXXXXX)
trap 'e2e_kill; rm -rf "$work"' EXIT

# ---- 1. the zip ----
python3 - "$zip_file" "$work/zip" "${programs[@]}" <<'EOF' || fail "the zip"
import sys, zipfile
path, out, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
folder = "tallyroom-2.4-win64/"
with zipfile.ZipFile(path) as z:
    assert z.testzip() is None, "a member is damaged"
    names = sorted(i.filename for i in z.infolist() if not i.is_dir())
    expected = sorted(folder + n for n in programs + ["README.txt"])
    assert names == expected, f"{names} != {expected}"
    z.extractall(out)
readme = open(f"{out}/{folder}README.txt", "rb").read()
assert readme.count(b"\n") > 20 and readme.count(b"\n") == readme.count(b"\r\n"), "README line ends"
assert b"%LOCALAPPDATA%\\Tallyroom" in readme, "README does not say where files go"
EOF
unpacked=$work/zip/tallyroom-2.4-win64
allowed=" ADVAPI32.dll KERNEL32.dll msvcrt.dll USER32.dll WINSPOOL.DRV "
for exe in "${programs[@]}"; do
  header=$(x86_64-w64-mingw32-objdump -p "$unpacked/$exe") || fail "$exe is no PE file"
  grep -q $'^Magic\t\t\t020b\t(PE32+)' <<<"$header" || fail "$exe is not a 64-bit program"
  grep -q $'^Subsystem\t\t00000003\t(Windows CUI)' <<<"$header" || fail "$exe is no console program"
  while read -r dll; do
    case "$allowed" in *" $dll "*) ;; *) fail "$exe needs $dll" ;; esac
  done < <(sed -n 's/^\tDLL Name: //p' <<<"$header")
done
# The usage, asked for as Windows programs are (/?) and as on Linux, on standard output, naming
# the README (no manual page on Windows).
for ask in /? --help; do
  usage=$(env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all wine "$unpacked/tallyroom.exe" "$ask" \
    </dev/null 2>/dev/null) || fail "tallyroom.exe $ask did not end well"
  grep -qF 'Usage: tallyroom [/? | --help | --version | --demo [--date YYYY-MM-DD]]' <<<"$usage" || fail "tallyroom.exe $ask: $usage"
  grep -qF 'The manual: README.txt beside the program.' <<<"$usage" || fail "tallyroom.exe $ask: no README"
  ! grep -q 'man tallyroom' <<<"$usage" || fail "tallyroom.exe $ask points at man"
done
# The program carries its icon: a group of icons among its resources.
python3 - "$unpacked/tallyroom.exe" <<'EOF' || fail "tallyroom.exe has no icon"
import struct, sys
data = open(sys.argv[1], "rb").read()
(pe,) = struct.unpack_from("<I", data, 0x3C)
sections, optional = struct.unpack_from("<H12xH", data, pe + 6)
table = pe + 24 + optional
for k in range(sections):
    name, _, address, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * k)
    if name.rstrip(b"\0") == b".rsrc":
        named, numbered = struct.unpack_from("<12xHH", data, raw)
        types = [struct.unpack_from("<I", data, raw + 16 + 8 * i)[0] for i in range(named + numbered)]
        sys.exit(0 if 14 in types and 3 in types else "resource types %s" % types)
sys.exit("no resources")
EOF
echo "zip passed"

# ---- 2. the installer ----
python3 - "$installer" <<'EOF' || fail "the installer is no PE file"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"MZ", "no MZ header"
(pe,) = struct.unpack_from("<I", data, 0x3C)
assert data[pe:pe + 4] == b"PE\0\0", "no PE signature"
(machine,) = struct.unpack_from("<H", data, pe + 4)
assert machine in (0x14C, 0x8664), hex(machine)
assert b"Nullsoft" in data, "no NSIS installer"
EOF

export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
drive=$WINEPREFIX/drive_c
[ -d "$drive" ] || fail "no wine prefix in $WINEPREFIX (scripts/test-windows.sh makes it)"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/The Tallyroom"

# reg_query KEY [ARGUMENT...]: the key's values in the prefix's registry; fails when there is
# no such key.
reg_query() { wine reg query "$@" </dev/null 2>/dev/null | tr -d '\r'; test "${PIPESTATUS[0]}" = 0; }

# gone PATH: true once PATH is no more (the uninstaller finishes from a copy of itself).
gone() {
  local waited=0
  while [ -e "$1" ]; do
    [ "$waited" -lt 300 ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# windows_path UNIX_PATH: the path as wine's programs name it, on drive Z:.
windows_path() { local path="Z:$1"; echo "${path//\//\\}"; }

# The user's own data folder in the prefix, as the program finds it through %LOCALAPPDATA%.
users=("$drive"/users/*/AppData/Local)
[ -d "${users[0]}" ] || fail "no user's AppData\\Local in $drive/users"
user_data=${users[0]}/Tallyroom

# in_pane COMMAND...: the command run by wine in a tmux pane of 80 x 25 in the test's folder,
# its exit status printed under it and its error output kept in $work/errors.
in_pane() {
  local keep='"$@" 2>>"$0"; echo "tallyroom exited with $?"; exec sleep 600'
  e2e_start "$work" bash -c "$keep" "$work/errors" env -u DISPLAY "WINEPREFIX=$WINEPREFIX" \
    WINEDEBUG=-all "WINEDLLOVERRIDES=$WINEDLLOVERRIDES" wine "$@"
}

# check_packet WHAT TEAM: the upload folder's WGR_PFB.UP holds one straight bet of $25 on the
# team, and KVCONFIG.DAT.
check_packet() {
  local packet=$work/season/upload/WGR_PFB.UP
  python3 - "$packet" "$2" 25 <<'EOF' || fail "$1: the upload packet"
import struct, sys, zipfile
path, team, amount = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with zipfile.ZipFile(path) as z:
    strait = [n for n in z.namelist() if n.startswith("STRAIT.")]
    assert len(strait) == 1 and "KVCONFIG.DAT" in z.namelist(), z.namelist()
    data = z.read(strait[0])
assert len(data) == 20, "STRAIT holds %d bytes" % len(data)
picked, result, stake = struct.unpack("<6xh6xhi", data)
assert (picked, result, stake) == (team, 0, amount), (picked, result, stake)
EOF
}

# close_own_window WHAT: the installed program, started as the Start menu starts it (the only
# process of its console), keeps its window open after the last screen until a key is pressed.
close_own_window() {
  e2e_wait_for "Press [Any Key] To Close This Window" 20 || e2e_fail "$1: no closing prompt"
  sleep 0.5
  ! e2e_screen | grep -q "tallyroom exited" || e2e_fail "$1: the window closed without a key"
  e2e_keys Space
  e2e_wait_for "tallyroom exited with 0" 20 || e2e_fail "$1 did not end well"
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

# bet_and_back: from the menu, one straight bet of $25 confirmed and back in the menu; prints
# the team.
bet_and_back() {
  local team
  e2e_open_straight_bets
  team=$(e2e_choose_open_game) || exit 1
  e2e_confirm_straight_bet "$team" 25 >&2
  e2e_type N
  e2e_keys Enter
  e2e_wait_for "ESC To Quit" || e2e_fail "not back in the menu"
  echo "$team"
}

# check_runs WINDOWS_FOLDER UNIX_FOLDER: the installed program's first start, then a run
# stopped by a console event and one whose window closes, each after one straight bet.
check_runs() {
  local windows_dir="$1" dir="$2" installed team program
  installed=$(cd "$dir" && ls -A)
  rm -rf "$user_data" "$work/season" "$work/break"
  mkdir -p "$work/season/upload"
  "$linux_build/kvseason" "$work/season/download" --date "$(date -d '+3 days' +%F)" >/dev/null ||
    fail "kvseason did not write the sample season"
  in_pane "$windows_dir\\tallyroom.exe"
  e2e_wait_for "Enter Directory To Find WGR Downloads : " 30 || e2e_fail "no first-start question"
  e2e_type "$(windows_path "$work/season/download")"
  e2e_keys Enter
  e2e_wait_for "Enter Directory To Place WGR Uploads : " || e2e_fail "no upload question"
  e2e_type "$(windows_path "$work/season/upload")"
  e2e_keys Enter
  e2e_wait_for "ESC To Quit" 20 || e2e_fail "no menu after the first start"
  e2e_keys Escape
  close_own_window "the first run"
  e2e_kill
  [ -f "$user_data/KAVEL.CFG" ] || fail "no KAVEL.CFG in the user's AppData\\Local\\Tallyroom"
  compgen -G "$user_data/WGR_*/" >/dev/null ||
    fail "no work directories in $user_data: $(ls -A "$user_data")"
  [ "$(cd "$dir" && ls -A)" = "$installed" ] ||
    fail "the first start wrote beside the installed program: $(cd "$dir" && ls -A)"

  # A console event in the menu after a bet: the run winds down and packs the bet. The case is
  # named by the event the probe could send.
  in_pane "$console_parent" --event-when "$(windows_path "$work/break")" "$windows_dir\\tallyroom.exe"
  team=$(bet_and_back) || exit 1
  touch "$work/break"
  e2e_wait_until 20 grep -q "^console_parent: " "$work/errors" || fail "the probe sent no event"
  event=$(sed -n 's/^console_parent: sent //p' "$work/errors")
  [ -n "$event" ] || fail "the probe could send no event: $(cat "$work/errors")"
  e2e_wait_for "tallyroom exited with 0" 20 || e2e_fail "a $event event did not wind the run down"
  e2e_kill
  echo "a $event event wound the run down"
  check_packet "after a $event event" "$team"
  rm -f "$work/season/upload/"*

  # The window closes after a bet. Wine ends the program outright when its terminal hangs up
  # (no CTRL_CLOSE_EVENT reaches it), so the next start must deliver the bet.
  in_pane "$windows_dir\\tallyroom.exe"
  team=$(bet_and_back) || exit 1
  program=$(ps -o pid= --ppid "$(e2e_pid)")
  e2e_tmux kill-session -t "$E2E_SESSION"
  e2e_wait_until 10 process_gone "$program" || fail "the program outlived its window"
  e2e_kill
  if [ -e "$work/season/upload/WGR_PFB.UP" ]; then
    echo "note: the closed window wound the run down itself"
  else
    in_pane "$windows_dir\\tallyroom.exe"
    e2e_wait_for "The Bets Of A Run That Did Not Finish Are Now In Your Upload Directory" 20 ||
      e2e_fail "the next start did not deliver the bet of the closed window"
    e2e_keys Enter
    e2e_wait_for "ESC To Quit" 20 || e2e_fail "no menu after the delivery"
    e2e_keys Escape
    close_own_window "the run after the delivery"
    e2e_kill
  fi
  check_packet "after the window closed" "$team"

  # The demo of the installed copy: its season made by the installed kvseason.exe in a folder
  # of %TEMP%, a bet placed there, and nothing written anywhere else.
  local temp data_before demo
  temp=$(wine cmd /c echo %TEMP% </dev/null 2>/dev/null | tr -d '\r')
  temp=$(winepath -u "$temp" </dev/null 2>/dev/null)
  [ -d "$temp" ] || fail "no temporary folder in the prefix"
  find "$temp" -maxdepth 1 -name 'tallyroom-demo-*' -exec rm -rf {} +
  data_before=$(cd "$user_data" && find . -printf '%p %s %T@\n' | sort)
  in_pane "$windows_dir\\tallyroom.exe" --demo --date 2026-12-26
  team=$(bet_and_back) || exit 1
  e2e_keys Escape
  e2e_wait_for "This Demo's Upload Packets Are In" 20 || e2e_fail "the demo did not end well"
  close_own_window "the demo"
  e2e_kill
  demo=$(find "$temp" -maxdepth 1 -name 'tallyroom-demo-*' | head -1)
  [ -n "$demo" ] || fail "the demo made no folder in %TEMP%"
  [ -f "$demo/upload/WGR_PFB.UP" ] || fail "the demo packed no bet: $(ls -R "$demo" | head)"
  [ "$(cd "$user_data" && find . -printf '%p %s %T@\n' | sort)" = "$data_before" ] ||
    fail "the demo wrote into the user's AppData\\Local\\Tallyroom"
  rm -rf "$demo"
  echo "the installed demo ran in %TEMP%"
  [ "$(cd "$dir" && ls -A)" = "$installed" ] ||
    fail "the run wrote beside the installed program: $(cd "$dir" && ls -A)"
}

# check_install WINDOWS_FOLDER UNIX_FOLDER RUNS [/D=...]: a silent install, its files (with
# RUNS "runs": the installed program's runs, check_runs), its uninstall.
check_install() {
  local windows_dir="$1" dir="$2" runs="$3"
  shift 3
  # What a run stopped half-way may have left: the installer would first run an uninstaller
  # that is no more.
  wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyroom' /f \
    </dev/null >/dev/null 2>&1 || true
  rm -rf "$dir" "$menu"
  wine "$installer" /S "$@" </dev/null >/dev/null 2>&1 || fail "the silent install into $windows_dir failed"
  for exe in "${programs[@]}"; do
    cmp -s "$unpacked/$exe" "$dir/$exe" || fail "$exe in $windows_dir is not the zip's"
  done
  cmp -s "$unpacked/README.txt" "$dir/README.txt" || fail "no README.txt in $windows_dir"
  grep -q 'was installed' "$dir/tallyroom.installed" || fail "no install marker in $windows_dir"
  [ -f "$dir/Uninstall.exe" ] || fail "no uninstaller in $windows_dir"
  for link in "The Tallyroom.lnk" "Read Me.lnk" "Uninstall.lnk"; do
    [ -f "$menu/$link" ] || fail "no Start-menu entry $link"
  done
  # The uninstall entry shows the program's own icon.
  reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyroom' /v DisplayIcon |
    grep -qF "$windows_dir\tallyroom.exe" || fail "DisplayIcon is not the installed tallyroom.exe"
  # The program's entry leads to the installed program.
  LC_ALL=C grep -aqF "$windows_dir\\tallyroom.exe" "$menu/The Tallyroom.lnk" ||
    fail "the Start-menu entry does not lead into $windows_dir"
  # The installed helper unpacks a packet into a folder whose name has a blank and an é.
  mkdir -p "$work/Zé dir"
  (cd "$work" && printf 'PRO FOOTBALL\r\n' >KAVEL.DAT && zip -q packet.dwn KAVEL.DAT)
  wine "$windows_dir\\kvunzip.exe" -o "Z:${work//\//\\}\\packet.dwn" "Z:${work//\//\\}\\Zé dir" \
    </dev/null >/dev/null 2>&1 || fail "the installed kvunzip.exe did not unpack a packet"
  cmp -s "$work/KAVEL.DAT" "$work/Zé dir/KAVEL.DAT" || fail "the installed kvunzip.exe unpacked it wrong"
  rm -rf "$work/Zé dir" "$work/packet.dwn"
  [ "$runs" != runs ] || check_runs "$windows_dir" "$dir"
  wine "$windows_dir\\Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstall failed"
  gone "$dir" || fail "the uninstall left $windows_dir: $(ls -A "$dir")"
  gone "$menu" || fail "the uninstall left the Start-menu entries"
  ! reg_query 'HKLM\Software\The Tallyroom' >/dev/null || fail "the uninstall left HKLM\Software\The Tallyroom"
  # The user's KAVEL.CFG and work directories are the user's: they outlive the program.
  [ "$runs" != runs ] || [ -f "$user_data/KAVEL.CFG" ] || fail "the uninstall took the user's data"
}

check_install 'C:\Program Files\Tallyroom' "$drive/Program Files/Tallyroom" runs
echo "install into Program Files, its first start and a stop by a console event passed"
check_install 'C:\Games\Tallyroom' "$drive/Games/Tallyroom" - '/D=C:\Games\Tallyroom'
echo "install into a folder of its own passed"
echo "windows packages passed"
