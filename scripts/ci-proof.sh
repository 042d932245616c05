#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What CI runs to prove the core under faults and bad input: the whole test suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a bounded time.
# Runs as root or not, without questions, once scripts/setup-deps.sh has installed clang.
#
# Usage: scripts/ci-proof.sh   (ROSTREL_FUZZ_SECONDS sets each target's time; default 30)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/sanitize.sh" "$root/build-asan"
"$root/scripts/fuzz.sh" "${ROSTREL_FUZZ_SECONDS:-30}" "$root/build-fuzz"
