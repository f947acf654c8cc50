#!/usr/bin/env bash
# The Debian package as a user of the machine meets it: CPack builds the .deb (and the
# .tar.gz of the same tree), lintian checks it, dpkg-deb unpacks it into a temporary root,
# and an ordinary user (nobody, when the test runs as root: root may write to any folder)
# starts the unpacked program in tmux on a sample season:
#   1. first start with XDG_DATA_HOME unset: the questions, one straight bet, the upload
#      packet; KAVEL.CFG and the work directories land in ~/.local/share/tallyroom (mode 0700)
#      and nothing beside the installed program;
#   2. XDG_DATA_HOME set: the folder is $XDG_DATA_HOME/tallyroom;
#   3. HOME and XDG_DATA_HOME unset: a clear message and exit status 1;
#   4. a copied folder that the user cannot write uses the user's folder;
#   5. a copied folder that the user can write keeps its files beside the program, as before;
#   6. --demo as a user with no configuration: the menu, one straight bet, the end naming the
#      demo's upload folder; nothing written but in its folder under TMPDIR.
# Usage: package.sh BUILD_DIR
set -u
BUILD_DIR=$(cd "$1" && pwd -P)
. "$(dirname "$0")/../e2e/lib.sh"

WORK=$(mktemp -d /tmp/tallyroom-package.XXXXXX)
# Short: each first-start answer holds at most 30 characters.
SEASON=$(mktemp -d /tmp/s.XXXXXX)
TMUX_DIR="$WORK/tmux"
cleanup() { e2e_kill; rm -rf "$WORK" "$SEASON"; }
trap cleanup EXIT
chmod 755 "$WORK" "$SEASON"

if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "FAIL: setpriv is missing" >&2; exit 1; }
  USER_NAME=nobody
  as_user() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- "$@"; }
else
  USER_NAME=$(id -un)
  as_user() { "$@"; }
fi
# A folder of the user's own.
user_dir() { mkdir -p "$1" && chown "$USER_NAME" "$1"; }
user_dir "$TMUX_DIR"
chmod 700 "$TMUX_DIR"
STATUS_FILE="$TMUX_DIR/status"
# Every tmux command, and so the program, runs as the user.
e2e_tmux() { as_user env SHELL=/bin/sh TMUX_TMPDIR="$TMUX_DIR" tmux -L "$E2E_SOCKET" "$@"; }

# ---- the package ----
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G "DEB;TGZ" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; e2e_fail "cpack did not build the packages"; }
DEB=$(ls "$WORK"/pkg/tallyroom_*.deb 2>/dev/null | head -1)
[ -n "$DEB" ] || e2e_fail "no .deb in $WORK/pkg"
# lintian finds no error and no warning (the overrides give their reasons).
lintian_log=$(lintian --fail-on error,warning "$DEB" 2>&1) ||
  { echo "$lintian_log" >&2; e2e_fail "lintian found errors or warnings in the package"; }
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 libtinfo6; do
  case "$depends" in *"$lib"*) ;; *) e2e_fail "Depends lacks $lib: $depends" ;; esac
done
# Printing loads libcups when it is used, so the package recommends it.
case "$(dpkg-deb -f "$DEB" Recommends)" in *libcups2*) ;; *) e2e_fail "Recommends lacks libcups2" ;; esac
ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT" || e2e_fail "dpkg-deb -x failed"
chmod 755 "$ROOT"
PROGRAM_DIR="$ROOT/usr/lib/tallyroom"
for f in tallyroom kvunzip kvzip kvseason; do [ -x "$PROGRAM_DIR/$f" ] || e2e_fail "no $f in the package"; done
[ -f "$PROGRAM_DIR/tallyroom.installed" ] || e2e_fail "no install marker"
[ -f "$ROOT/usr/share/man/man1/tallyroom.1.gz" ] || e2e_fail "no manual page"
# The copyright file names the program's licence and those of the libraries linked into it.
for licence in "$(sed -n 5p "$(dirname "$0")/../../LICENSE")" "zlib licence"; do
  grep -qF "$licence" "$ROOT/usr/share/doc/tallyroom/copyright" ||
    e2e_fail "the copyright file lacks \"$licence\""
done
[ "$(readlink "$ROOT/usr/bin/tallyroom")" = "../lib/tallyroom/tallyroom" ] ||
  e2e_fail "usr/bin/tallyroom does not lead to the program"
PACKAGED=$(ls -A "$PROGRAM_DIR")
# The .tar.gz holds the same tree under a folder of its own.
TGZ=$(ls "$WORK"/pkg/tallyroom-*.tar.gz 2>/dev/null | head -1)
[ -n "$TGZ" ] || e2e_fail "no .tar.gz in $WORK/pkg"
mkdir "$WORK/tgz" && tar -xzf "$TGZ" -C "$WORK/tgz" || e2e_fail "the .tar.gz does not unpack"
[ "$(cd "$WORK"/tgz/tallyroom-* && find . | sort)" = "$(cd "$ROOT/usr" && find . | sort)" ] ||
  e2e_fail "the .tar.gz and the .deb differ"
# cmake --install lays out the same tree under any prefix.
cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >/dev/null || e2e_fail "cmake --install failed"
[ "$(cd "$WORK/prefix" && find . | sort)" = "$(cd "$ROOT/usr" && find . | sort)" ] ||
  e2e_fail "cmake --install and the package differ"

# ---- a sample season a few days ahead, so that the card has open games whatever the hour ----
mkdir -p "$SEASON/download"
"$BUILD_DIR/kvseason" "$SEASON/download" --date "$(date -d '+3 days' +%F)" ||
  e2e_fail "kvseason did not write the packets"
user_dir "$SEASON/upload"

# run_program DIR VAR=VALUE... -- PROGRAM: starts the program as the user, with HOME and
# XDG_DATA_HOME only as given.
run_program() {
  local dir="$1"
  shift
  local settings=()
  while [ "$1" != "--" ]; do settings+=("$1"); shift; done
  shift
  rm -f "$STATUS_FILE"
  e2e_start "$dir" sh -c "\"\$@\"; echo \$? >$(printf '%q' "$STATUS_FILE"); exec sleep 300" sh \
    env -u HOME -u XDG_DATA_HOME "${settings[@]}" "$@"
}

# exit_status [SECONDS]: the program's exit status once it has ended. A shell around the
# program writes it down and keeps the pane open: tmux does not always collect the status of a
# pane that ends quickly, and a pane that ends before remain-on-exit is set takes its screen.
exit_status() {
  local limit="${1:-20}" waited=0
  while [ ! -s "$STATUS_FILE" ]; do
    [ "$waited" -lt $((limit * 10)) ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
  cat "$STATUS_FILE"
}

answer_first_start() {
  e2e_wait_for "Enter Directory To Find WGR Downloads : " || e2e_fail "$1: no download question"
  e2e_type "$SEASON/download"
  e2e_keys Enter
  e2e_wait_for "Enter Directory To Place WGR Uploads : " || e2e_fail "$1: no upload question"
  e2e_type "$SEASON/upload"
  e2e_keys Enter
}

# Escape at the menu, then the program must end with status 0.
quit_from_menu() {
  e2e_wait_for "ESC To Quit" 20 || e2e_fail "$1: no menu"
  e2e_keys Escape
  local status
  status=$(exit_status 20) || e2e_fail "$1: the program did not end"
  [ "$status" = 0 ] || e2e_fail "$1: exit status $status"
  e2e_kill
}

# One straight bet of 25 on the first open game of the pro-football card.
place_straight_bet() {
  e2e_open_straight_bets
  local pick
  pick=$(e2e_choose_open_game) || exit 1
  e2e_confirm_straight_bet "$pick" 25
  e2e_type N
  e2e_keys Enter
}

# expect_private_folder FOLDER WHAT: the user's folder with KAVEL.CFG and the work directories.
expect_private_folder() {
  [ -d "$1" ] || e2e_fail "$2: $1 was not made"
  [ "$(stat -c '%a %U' "$1")" = "700 $USER_NAME" ] || e2e_fail "$2: $1 is $(stat -c '%a %U' "$1")"
  expected=$(printf '%s\r\n%s\r\n' "$SEASON/download" "$SEASON/upload" | od -c)
  [ "$(od -c <"$1/KAVEL.CFG")" = "$expected" ] || e2e_fail "$2: KAVEL.CFG is not in $1"
  for d in WGR_PFB WGR_CFB WGR_PBB WGR_CBB; do [ -d "$1/$d" ] || e2e_fail "$2: no $d in $1"; done
  [ -f "$1/WGR_PFB/KAVEL.DAT" ] || e2e_fail "$2: the packet was not unpacked into $1"
}

expect_program_dir_untouched() {
  [ "$(ls -A "$PROGRAM_DIR")" = "$PACKAGED" ] || e2e_fail "$1: files appeared beside the program"
}

# 1. First start with XDG_DATA_HOME unset; the bet's packet goes to the upload folder.
HOME1="$WORK/home1"
user_dir "$HOME1"
run_program "$WORK" HOME="$HOME1" -- "$ROOT/usr/bin/tallyroom"
answer_first_start "first start"
place_straight_bet
e2e_wait_for "ESC To Quit" || e2e_fail "not back in the menu"
e2e_keys Escape
e2e_wait_for "To The BBS To Enter Your Bets" 20 || e2e_fail "no upload message"
status=$(exit_status 20) || e2e_fail "the program did not end"
[ "$status" = 0 ] || e2e_fail "first start: exit status $status"
e2e_kill
expect_private_folder "$HOME1/.local/share/tallyroom" "first start"
[ "$(stat -c %a "$HOME1/.local")" = 700 ] || e2e_fail "~/.local was not made private"
python3 - "$SEASON/upload/WGR_PFB.UP" <<'EOF' || e2e_fail "first start: upload packet wrong"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    assert z.testzip() is None and "KVCONFIG.DAT" in names, names
    assert any(n.startswith("STRAIT.") for n in names), names
EOF
expect_program_dir_untouched "first start"
echo "first start passed"

# 2. XDG_DATA_HOME names the data folder (made on first start, with its parents).
XDG="$HOME1/xdg/data"
run_program "$WORK" HOME="$HOME1" XDG_DATA_HOME="$XDG" -- "$ROOT/usr/bin/tallyroom"
answer_first_start "XDG_DATA_HOME"
quit_from_menu "XDG_DATA_HOME"
expect_private_folder "$XDG/tallyroom" "XDG_DATA_HOME"
expect_program_dir_untouched "XDG_DATA_HOME"
echo "XDG_DATA_HOME passed"

# 3. Neither HOME nor XDG_DATA_HOME: a message, status 1, nothing written.
run_program "$WORK" -- "$ROOT/usr/bin/tallyroom"
e2e_wait_for "Cannot Find Your Home Folder..." || e2e_fail "no message without HOME"
status=$(exit_status 10) || e2e_fail "no end without HOME"
[ "$status" = 1 ] || e2e_fail "without HOME: exit status $status"
e2e_kill
expect_program_dir_untouched "without HOME"
echo "without HOME passed"

# 4. A copied folder (no marker) that the user cannot write: the user's folder of case 1.
COPY="$WORK/copy"
mkdir "$COPY"
# The three programs only: whatever a run of the build's own copy left beside it (KAVEL.CFG,
# KAVEL.LCK, the work directories) is no part of an installation.
cp -a "$BUILD_DIR/bin/tallyroom" "$BUILD_DIR/bin/kvunzip" "$BUILD_DIR/bin/kvzip" "$COPY/"
[ "$(id -u)" -eq 0 ] || chmod 555 "$COPY"
run_program "$WORK" HOME="$HOME1" -- "$COPY/tallyroom"
quit_from_menu "read-only copy"
[ -z "$(ls -A "$COPY" | grep -v -x -e tallyroom -e kvunzip -e kvzip)" ] ||
  e2e_fail "read-only copy: files appeared beside the program"
chmod 755 "$COPY"
echo "read-only copy passed"

# 5. The same copy, now the user's own: KAVEL.CFG and the work directories beside the program.
HOME2="$WORK/home2"
user_dir "$HOME2"
chown -R "$USER_NAME" "$COPY"
run_program "$WORK" HOME="$HOME2" -- "$COPY/tallyroom"
answer_first_start "writable copy"
quit_from_menu "writable copy"
[ -f "$COPY/KAVEL.CFG" ] && [ -f "$COPY/WGR_PFB/KAVEL.DAT" ] ||
  e2e_fail "writable copy: KAVEL.CFG and the work directories are not beside the program"
[ ! -e "$HOME2/.local" ] || e2e_fail "writable copy: the user's data folder was made"
echo "writable copy passed"

# 6. The try-out from the package alone: a user with an empty home, no KAVEL.CFG anywhere.
HOME3="$WORK/home3"
DEMO_TMP="$WORK/demo-tmp"
user_dir "$HOME3"
user_dir "$DEMO_TMP"
season_before=$(cd "$SEASON" && find . -printf '%p %s %T@\n' | sort)
run_program "$WORK" HOME="$HOME3" TMPDIR="$DEMO_TMP" -- "$ROOT/usr/bin/tallyroom" --demo \
  --date "$(date -d '+3 days' +%F)"
place_straight_bet
e2e_wait_for "ESC To Quit" || e2e_fail "demo: not back in the menu"
e2e_keys Escape
e2e_wait_for "This Demo's Upload Packets Are In" 20 || e2e_fail "demo: no word of its packets"
demo_dir=$(ls -d "$DEMO_TMP"/tallyroom-demo-* 2>/dev/null)
[ "$(echo "$demo_dir" | wc -l)" = 1 ] && [ -d "$demo_dir" ] ||
  e2e_fail "demo: not one folder in TMPDIR: $demo_dir"
e2e_wait_for "$demo_dir/upload" || e2e_fail "demo: the last screen does not name $demo_dir/upload"
status=$(exit_status 20) || e2e_fail "demo: the program did not end"
[ "$status" = 0 ] || e2e_fail "demo: exit status $status"
e2e_kill
[ -f "$demo_dir/upload/WGR_PFB.UP" ] || e2e_fail "demo: no packet in $demo_dir/upload"
[ -z "$(ls -A "$HOME3")" ] || e2e_fail "demo: the user's home was written: $(ls -A "$HOME3")"
[ "$(ls -A "$DEMO_TMP")" = "$(basename "$demo_dir")" ] || e2e_fail "demo: more in TMPDIR"
[ "$(cd "$SEASON" && find . -printf '%p %s %T@\n' | sort)" = "$season_before" ] ||
  e2e_fail "demo: the player's download or upload folder changed"
expect_program_dir_untouched "demo"
echo "demo passed"
echo "package passed"
