#!/usr/bin/env bash
# The arguments the program answers without starting: --help and --version on standard output
# with status 0 (74 when standard output cannot be written), anything else with the usage on
# standard error and status 64. Each runs on a terminal (script gives it one), where a start
# would take the terminal, lock the folder and make the work directories, in a copied folder
# and in an installed one (the install marker beside the program, a home of its own);
# afterwards nothing has appeared anywhere.
# Usage: arguments.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
WORK=$(mktemp -d /tmp/tallyroom-arguments.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v script >/dev/null || fail "script (util-linux) is missing"

version=$(sed -n 's/^project(tallyroom VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

mkdir "$WORK/copy" "$WORK/installed" "$WORK/home"
for dir in copy installed; do
  cp -a "$BUILD_DIR/bin/tallyroom" "$BUILD_DIR/bin/kvunzip" "$BUILD_DIR/bin/kvzip" "$WORK/$dir/"
done
touch "$WORK/installed/tallyroom.installed"
before=$(cd "$WORK" && find . | sort)

# Arguments (one word each, ";" between them), status, what standard output starts with,
# what standard error starts with ("" for nothing).
cases=(
  "--help;0;Usage: tallyroom [--help | --version | --demo [--date YYYY-MM-DD]];"
  "--version;0;tallyroom (The Tallyroom Offline Betting Utility) $version;"
  "-h;64;;tallyroom: unknown argument \"-h\""
  "--helpme;64;;tallyroom: unknown argument \"--helpme\""
  ";64;;tallyroom: unknown argument \"\""
  "--help;--version;64;;tallyroom: one argument at most"
  "KAVEL.CFG;64;;tallyroom: unknown argument \"KAVEL.CFG\""
  "--date;2026-12-26;64;;tallyroom: one argument at most"
  "--demo;--help;64;;tallyroom: unknown argument \"--help\" after --demo"
  "--demo;--date;64;;tallyroom: --date needs a day as YYYY-MM-DD"
  "--demo;--date;26-12-2026;64;;tallyroom: --date needs a day as YYYY-MM-DD"
  "--demo;--date;2026-12-26;--date;2026-12-27;64;;tallyroom: unknown argument \"--date\" after --demo"
)
for dir in copy installed; do
  for entry in "${cases[@]}"; do
    IFS=';' read -r -a fields <<<"$entry;"
    count=${#fields[@]}
    args=("${fields[@]:0:count-3}")
    want_status=${fields[count-3]}
    want_out=${fields[count-2]}
    want_err=${fields[count-1]}
    what="$dir: tallyroom ${args[*]@Q}"
    # On a terminal of its own, with the errors apart; a start would wait for keys.
    command=$(printf '%q ' "$WORK/$dir/tallyroom" "${args[@]}")
    (cd "$WORK" && HOME="$WORK/home" XDG_DATA_HOME='' timeout 10 \
      script -qec "$command 2>$(printf '%q' "$WORK/err")" /dev/null </dev/null >"$WORK/out")
    status=$?
    out=$(tr -d '\r' <"$WORK/out")
    err=$(cat "$WORK/err")
    rm -f "$WORK/out" "$WORK/err"
    [ "$status" = "$want_status" ] || fail "$what: status $status, not $want_status"
    if [ -n "$want_out" ]; then
      [ "${out:0:${#want_out}}" = "$want_out" ] || fail "$what: standard output is: $out"
    else
      [ -z "$out" ] || fail "$what: standard output is not empty: $out"
    fi
    if [ -n "$want_err" ]; then
      [ "${err:0:${#want_err}}" = "$want_err" ] || fail "$what: standard error is: $err"
      # The usage follows the mistake.
      grep -qF "Usage: tallyroom" <<<"$err" || fail "$what: no usage on standard error"
    else
      [ -z "$err" ] || fail "$what: standard error is not empty: $err"
    fi
    [ "$(cd "$WORK" && find . | sort)" = "$before" ] ||
      fail "$what: files appeared: $(cd "$WORK" && find . | sort | diff <(echo "$before") - | grep '^>')"
  done
done
# An answer that cannot be written is a failure that says so (status 74, EX_IOERR).
for arg in --help --version; do
  "$WORK/copy/tallyroom" "$arg" >/dev/full 2>"$WORK/err"
  status=$?
  [ "$status" = 74 ] || fail "tallyroom $arg >/dev/full: status $status, not 74"
  grep -qF "tallyroom: cannot write to standard output: No space left on device" "$WORK/err" ||
    fail "tallyroom $arg >/dev/full: standard error is: $(cat "$WORK/err")"
done
# The usage names the manual and the try-out.
"$WORK/copy/tallyroom" --help | grep -q -- "--demo " || fail "the usage does not name --demo"
"$WORK/copy/tallyroom" --help | grep -q "man tallyroom" || fail "the usage does not name the manual"
echo "arguments passed (${#cases[@]} command lines in two folders)"
