#!/usr/bin/env bash
# The Windows packages as scripts/build-windows.sh leaves them in BUILD_DIR/packages:
#   1. the zip holds exactly the programs and README.txt in one folder, each program a 64-bit
#      console program that needs only the system's own libraries, the README in CR LF lines;
#   2. the installer is a valid PE file that wine runs silently (/S) into Program Files of the
#      build's wine prefix: the programs as in the zip, the README, the install marker and a
#      Start-menu entry for the program; a second silent run into a folder of its own (/D=)
#      installs there too, the installed kvunzip.exe unpacks a packet into a folder named with
#      a blank and an é, and each silent uninstall takes away what its install put down.
# Usage: packages.sh BUILD_DIR PROGRAM...   (PROGRAM: the .exe names the zip must hold)
set -euo pipefail
build=$(cd "$1" && pwd -P)
shift
programs=("$@")
packages=$build/packages
fail() { echo "FAIL: $*" >&2; exit 1; }

zip_file=$packages/tallyroom-2.4-win64.zip
installer=$packages/tallyroom-2.4-win64.exe
[ -f "$zip_file" ] && [ -f "$installer" ] ||
  fail "no packages in $packages: scripts/build-windows.sh makes them"

work=$(mktemp -d /tmp/tallyroom-windows-packages.XXXXXX)
trap 'rm -rf "$work"' EXIT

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

# gone PATH: true once PATH is no more (the uninstaller finishes from a copy of itself).
gone() {
  local waited=0
  while [ -e "$1" ]; do
    [ "$waited" -lt 300 ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# check_install WINDOWS_FOLDER UNIX_FOLDER [/D=...]: a silent install, its files, its
# uninstall.
check_install() {
  local windows_dir="$1" dir="$2"
  shift 2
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
  wine "$windows_dir\\Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstall failed"
  gone "$dir" || fail "the uninstall left $windows_dir: $(ls -A "$dir")"
  gone "$menu" || fail "the uninstall left the Start-menu entries"
}

check_install 'C:\Program Files\Tallyroom' "$drive/Program Files/Tallyroom"
echo "install into Program Files passed"
check_install 'C:\Games\Tallyroom' "$drive/Games/Tallyroom" '/D=C:\Games\Tallyroom'
echo "install into a folder of its own passed"
echo "windows packages passed"
