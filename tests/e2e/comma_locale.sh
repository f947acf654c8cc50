#!/usr/bin/env bash
# The same sample season under C.UTF-8 and under a comma-decimal locale (de_DE.UTF-8, made
# with localedef for this run): the menu and both pages of the schedule show the very same
# rows, with the half sign, the points and the signs of the lines.
# Usage: comma_locale.sh BIN_DIR BUILD_DIR
set -u
BIN_DIR="$1"
BUILD_DIR="$2"
. "$(dirname "$0")/lib.sh"

e2e_fresh_install "$BIN_DIR"

mkdir -p "$SEASON/locales"
localedef -i de_DE -f UTF-8 "$SEASON/locales/de_DE.UTF-8" >/dev/null 2>&1 ||
  e2e_fail "localedef cannot make de_DE.UTF-8"
[ "$(LOCPATH="$SEASON/locales" LC_ALL=de_DE.UTF-8 /usr/bin/printf '%.1f' 1.5)" = "1,5" ] ||
  e2e_fail "the made locale does not write a decimal comma"
e2e_sample_season "$BUILD_DIR" "$INSTALL" "$SEASON"

# screens LOCALE OUT: the menu and the schedule's two pages as the pane shows them.
screens() {
  export E2E_LOCALE="$1"
  e2e_start "$INSTALL" "$INSTALL/tallyroom"
  e2e_wait_for "Current Sport : PRO FOOTBALL" 20 || e2e_fail "$1: no pro football menu"
  e2e_wait_for "[>] Switch To Next Available Sport" || e2e_fail "$1: no marker on line 1"
  e2e_screen >"$2.menu"
  e2e_keys Down Down Down Down
  e2e_wait_for "[>] View PRO FOOTBALL Schedule & Spreads" || e2e_fail "$1: no line 5"
  e2e_keys Enter
  e2e_wait_for "Page 1 Of 2 : [N]ext Page, [Q]uit, [Enter] = Next :" || e2e_fail "$1: no page 1"
  e2e_screen >"$2.page1"
  e2e_keys Enter
  e2e_wait_for "Page 2 Of 2 : [P]revious Page, [Enter] = Quit :" || e2e_fail "$1: no page 2"
  e2e_screen >"$2.page2"
  e2e_keys Enter
  e2e_wait_for "Press [Any Key] To Continue" || e2e_fail "$1: the schedule did not end"
  e2e_keys Escape
  e2e_wait_for "[>] View PRO FOOTBALL Schedule & Spreads" || e2e_fail "$1: no menu again"
  e2e_keys Escape
  e2e_wait_for "No Bets Made" || e2e_fail "$1: Escape did not end the run"
  e2e_kill
}

screens C.UTF-8 "$SEASON/c"
E2E_LOCPATH="$SEASON/locales" screens de_DE.UTF-8 "$SEASON/de"

for part in menu page1 page2; do
  diff "$SEASON/c.$part" "$SEASON/de.$part" >&2 || e2e_fail "the $part differs under de_DE.UTF-8"
done
grep -q "½" "$SEASON/c.page1" "$SEASON/c.page2" || e2e_fail "no half sign on the schedule"
grep -qE -- "-[0-9]+" "$SEASON/c.page1" || e2e_fail "no signed line on the schedule"
grep -q "±" "$SEASON/c.menu" || e2e_fail "no tolerance line on the menu"
echo "comma locale passed"
