#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two Debian packages of Rostrel (CPack), rostrel-cli and rostrel, with Debian's
# build flags (dpkg-buildflags: hardening with fortify, stack protector, relro and bindnow, on
# top of the compiler's PIE), and prints their paths, rostrel-cli's first. Installs what is
# missing first, as the other scripts do.
#
# Usage: scripts/package.sh [BUILD_DIR]   (default: build-package, a Release build without the
# tests; a folder given is configured with the same flags, which rebuilds what they change)
# Then: sudo apt-get install ./build-package/package/rostrel-cli_*.deb ./build-package/package/rostrel_*.deb
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package}")
bash "$root/scripts/setup-deps.sh"
cd "$root"
flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor's flags (_FORTIFY_SOURCE) go with the compiler's.
cxxflags="$(flag CPPFLAGS) $(flag CXXFLAGS)"
ldflags=$(flag LDFLAGS)
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROSTREL_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
fi
cmake --build "$build"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
for package in rostrel-cli rostrel; do ls "$build"/package/"$package"_*.deb; done
