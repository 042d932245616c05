#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release is told once: the newest entry of CHANGELOG names the project's version, the
# AppStream entry's newest release has its version, date and points, and both man pages are
# dated from it.
#
# Usage: releasenotes_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail

source=$1 build=$2 version=$3
status=0
fail() { echo "FAILED: $*"; status=1; }

changes=$(dpkg-parsechangelog -l "$source/CHANGELOG")
field() { sed -n "s/^$1: //p" <<<"$changes"; }
[ "$(field Version)" = "$version" ] || fail "CHANGELOG's newest entry is $(field Version), not $version"
day=$(date -u -d "$(field Date)" +%F)
month=$(LC_ALL=C date -u -d "$(field Date)" '+%B %Y')

metainfo=$source/packaging/org.quorin.Rostrel.metainfo.xml
release=$(grep -m 1 '<release ' "$metainfo")
[[ $release == *"version=\"$version\""* ]] || fail "the AppStream entry's newest release is not $version: $release"
[[ $release == *"date=\"$day\""* ]] || fail "the AppStream entry's newest release is not of $day: $release"
# Each point of the AppStream release stands in the changelog entry, its lines joined.
entry=$(sed -n '/^ \./,$p' <<<"$changes" | sed 's/^ *//; s/^\* //' | tr '\n' ' ' | tr -s ' ')
while read -r point; do
  [[ $entry == *"$point"* ]] || fail "CHANGELOG lacks the AppStream point: $point"
done < <(sed -n '/<release /,/<\/release>/s/^ *<\(li\|p\)>\(.*\)<\/\(li\|p\)>$/\2/p' "$metainfo")

for page in rostrel rostrel-cli; do
  footer=$(MANWIDTH=80 man -l "$build/packaging/$page.1.gz" 2>/dev/null | tail -n 1)
  [[ $footer == *"$month"* ]] || fail "$page's man page is not dated $month: $footer"
done
exit $status
