#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Rostrel and starts it on a fresh copy of the sample install.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target rostrel
rm -rf run && mkdir -p run && cp -r sample/Skarrow run/
exec build/src/ui/rostrel "$PWD/run/Skarrow/Skarrow.exe"
