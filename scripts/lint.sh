#!/usr/bin/env bash
# Checks the C++ sources against .clang-format and the program's sources against .clang-tidy.
# Needs a configured build (default build/) for the compile commands. Any finding fails.
# Usage: scripts/lint.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json" >&2; exit 1; }

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# The Windows backends compile only in the Windows build (scripts/build-windows.sh).
mapfile -t program < <(git ls-files 'src/*.cpp' 'tools/*.cpp' ':!:src/platform/windows/*' \
  ':!:tools/common/tool_system_windows.cpp')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\n' "${program[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
    >"$log" 2>/dev/null; then
  grep -E 'error:|warning:' -A3 "$log" >&2 || cat "$log" >&2
  echo "lint: clang-tidy found the problems above" >&2
  exit 1
fi
echo "lint: clang-format and clang-tidy clean (${#sources[@]} files formatted, ${#program[@]} checked)"
