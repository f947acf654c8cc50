#!/usr/bin/env bash
# Installs the Debian packages that are missing. Runs as root, or through sudo when it is
# available. Waits for the package manager while another installer holds its lock.
# Usage: scripts/install-deps.sh run|test [PACKAGE...]
#   run   what building and running the program needs (scripts/run.sh)
#   test  that and what the tests, the lint, the fuzzing, the packages and the benchmarks need
#         (scripts/test.sh)
# and the further packages named, which a build adds for itself (scripts/build-windows.sh: the
# cross compiler and wine).
set -euo pipefail

# Building the program, its helpers and the sample-season builder.
run_packages=(
  cmake g++ make pkg-config
  libncurses-dev libminizip-dev zlib1g-dev libdeflate-dev libcups2-dev
)

# Everything else, one package a line.
test_packages=(
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  clang
  # The fuzzer runtime of the default clang.
  libclang-rt-dev
  clang-format
  clang-tidy
  # scripts/lint.sh lists the sources with git.
  git
  # The end-to-end runs, the archivers the program stands in for, the ZIP writers and readers.
  tmux
  zip
  unzip
  libarchive-tools
  7zip
  python3
  procps
  bc
  # The kill at every system call of the program.
  strace
  locales
  # A frozen clock for the Windows run and the Linux run that must give the same packet.
  faketime
  # The print tests' own print server.
  cups
  cups-client
  cups-bsd
  # The .deb (dpkg-shlibdeps, file), its check and the manual page's check.
  dpkg-dev
  file
  lintian
  groff-base
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "Usage: $0 run|test [PACKAGE...]" >&2; exit 64 ;;
esac
shift
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "Run as root or install sudo: missing ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

# The timeout covers the dpkg lock only; the package lists' lock is waited for here.
tries=0
until log=$("${apt_get[@]}" update -q 2>&1); do
  tries=$((tries + 1))
  case "$log" in
    *"Could not get lock"*) [ "$tries" -lt 60 ] && { sleep 10; continue; } ;;
  esac
  echo "$log" >&2
  exit 1
done
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
