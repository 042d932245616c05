#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What CI runs to prove the Debian packages on the machine itself: builds them (in
# build-package, with Debian's build flags), installs rostrel-cli alone with apt-get and runs
# it on a copy of the sample install, checking that it needs none of the graphical libraries;
# then installs the editor beside it and runs it under the offscreen platform to its first
# painted window; then purges both and checks that none of their files is left. It installs
# into the system, so it is meant for a machine of its own (CI); a Rostrel installed before is
# purged at the end. apt-get waits for another package manager's lock rather than failing.
#
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build, which the tests built: the
# check preloads its probe of the main window, bench/librostrel_uiprobe.so, and compares the
# installed rostrel-cli with the build's)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt() { $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }
fail() { echo "FAILED: $*"; exit 1; }

debs=$(bash "$root/scripts/package.sh" | tail -n 2)
cli_deb=$(head -n 1 <<<"$debs")
editor_deb=$(tail -n 1 <<<"$debs")
work=$(mktemp -d)
purge() {
  apt purge -y -qq rostrel rostrel-cli >/dev/null
  rm -rf "$work"
}
trap purge EXIT

echo "== Installing $cli_deb alone"
apt install -y -qq "$cli_deb" >/dev/null
installed() { [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == *" installed" ]]; }
if installed rostrel; then fail "installing rostrel-cli brought the editor"; fi
# What installing rostrel-cli may bring, followed through every dependency.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances rostrel-cli | grep -v '^ ' | sort -u)
for graphical in libqt6gui6 libqt6widgets6 qt6-qpa-plugins libx11-6 libgl1; do
  if grep -q -x "$graphical" <<<"$closure"; then fail "rostrel-cli depends on $graphical"; fi
done
if ldd /usr/bin/rostrel-cli | grep -E 'libQt6(Gui|Widgets)'; then
  fail "the installed rostrel-cli links a graphical Qt library"
fi

cp -r "$root/sample/Skarrow" "$work/Skarrow"
game=$work/Skarrow/Skarrow.exe
[ "$(command -v rostrel-cli)" = /usr/bin/rostrel-cli ] || fail "rostrel-cli is not installed"
echo "== The installed rostrel-cli"
listed=$(rostrel-cli list "$game")
echo "$listed"
[ "$listed" = "$("$build/src/cli/rostrel-cli" list "$game")" ] ||
  fail "the installed rostrel-cli lists other maps than the build's"
rostrel-cli show "$game" CarpetCapers | grep -q -x 'Level_FileName=CarpetCapers' ||
  fail "rostrel-cli show"

echo "== Installing $editor_deb beside it"
apt install -y -qq "$editor_deb" >/dev/null
echo "== The installed editor, offscreen, to its first painted window"
mkdir -m 700 "$work/runtime"
shown=$(XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
  LD_PRELOAD="$build/bench/librostrel_uiprobe.so" /usr/bin/rostrel "$game")
echo "$shown"
maps=$(wc -l <<<"$listed")
grep -q -x "listed_maps $maps" <<<"$shown" ||
  fail "the installed editor did not show the install's $maps maps"

echo "== Purging both packages"
files=$(dpkg-query -L rostrel rostrel-cli | sort -u)
trap - EXIT
purge
for package in rostrel rostrel-cli; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ -z "$status" ] || [[ $status == *not-installed ]] || fail "$package stays: $status"
done
# Every file and every folder of their own is gone; the system's folders stay.
left=$(while read -r path; do
  if [ -e "$path" ] && { [ ! -d "$path" ] || [[ $path == *rostrel* ]]; }; then echo "$path"; fi
done <<<"$files")
[ -z "$left" ] || fail "left after the purge: $left"
echo "The packages install, run and are purged without a trace."
