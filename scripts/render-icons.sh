#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's icon (packaging/icons/org.quorin.Rostrel.svg) into the PNG sizes of
# the hicolor theme kept beside it. Run it after changing the SVG and commit the PNGs; the build
# installs them as they are, so that it needs no SVG renderer.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail

icons=$(cd "$(dirname "$0")/../packaging/icons" && pwd)
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$icons/org.quorin.Rostrel.svg" \
    -o "$icons/hicolor/${size}x${size}/apps/org.quorin.Rostrel.png"
done
