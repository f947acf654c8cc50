#!/usr/bin/env bash
# Lists the tests that ctest's last run in BUILD_DIR skipped, one line each with the reason the
# test gave ("NAME: REASON"); nothing when none was skipped.
# Usage: skipped-tests.sh BUILD_DIR
set -u
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; reason = ""; inReason = 0; next }
  / Skipped$/ && name != "" { inReason = 1; next }
  /^\[  SKIPPED \] / { inReason = 0; next }
  inReason { reason = reason (reason == "" ? "" : " ") $0; next }
  /^Skip regular expression found in output/ || /^Test Skipped/ {
    if (name != "") print name ": " (reason == "" ? "no reason given" : reason)
    name = ""
  }
' "$log"
