#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing, packaging and benchmarking
# need, and the further ones named as arguments. Runs as root, or through sudo when it is
# available. Waits for the package manager while another installer holds its lock.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libncurses-dev libminizip-dev zlib1g-dev libdeflate-dev libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # libclang-rt-dev follows the default clang: the fuzzer runtime of that version.
  clang libclang-rt-dev clang-format clang-tidy
  # The archivers the program stands in for and the ZIP writers and readers of the tests.
  tmux zip unzip libarchive-tools 7zip python3 procps bc locales
  # The kill at every system call of the program.
  strace
  cups cups-client cups-bsd
  # The .deb (dpkg-shlibdeps, file) and the manual page's check.
  dpkg-dev file groff-base
)
# What a build adds for itself (scripts/build-windows.sh: the cross compiler and wine).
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
