#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh folder puts every file where the installed program and the
# desktop look for it, AppStream finds the entry's desktop file and icon, and the installed
# command-line program runs from there.
#
# Usage: installtree_test.sh BUILD_DIR
set -euo pipefail

build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
while read -r _ path; do
  [ -z "$path" ] && continue
  if [ ! -f "$prefix/$path" ]; then
    echo "missing from the install: $path"
    status=1
  fi
done <"$(dirname "$0")/installed-files.txt"
for program in rostrel rostrel-cli; do
  [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; status=1; }
done
"$prefix/bin/rostrel-cli" --version >/dev/null || { echo "the installed rostrel-cli fails"; status=1; }
# The AppStream entry as a software centre finds it: with its desktop entry and its icon.
appstreamcli validate-tree --no-net "$prefix" || status=1
exit $status
