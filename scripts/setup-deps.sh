#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every package needed to build, run and test Rostrel on Debian 12.
# Safe to run again: it installs only what is missing and says nothing when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n libgl-dev libxxhash-dev libarchive-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev
  acl
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix
  xvfb xauth imagemagick time
  desktop-file-utils appstream librsvg2-bin help2man man-db dpkg-dev bash-completion lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
# Another package manager at work holds its lock: wait for it rather than fail.
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
