#!/usr/bin/env bash
# Cross-builds the Windows programs into build-windows/ with Debian's MinGW-w64 compilers
# (cmake/mingw-w64-posix.cmake) and packs them (cmake/WindowsPackages.cmake) into
# build-windows/packages: tallyroom-2.4-win64.zip and the installer tallyroom-2.4-win64.exe.
# minizip and libdeflate are built from Debian's own source packages, fetched into the build
# folder through an apt configuration of its own there: the machine's package sources are
# neither read nor changed. Further arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-windows

bash scripts/install-deps.sh test g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 nsis

sources=$build/debian-sources
if ! compgen -G "$sources/minizip-*/unzip.c" >/dev/null ||
    ! compgen -G "$sources/libdeflate-*/lib/deflate_compress.c" >/dev/null; then
  apt_dir=$PWD/$build/apt
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/sources.list.d/debian-sources.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  apt-get "${apt_options[@]}" update >/dev/null
  rm -rf "$sources"
  mkdir -p "$sources"
  (cd "$sources" && apt-get "${apt_options[@]}" source minizip libdeflate >/dev/null)
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-posix.cmake -DTALLYROOM_WERROR=ON \
  "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
# Each package strips its own copy of the programs: with the time of the last commit in the
# programs' headers, every copy is the same file, in every build of the same sources.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log" >&2; exit 1; }
echo "build-windows: $(cd "$build/packages" && echo tallyroom-*-win64.zip tallyroom-*-win64.exe)"
