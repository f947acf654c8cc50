#!/usr/bin/env bash
# The manual page renders without a single warning, and names every exit status that the
# program's sources end with.
# Usage: manual_page.sh BUILD_DIR SOURCE_DIR
set -u
SOURCE_DIR="$2"
PAGE="$SOURCE_DIR/doc/tallyroom.1"

warnings=$(groff -man -Tutf8 -ww -z "$PAGE" 2>&1) || { echo "FAIL: groff failed: $warnings" >&2; exit 1; }
[ -z "$warnings" ] || { echo "FAIL: groff warns:" >&2; echo "$warnings" >&2; exit 1; }

# The statuses in the page's EXIT STATUS section.
documented=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$PAGE" | sed -n '/^\.TP/{n;s/^\.B \([0-9][0-9]*\)$/\1/p}')
# The statuses the sources end with: return N in main, the exit statuses named in failure.h and
# command_line.h, any EndProgram(N) or ClosingScreen(N) with a bare number, and 0.
used=$( {
  echo 0
  grep -ho 'return [0-9][0-9]*;' "$SOURCE_DIR/src/main.cpp" | tr -dc '0-9\n'
  grep -hoE 'constexpr int kExit[A-Za-z]+ = [0-9]+' "$SOURCE_DIR/src/services/failure.h" \
    "$SOURCE_DIR/src/shell/command_line.h" | grep -oE '[0-9]+$'
  grep -rhoE '(EndProgram|ClosingScreen)\([0-9]+\)' "$SOURCE_DIR/src" | tr -dc '0-9\n'
} | sort -un)
for status in $used; do
  echo "$documented" | grep -qx "$status" || { echo "FAIL: exit status $status is not in the page" >&2; exit 1; }
done
echo "manual page passed (statuses: $(echo $documented))"
