#!/usr/bin/env bash
# What CI runs to prove the Debian package on the machine itself: builds it, installs it with
# apt-get, runs the installed rostrel-cli on a copy of the sample install and the installed
# editor under the offscreen platform to its first painted window, and removes the package.
# It installs into the system, so it is meant for a machine of its own (CI); a rostrel package
# installed before is removed at the end.
#
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build, which the tests built: the
# check preloads its probe of the main window, bench/librostrel_uiprobe.so)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

deb=$(bash "$root/scripts/package.sh" "$build" | tail -n 1)
echo "== Installing $deb"
(cd "$(dirname "$deb")" && $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "./$(basename "$deb")" >/dev/null)
work=$(mktemp -d)
remove() {
  $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -qq rostrel >/dev/null
  rm -rf "$work"
}
trap remove EXIT

cp -r "$root/sample/Skarrow" "$work/Skarrow"
game=$work/Skarrow/Skarrow.exe
[ "$(command -v rostrel-cli)" = /usr/bin/rostrel-cli ] || { echo "rostrel-cli is not installed"; exit 1; }
echo "== The installed rostrel-cli"
listed=$(rostrel-cli list "$game")
echo "$listed"
[ "$listed" = "$("$build/src/cli/rostrel-cli" list "$game")" ] ||
  { echo "FAILED: the installed rostrel-cli lists other maps than the build's"; exit 1; }
rostrel-cli show "$game" CarpetCapers | grep -q -x 'Level_FileName=CarpetCapers' ||
  { echo "FAILED: rostrel-cli show"; exit 1; }

echo "== The installed editor, offscreen, to its first painted window"
mkdir -m 700 "$work/runtime"
shown=$(XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
  LD_PRELOAD="$build/bench/librostrel_uiprobe.so" /usr/bin/rostrel "$game")
echo "$shown"
maps=$(wc -l <<<"$listed")
grep -q -x "listed_maps $maps" <<<"$shown" ||
  { echo "FAILED: the installed editor did not show the install's $maps maps"; exit 1; }

echo "== Removing the package"
trap - EXIT
remove
if [ -e /usr/bin/rostrel ] || [ -e /usr/bin/rostrel-cli ]; then
  echo "FAILED: the programs stay after the package is removed"
  exit 1
fi
echo "The package installs, runs and is removed."
