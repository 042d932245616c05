#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both Debian packages of the build, checked by lintian as a distribution checks them, pedantic
# tags included: any error or warning fails. Informational tags are printed; the ones that do
# not fit this program are overridden in the package with their reasons.
#
# Usage: lintian_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v lintian >/dev/null || { echo "lintian is missing: run scripts/setup-deps.sh"; exit 1; }
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; exit 1; }
lintian --pedantic --display-info --fail-on error,warning "$work"/*.deb
