#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#
# Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]   (defaults: 30 seconds each, build-fuzz)
# Each target starts from its kept inputs in fuzz/corpus/TARGET (every one of them runs first,
# so a kept crash fails at once) plus the sample's map list; what it learns stays in
# BUILD_DIR/corpus. A crash, hang, leak or sanitizer report stops the script with the input
# saved under BUILD_DIR/artifacts: fix it, then keep the input in fuzz/corpus/TARGET.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${2:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROSTREL_BUILD_FUZZ=ON -DROSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets

dict_of() {
  case $1 in
    langfile) echo "$root/fuzz/dict/langfile.dict" ;;
    *) echo "$root/fuzz/dict/maplist.dict" ;;
  esac
}

status=0
# The targets are listed once, in fuzz/CMakeLists.txt; the build writes the list out.
while read -r target; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  cp "$root/sample/Skarrow/data/tweak/scripts.xml" "$corpus/sample-scripts.xml"
  echo "== $target: $seconds s"
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$(dict_of $target)" -artifact_prefix="$artifacts" \
    "$corpus" "$root/fuzz/corpus/$target" 2>"$build/$target.log" </dev/null; then
    tail -n 40 "$build/$target.log"
    echo "FAILED: $target; the input is in $artifacts"
    status=1
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$build/$target.log" || true
  fi
done <"$build/fuzz/targets.txt"
exit $status
