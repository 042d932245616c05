#!/usr/bin/env bash
# Builds the Debian package of Rostrel (CPack) and prints its path. Installs what is missing
# first, as the other scripts do.
#
# Usage: scripts/package.sh [BUILD_DIR]   (default: build-package, a Release build without the
# tests; an existing build folder is used as it is configured)
# Then: sudo apt-get install ./build-package/package/rostrel_*.deb
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package}")
bash "$root/scripts/setup-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROSTREL_BUILD_TESTS=OFF \
    >/dev/null
fi
cmake --build "$build"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
ls "$build"/package/rostrel_*.deb
