#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Rostrel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)"
# The Debian package built, installed, run and removed again.
bash scripts/package-check.sh build
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target
# for a bounded time.
bash scripts/ci-proof.sh
