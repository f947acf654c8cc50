#!/usr/bin/env bash
# Runs an archiver helper of the Windows build under wine as the tools' tests would run the
# Linux one: TALLYROOM_TOOL_RUNNER=tests/tools/wine_tool.sh, with WINDOWS_BIN the Windows build's
# bin folder and WINEPREFIX its prefix. Absolute paths among the arguments are given in their
# Windows form (Z:\tmp\...), as the program gives them; the exit status is the helper's.
# Usage: wine_tool.sh TOOL ARGUMENT...
set -euo pipefail
tool="$1"
shift
args=()
for arg in "$@"; do
  case "$arg" in
    /*) args+=("Z:${arg//\//\\}") ;;
    @/*) args+=("@Z:${arg:1}") && args[-1]="${args[-1]//\//\\}" ;;
    *) args+=("$arg") ;;
  esac
done
exec env -u DISPLAY WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  wine "$WINDOWS_BIN/$tool.exe" "${args[@]}"
