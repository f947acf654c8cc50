#!/usr/bin/env bash
# Keys as tmux sends them, under the terminal types players run with (xterm-256color, screen,
# linux): at a first start's directory question Home, Insert and End edit the typed path in
# place and Alt+d does nothing; at the main menu Alt+d, Home and End change nothing and the
# run goes on until Escape.
# Usage: keys_terms.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

SEASON=$(mktemp -d /tmp/tallyroom-season.XXXXXX)
# Short paths: an answer holds at most 30 characters.
DOWNLOADS=$(mktemp -d /tmp/d.XXXX)
UPLOADS=$(mktemp -d /tmp/u.XXXX)
INSTALLS=()
cleanup() { e2e_kill; rm -rf "$SEASON" "$DOWNLOADS" "$UPLOADS" "${INSTALLS[@]}"; }
trap cleanup EXIT

# Waits until the screen has not changed for half a second; fails when it keeps changing for
# 25 seconds.
settle() {
  local before now waited=0
  before=$(e2e_screen)
  while [ "$waited" -lt 50 ]; do
    sleep 0.5
    now=$(e2e_screen)
    [ "$now" = "$before" ] && return 0
    before=$now
    waited=$((waited + 1))
  done
  return 1
}

alive() {
  case "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_dead}' 2>/dev/null)" in
    0) return 0 ;;
    *) return 1 ;;
  esac
}

for term in xterm-256color screen linux; do
  export E2E_TERM="$term"

  # The first start: the download directory typed with its first two characters and its last
  # one missing, mended with Home, Insert and End.
  INSTALL=$(e2e_install "$BIN_DIR")
  INSTALLS+=("$INSTALL")
  e2e_start "$INSTALL" "$INSTALL/tallyroom"
  e2e_wait_for "Enter Directory To Find WGR Downloads : " ||
    e2e_fail "$term: no download question"
  e2e_type "${DOWNLOADS:2:${#DOWNLOADS}-3}"
  e2e_keys M-d Home IC
  e2e_type "${DOWNLOADS:0:2}"
  e2e_keys End
  e2e_type "${DOWNLOADS: -1}"
  e2e_wait_for "Enter Directory To Find WGR Downloads : $DOWNLOADS" ||
    e2e_fail "$term: Home, Insert and End did not mend the path"
  e2e_keys Enter
  e2e_wait_for "Enter Directory To Place WGR Uploads : " ||
    e2e_fail "$term: the mended download directory was not taken"
  e2e_type "$UPLOADS"
  e2e_keys Enter
  e2e_wait_for "Cannot Locate Offline Download Packet" ||
    e2e_fail "$term: no missing-packet message"
  grep -qxF -- "$DOWNLOADS"$'\r' "$INSTALL/KAVEL.CFG" ||
    e2e_fail "$term: KAVEL.CFG holds $(od -c "$INSTALL/KAVEL.CFG")"
  e2e_keys Enter
  e2e_wait_exit 10 >/dev/null || e2e_fail "$term: the program did not end after the message"
  e2e_kill

  # The menu: Alt+d, Home and End are no Escape and leave the menu as it was.
  INSTALL=$(e2e_install "$BIN_DIR")
  INSTALLS+=("$INSTALL")
  rm -rf "${SEASON:?}"/*
  e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON"
  e2e_start "$INSTALL" "$INSTALL/tallyroom"
  e2e_wait_for "Current Sport : PRO FOOTBALL" 20 || e2e_fail "$term: no pro football menu"
  e2e_wait_for "[>] Switch To Next Available Sport" || e2e_fail "$term: no marker on line 1"
  settle || e2e_fail "$term: the menu never settled"
  menu=$(e2e_screen)
  e2e_keys M-d Home End M-x
  settle || e2e_fail "$term: the screen kept changing after the keys"
  alive || e2e_fail "$term: the keys ended the run"
  [ "$(e2e_screen)" = "$menu" ] || e2e_fail "$term: the keys changed the menu"
  e2e_keys Enter
  e2e_wait_for "Current Sport : COLLEGE FOOTBALL" || e2e_fail "$term: Enter did not switch"
  e2e_keys Escape
  e2e_wait_for "No Bets Made" || e2e_fail "$term: Escape did not end the run"
  e2e_kill
  echo "$term: keys passed"
done
echo "keys under three terminal types passed"
