#!/usr/bin/env bash
# The Windows console under wine in a tmux pane of 80 x 25: the glyphs and colours of the
# cells, the keys typed as the console's codes, the player's console back with the last screen
# under it, and an end asked for from outside winding the run down. Started as its console's
# only process (a window of its own) the probe waits for a key after the last screen; started
# from a console (CONSOLE_PARENT, as a command prompt starts it) it ends at once.
# Usage: console.sh CONSOLE_PROBE_EXE BUILD_DIR CONSOLE_PARENT_EXE
set -euo pipefail
probe="$1"
build="$2"
parent="$3"
source "$(dirname "$0")/../../e2e/lib.sh"

# windows_path UNIX_PATH: the path as wine's programs name it, on drive Z:.
windows_path() { local path="Z:$1"; echo "${path//\//\\}"; }

work=$(mktemp -d /tmp/tallyroom-wine-console.XXXXXX)
trap 'e2e_kill; rm -rf "$work"' EXIT
wine_run=(env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
  wine "$probe" "$work/ended")

e2e_start_keeping_status "$work" "${wine_run[@]}"
e2e_wait_for "white on blue  yellow on red  blinking" 30 || e2e_fail "no probe screen"
e2e_screen | grep -qF "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#\$%&'()*+,-./0123456789" ||
  e2e_fail "the glyphs 1 to 63"
e2e_screen | grep -qF "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" ||
  e2e_fail "the glyphs 128 to 191"
colours=$(e2e_tmux capture-pane -p -e -t "$E2E_SESSION" | sed -n 6p)
case "$colours" in
  *$'\e[97m\e[44mwhite on blue'*$'\e[93m\e[41myellow on red'*) ;;
  *) e2e_fail "the attributes as colours: $(printf '%q' "$colours")" ;;
esac

# Each key and the code it must arrive as. tmux's own End (ESC [ 1 ~) reaches a program under
# wine as no key at all; the xterm form is sent.
keys=(Up F1 C-Left PageDown F12 BTab Tab Enter BSpace)
codes=("00 48" "00 3B" "00 73" "00 51" "00 86" "00 0F" "09" "0D" "08")
for i in "${!keys[@]}"; do
  e2e_keys "${keys[$i]}"
  e2e_wait_for "key ${codes[$i]} " 10 || e2e_fail "${keys[$i]} did not arrive as ${codes[$i]}"
done
e2e_type $'\e[F'
e2e_wait_for "key 00 4F " || e2e_fail "End"
e2e_keys M-x
e2e_type 'é'
e2e_wait_for "key 82 " || e2e_fail "é as its code page 437 byte"
e2e_screen | grep -q "key 78" && e2e_fail "Alt-x gave the letter"
e2e_keys Escape
e2e_wait_for "probe done" 20 || e2e_fail "no last screen on the player's console"
e2e_wait_for "Press [Any Key] To Close This Window" 20 || e2e_fail "no closing prompt in its own window"
sleep 0.5
[ ! -f "$E2E_STATUS_FILE" ] || e2e_fail "its own window closed without a key"
e2e_keys Space
[ "$(e2e_exit_status 20)" = 0 ] || e2e_fail "the probe did not end well"
[ -f "$work/ended" ] || e2e_fail "the probe did not wind down"

# From a console, the second process on it: the probe ends at once, with no prompt.
rm -f "$work/ended"
e2e_kill
e2e_start_keeping_status "$work" env -u DISPLAY "WINEPREFIX=$build/wine" WINEDEBUG=-all \
  "WINEDLLOVERRIDES=mscoree,mshtml=" wine "$parent" "$(windows_path "$probe")" "$(windows_path "$work/ended")"
e2e_wait_for "white on blue" 30 || e2e_fail "no probe screen from a console"
e2e_keys Escape
[ "$(e2e_exit_status 20)" = 0 ] || e2e_fail "the probe from a console did not end at once"
e2e_wait_for "probe done" || e2e_fail "no last screen from a console"
! e2e_screen | grep -q "Press \[Any Key\]" || e2e_fail "a closing prompt in a console not its own"

# An end asked for from outside (Ctrl-C sent by another program, SIGINT to wine): the keys
# read as Escape and the run winds down.
rm -f "$work/ended"
e2e_kill
e2e_start_keeping_status "$work" "${wine_run[@]}"
e2e_wait_for "white on blue" 30 || e2e_fail "no probe screen the second time"
pid=$(pgrep -f -x "$(printf '%s ' "$probe" "$work/ended" | sed 's/ $//')" || true)
[ -n "$pid" ] || e2e_fail "no process of the probe"
kill -INT "$pid"
[ "$(e2e_exit_status 20)" = 0 ] || e2e_fail "the probe did not end well after the interrupt"
[ -f "$work/ended" ] || e2e_fail "the interrupt did not wind the run down"
echo "PASS"
