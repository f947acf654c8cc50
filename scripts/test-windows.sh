#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs their tests under wine, in a
# wine prefix inside the build folder (never the user's own), without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh "$@"
# The archivers' tests of the Linux build run the Windows helpers too (windows_archivers), and
# the Linux program and its sample season are the other half of windows_e2e.
cmake -S . -B build -DTALLYROOM_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" --target test_tools kvseason

# Wine makes the user's profile folders (Temp among them) from HOME: a run without one, as CI's
# may be, gets a home in the build tree.
if [ -z "${HOME:-}" ]; then
  export HOME=$PWD/build-windows/home
  mkdir -p "$HOME"
fi
# Wine keeps Windows names in the files' names by the locale's character set: without a UTF-8
# locale (an empty environment has none) a name with an é cannot be made.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then export LC_ALL=C.UTF-8; fi
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# One wine server for every test program: starting one for each costs a second or more. The
# prefix is made (or brought up to date) and wine's own services started before the tests, so
# that none of those outlives a test holding its output open.
mkdir -p "$WINEPREFIX"
wineserver -p || true  # one left running by an earlier run is used as it is
trap 'wineserver -k' EXIT
wineboot </dev/null >/dev/null 2>&1
# One fault of wine's is known: with many programs starting at once, wine now and then starts
# one that ends at once, in a hundredth of a second, with no output at all (seen once in a
# clean run on 15 cores; not brought back by 550 starts of test programs under one wine
# server, up to 250 at once). A test that fails so, and only so, is run once more; any other failure,
# and a second failure, fail the stage.
junit=build-windows/Testing/windows-tests.xml
if ! ctest --test-dir build-windows --output-on-failure -j"$(nproc)" --output-junit "$PWD/$junit"; then
  again=$(python3 - "$junit" <<'EOF'
import re, sys, xml.etree.ElementTree as tree
cases = tree.parse(sys.argv[1]).getroot().iter("testcase")
failed = [c for c in cases if c.get("status") == "fail"]
def wines_quick_silence(case):
    output = "".join(case.find("system-out").itertext()) if case.find("system-out") is not None else ""
    return float(case.get("time", "1")) < 0.5 and output.strip() == ""
others = [c.get("name") for c in failed if not wines_quick_silence(c)]
if others or not failed:
    sys.exit("test-windows: failed, not by wine's start without output: %s" % " ".join(others))
print("|".join(re.sub(r"([.^$*+?()\[\]|\\])", r"\\\1", c.get("name")) for c in failed))
EOF
  ) || exit 1
  echo "test-windows: wine started a test that ended at once with no output; once more: $again"
  ctest --test-dir build-windows --output-on-failure -R "^($again)\$"
fi

# The Windows backend against the project's clang-tidy checks, with the MinGW-w64 headers (the
# compiler's own intrinsics give way to clang's).
gcc_dir=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)
tidy_args=(-p build-windows --quiet --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
for dir in "$gcc_dir/include/c++" "$gcc_dir/include/c++/x86_64-w64-mingw32" /usr/x86_64-w64-mingw32/include; do
  tidy_args+=("--extra-arg=-isystem$dir")
done
mapfile -t windows_sources < <(git ls-files 'src/platform/windows/*.cpp' 'tests/platform/windows/*.cpp' \
  'tools/common/tool_system_windows.cpp')
printf '%s\n' "${windows_sources[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy "${tidy_args[@]}" 2>/dev/null
echo "test-windows: the tests under wine passed and clang-tidy is clean (${#windows_sources[@]} files)"
