#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the document core on generated map lists and prints every figure with its target:
# the Google Benchmark run for 1,000, 10,000 and 100,000 maps, then, on the same 100,000-map
# file, load + index against `wc -l`, save against `cat`, each single-map operation against
# `grep -c -F '<WXFE_LevelDetails'`, the map check of a generated install of 10,000 maps
# against well under a second, the peak memory of a process holding the document, the whole
# `rostrel-cli list` process against `wc -l`, the commands that save against `cat` + `sync`
# and `show` against `wc -l`, the whole `rostrel-cli check` process against `wc -l` and its
# time per map at 10,000 and 1,000,000 maps, and, when the main window is built, opening the
# file in it under the offscreen platform, working its list (delete, undo, add, find), the
# peak memory of the window holding the file, and the map check from the window on it.
#
# Usage: scripts/bench.sh [BUILD_DIR]   (default: build-bench; a Release build is made there)
# ROSTREL_BENCH_REPETITIONS sets how often each benchmark repeats (default 5). The figures
# compared are the best repetition of each benchmark and the best of seven runs of each
# command, so that the other work of the machine weighs as little as it can on both sides.
set -euo pipefail
export LC_ALL=C  # a dot in the clock's decimals

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
work=$build/bench-files
repetitions=${ROSTREL_BENCH_REPETITIONS:-5}
maps=100000
file=$work/maps-$maps.xml

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROSTREL_BUILD_BENCH=ON \
  -DROSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
mkdir -p "$work"
for n in 1000 10000 $maps; do
  [ -f "$work/maps-$n.xml" ] || "$build/bench/rostrel-mapgen" "$n" "$work/maps-$n.xml"
done

# Best wall time of a command over seven runs, in milliseconds. The clock is bash's own, so
# that starting a clock program does not count.
best_ms() {
  local best="" start end
  for _ in 1 2 3 4 5 6 7; do
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    best=$(awk -v a="$best" -v s="$start" -v e="$end" \
      'BEGIN { t = (e - s) * 1000; if (a == "" || t < a) printf "%.2f", t; else print a }')
  done
  echo "$best"
}
copy_file() { cat "$1" >"$2"; }
# The save makes its file durable before it replaces the old one: the same for the copy.
copy_file_durably() { cat "$1" >"$2" && sync "$2"; }

echo "== Google Benchmark ($repetitions repetitions)"
csv=$work/bench.csv
"$build/bench/rostrel-bench" --workdir="$work" --benchmark_repetitions="$repetitions" \
  --benchmark_display_aggregates_only=true --benchmark_out="$csv" --benchmark_out_format=csv \
  --benchmark_format=console | grep -v -E '_(mean|stddev|cv)\b'

# Best repetition of a benchmark, in milliseconds: best OP SIZE
best() {
  awk -F, -v name="\"BM_$1/$2/" '
    index($1, name) == 1 && $1 ~ /_time"$/ {
      t = $3; u = $5; gsub(/"/, "", u)
      f = (u == "ns") ? 1e-6 : (u == "us") ? 1e-3 : (u == "ms") ? 1 : 1000
      if (min == "" || t * f < min) min = t * f }
    END { printf "%.3f", min }' "$csv"
}

cat "$file" >/dev/null  # into the page cache, as the benchmark's own runs have it
size=$(stat -c %s "$file")
wc_ms=$(best_ms wc -l "$file")
cat_ms=$(best_ms copy_file "$file" "$work/copy.xml")
cat_sync_ms=$(best_ms copy_file_durably "$file" "$work/copy.xml")
grep_ms=$(best_ms grep -c -F '<WXFE_LevelDetails' "$file")

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "missed" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo
echo "== On $file ($maps maps, $size bytes)"
printf '%-28s %10s ms\n' "wc -l" "$wc_ms" "cat FILE > COPY" "$cat_ms" \
  "cat FILE > COPY; sync COPY" "$cat_sync_ms" "grep -c -F" "$grep_ms"
load=$(best LoadAndIndex $maps)
r=$(ratio "$load" "$wc_ms")
printf '%-28s %10s ms  %6sx wc -l   (target 3x: %s)\n' "load + index" "$load" "$r" "$(verdict "$r" 3)"
save=$(best Save $maps)
r=$(ratio "$save" "$cat_ms")
printf '%-28s %10s ms  %6sx cat     (target 2x: %s; %sx cat with sync)\n' "save" "$save" "$r" \
  "$(verdict "$r" 2)" "$(ratio "$save" "$cat_sync_ms")"
for op in ReadRecord WriteRecord AddMap DeleteMap; do
  t=$(best $op $maps)
  r=$(ratio "$t" "$grep_ms")
  printf '%-28s %10s ms  %6sx grep    (target 2x: %s)\n' "$op" "$t" "$r" "$(verdict "$r" 2)"
done

t=$(best DeleteTenth $maps)
printf '%-28s %10s ms  10,000 of %s maps in one step (target well under 1 s, 500 ms: %s)\n' \
  "delete every tenth map" "$t" "$maps" "$(verdict "$t" 500)"
t=$(best UndoDeleteTenth $maps)
printf '%-28s %10s ms  (target 500 ms: %s)\n' "undo of that delete" "$t" "$(verdict "$t" 500)"
printf '%-28s %10s ms  the 1,000 of 10,000 maps one after another; %s ms in one step\n' \
  "delete one by one" "$(best DeleteTenthOneByOne 10000)" "$(best DeleteTenth 10000)"
t=$(best ListMapRecords $maps)
printf '%-28s %10s ms  every record of %s maps in one walk (target well under 1 s, 500 ms: %s)\n' \
  "read every record" "$t" "$maps" "$(verdict "$t" 500)"
printf '%-28s %10s ms  the 10,000 maps record by record; %s ms in one walk\n' \
  "read record by record" "$(best ReadEveryRecord 10000)" "$(best ListMapRecords 10000)"

check=$(best CheckMaps 10000)
printf '%-28s %10s ms  10,000 maps, folders listed (target well under 1 s, 500 ms: %s)\n' \
  "check maps" "$check" "$(verdict "$check" 500)"
printf '%-28s %10s ms  100,000 maps, folders listed\n' "check maps" "$(best CheckMaps $maps)"

echo
echo "== Time per map at 1,000 / 10,000 / 100,000 maps (target: flat, that is linear cost;"
echo "   met when the time per map at 100,000 is at most 1.5x that at 1,000)"
for op in Load Index LoadAndIndex ReadRecord WriteRecord AddMap DeleteMap Save CheckMaps; do
  a=$(best $op 1000) b=$(best $op 10000) c=$(best $op $maps)
  awk -v op="$op" -v a="$a" -v b="$b" -v c="$c" 'BEGIN {
    pa = a * 1e6 / 1000; pb = b * 1e6 / 10000; pc = c * 1e6 / 100000
    printf "%-28s %8.1f %8.1f %8.1f ns   %5.2fx  %s\n", op, pa, pb, pc, pc / pa,
      (pc <= 1.5 * pa) ? "met" : "missed" }'
done

echo
echo "== Peak memory of a process holding the loaded document"
held=$("$build/bench/rostrel-holddoc" "$file")
peak_kib=$(awk '$1 == "peak_kib" { print $2 }' <<<"$held")
base_kib=$(awk '$1 == "peak_before_kib" { print $2 }' <<<"$held")
r=$(ratio "$((peak_kib * 1024))" "$size")
printf '%-28s %10s KiB  %6sx file  (target 2.5x: %s; %s KiB before loading)\n' \
  "peak resident" "$peak_kib" "$r" "$(verdict "$r" 2.5)" "$base_kib"

echo
echo "== The whole process: rostrel-cli list, start to end, against wc -l (best of 7 each)"
cli_install=$work/cli-install
rm -rf "$cli_install"
cp -r "$root/sample/Skarrow" "$cli_install"
cp "$file" "$cli_install/data/tweak/scripts.xml"
cli=$build/src/cli/rostrel-cli
cat "$cli_install/data/tweak/scripts.xml" >/dev/null
list_wc_ms=$(best_ms wc -l "$cli_install/data/tweak/scripts.xml")
list_ms=$(best_ms "$cli" list "$cli_install/Skarrow.exe")
start_ms=$(best_ms "$cli" --version)
sample_ms=$(best_ms "$cli" list "$root/sample/Skarrow/Skarrow.exe")
r=$(ratio "$list_ms" "$list_wc_ms")
met=$(verdict "$r" 2)
# A miss names where the time went: the program's start alone, and opening a small install.
[ "$met" = met ] || met="missed: the program's start (--version) takes $start_ms ms and listing \
the 5-map sample $sample_ms ms of the $list_ms ms; the rest is reading, cutting and listing the file"
printf '%-28s %10s ms\n' "wc -l" "$list_wc_ms"
printf '%-28s %10s ms  %6sx wc -l   (target 2x: %s)\n' "rostrel-cli list" "$list_ms" "$r" "$met"
printf '%-28s %10s ms  the program'"'"'s start; %s ms listing the 5-map sample\n' \
  "rostrel-cli --version" "$start_ms" "$sample_ms"

echo
echo "== The whole process: rostrel-cli commands on the same install, best of 7 each, against"
echo "   the same run's cat FILE > COPY; sync COPY (saves) and wc -l (reads)"
# Wall time of one run of a command in milliseconds, and its peak resident memory in KiB.
timed_run() {
  local start end peak
  start=$EPOCHREALTIME
  peak=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" -v p="$peak" 'BEGIN { printf "%.2f %s\n", (e - s) * 1000, p }'
}
# Best wall time and highest peak of seven runs; before each run, prepare (untimed) is run.
# @RUN@ in an argument becomes a value of its own in each run, so that each saves a change.
best_saving_run() {
  local prepare=$1 runs="" args a
  shift
  for i in 1 2 3 4 5 6 7; do
    "$prepare" "$i"
    args=()
    for a in "$@"; do args+=("${a//@RUN@/$i-$RANDOM}"); done
    runs+=$(timed_run "${args[@]}")$'\n'
  done
  awk 'NF == 2 { if (best == "" || $1 < best) best = $1; if ($2 > peak) peak = $2 }
       END { printf "%s %s\n", best, peak }' <<<"$runs"
}
nothing_first() { :; }
# The first save writes the original's copy: the one before is moved away, untimed.
without_original() { mv "$cli_install/data/tweak/scripts.xml.orig" "$work/orig-moved-$1.xml"; }
exe=$cli_install/Skarrow.exe
"$cli" set "$exe" Map000005 Frontend_Name=warm >/dev/null  # .orig and .bak in place
cat_sync_ms=$(best_ms copy_file_durably "$cli_install/data/tweak/scripts.xml" "$work/copy.xml")
show_wc_ms=$(best_ms wc -l "$cli_install/data/tweak/scripts.xml")
peak_worst=0
report_save() {
  local name=$1 target=$2 best peak r
  read -r best peak
  r=$(ratio "$best" "$cat_sync_ms")
  printf '%-28s %10s ms  %6sx cat+sync  (target %sx: %s)  peak %s KiB\n' "$name" "$best" "$r" \
    "$target" "$(verdict "$r" "$target")" "$peak"
  [ "$peak" -le "$peak_worst" ] || peak_worst=$peak
}
printf '%-28s %10s ms\n' "cat FILE > COPY; sync COPY" "$cat_sync_ms"
report_save "set, .orig present" 1.5 \
  < <(best_saving_run nothing_first "$cli" set "$exe" Map000005 'Frontend_Name=@RUN@')
report_save "set, first save (.orig)" 2.5 \
  < <(best_saving_run without_original "$cli" set "$exe" Map000005 'Frontend_Name=@RUN@')
rm -f "$work"/orig-moved-*.xml
add_and_delete() {
  local op=$1 best="" peak=0 line
  for i in 1 2 3 4 5 6 7; do
    line=$(timed_run "$cli" add "$exe" BenchAdded)
    [ "$op" = add ] && { best=$(min_of "$best" "${line% *}"); peak=$(max_of "$peak" "${line#* }"); }
    line=$(timed_run "$cli" delete "$exe" BenchAdded)
    [ "$op" = delete ] && { best=$(min_of "$best" "${line% *}"); peak=$(max_of "$peak" "${line#* }"); }
  done
  echo "$best $peak"
}
min_of() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
max_of() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > a) ? b : a }'; }
report_save "add" 1.5 < <(add_and_delete add)
report_save "delete" 1.5 < <(add_and_delete delete)
r=$(ratio "$((peak_worst * 1024))" "$size")
printf '%-28s %10s KiB  %6sx file  (target 1.3x: %s)\n' "peak of set, add, delete" \
  "$peak_worst" "$r" "$(verdict "$r" 1.3)"
show_ms=$(best_ms "$cli" show "$exe" Map050000)
r=$(ratio "$show_ms" "$show_wc_ms")
printf '%-28s %10s ms  %6sx wc -l     (target 2.5x: %s)\n' "show" "$show_ms" "$r" "$(verdict "$r" 2.5)"

# A map pack of ten maps, each with its map file and image, installed into the same list and
# taken out again, against a save of the list (a set with .orig present) in the same run.
pack=$work/bench-pack
rm -rf "$pack"
mkdir -p "$pack/data/tweak" "$pack/data/maps" "$pack/data/frontend/levels"
{
  printf "<xomArchive>\n  <xomObjects>\n    <XDataBank id='id-0'>\n"
  for i in 0 1 2 3 4 5 6 7 8 9; do printf "      <ContainerResources href='BenchPack%s'/>\n" "$i"; done
  printf "    </XDataBank>\n"
  for i in 0 1 2 3 4 5 6 7 8 9; do
    printf "    <XContainerResourceDetails id='BenchPack%s'>\n      <Value href='BenchPack%s-0'/>\n" "$i" "$i"
    printf "    </XContainerResourceDetails>\n    <WXFE_LevelDetails id='BenchPack%s-0'>\n" "$i"
    printf "      <Frontend_Image>BenchPack%s.tga</Frontend_Image>\n" "$i"
    printf "      <Level_FileName>BenchPack%s</Level_FileName>\n    </WXFE_LevelDetails>\n" "$i"
    head -c 65536 /dev/urandom >"$pack/data/maps/BenchPack$i.xan"
    head -c 16384 /dev/urandom >"$pack/data/frontend/levels/BenchPack$i.tga"
  done
  printf "  </xomObjects>\n</xomArchive>\n"
} >"$pack/data/tweak/scripts.xml"
save_ms=$(best_saving_run nothing_first "$cli" set "$exe" Map000005 'Frontend_Name=@RUN@' | cut -d' ' -f1)
install_ms="" uninstall_ms=""
for i in 1 2 3 4 5 6 7; do
  line=$(timed_run "$cli" install "$exe" "$pack")
  install_ms=$(min_of "$install_ms" "${line% *}")
  line=$(timed_run "$cli" uninstall "$exe" bench-pack)
  uninstall_ms=$(min_of "$uninstall_ms" "${line% *}")
done
"$cli" packs "$exe" | grep -q . && echo "  (the pack was not taken out: the figures are not of a clean install)"
printf '%-28s %10s ms\n' "save of the list (set)" "$save_ms"
r=$(ratio "$install_ms" "$save_ms")
printf '%-28s %10s ms  %6sx save      (target 2x: %s)\n' "install, pack of 10 maps" \
  "$install_ms" "$r" "$(verdict "$r" 2)"
r=$(ratio "$uninstall_ms" "$save_ms")
printf '%-28s %10s ms  %6sx save      (target 2x: %s)\n' "uninstall of it" "$uninstall_ms" "$r" \
  "$(verdict "$r" 2)"

echo
echo "== --dry-run: the map list's diff, the whole process, against diff -u of the file and the"
echo "   one the command saves (best of 7 each); patch must make the saved file of the diff"
dry_install=$work/dry-install
rm -rf "$dry_install"
cp -r "$cli_install" "$dry_install"
dry_list=$dry_install/data/tweak/scripts.xml
# The file the command saves, made by the command itself on a copy of the install.
saved_by() {
  rm -rf "$work/dry-saved"
  cp -r "$dry_install" "$work/dry-saved"
  "$cli" "$1" "$work/dry-saved/Skarrow.exe" "${@:2}" >/dev/null
  mv "$work/dry-saved/data/tweak/scripts.xml" "$work/dry-new.xml"
  rm -rf "$work/dry-saved"
}
diff_u() { diff -u "$1" "$2" || [ $? -eq 1 ]; }
report_dry() {
  local name=$1 target=$2 diff_ms dry_ms r met
  shift 2
  saved_by "$@"
  cat "$dry_list" "$work/dry-new.xml" >/dev/null
  diff_ms=$(best_ms diff_u "$dry_list" "$work/dry-new.xml")
  dry_ms=$(best_ms "$cli" "$1" --dry-run "$dry_install/Skarrow.exe" "${@:2}")
  "$cli" "$1" --dry-run "$dry_install/Skarrow.exe" "${@:2}" >"$work/dry.diff"
  r=$(ratio "$dry_ms" "$diff_ms")
  met=$(verdict "$r" "$target")
  patch -s -o "$work/dry-patched.xml" "$dry_list" "$work/dry.diff" &&
    cmp -s "$work/dry-patched.xml" "$work/dry-new.xml" || met="missed: patch does not make the saved file"
  printf '%-28s %10s ms  %6sx diff -u (%s ms; target %sx: %s)\n' "$name" "$dry_ms" "$r" \
    "$diff_ms" "$target" "$met"
  rm -f "$work/dry-new.xml" "$work/dry-patched.xml" "$work/dry.diff"
}
spread=()
for ((i = 500; i < maps; i += 1000)); do spread+=("$(printf 'Map%06d' "$i")"); done
report_dry "set --dry-run" 1 set Map050000 Frontend_Name=dry
report_dry "move --dry-run, last to 1" 1 move "$(printf 'Map%06d' $((maps - 1)))" --to 1
report_dry "delete --dry-run, ${#spread[@]} maps" 1.5 delete "${spread[@]}"

echo
echo "== The whole process: rostrel-cli check, start to end, against wc -l (best of 7 each)"
# The same list in an install without any map, image, script or databank file, so that every
# map has five problems to print.
# Its exit status says what it found (1 errors, 3 warnings only); 2 and beyond are failures.
without_files() {
  local folder
  for folder in maps frontend/levels scripts databanks; do
    rm -rf "${1:?}/data/$folder"
    mkdir -p "$1/data/$folder"
  done
}
bare_install=$work/bare-install
rm -rf "$bare_install"
cp -r "$cli_install" "$bare_install"
without_files "$bare_install"
run_check() {
  local status=0
  "$cli" check "$@" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 1 ] || [ "$status" -eq 3 ]
}
check_ms=$(best_ms run_check "$bare_install/Skarrow.exe")
json_ms=$(best_ms run_check "$bare_install/Skarrow.exe" --json)
r=$(ratio "$check_ms" "$list_wc_ms")
printf '%-28s %10s ms  %6sx wc -l   (target 15x: %s)\n' "rostrel-cli check" "$check_ms" "$r" \
  "$(verdict "$r" 15)"
printf '%-28s %10s ms  %6sx wc -l   (no target)\n' "rostrel-cli check --json" "$json_ms" \
  "$(ratio "$json_ms" "$list_wc_ms")"
# Time per map of the whole check process at 10,000 and 1,000,000 maps. The 1,000,000-map list
# is 850 MB and a check of it takes a minute or more on a busy machine, so it is made and
# checked only when ROSTREL_BENCH_CHECK_MILLION=1; the file is kept in the work folder.
per_map_us() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", t * 1000 / n }'; }
check_install() {
  rm -rf "$2"
  cp -r "$root/sample/Skarrow" "$2"
  cp "$1" "$2/data/tweak/scripts.xml"
  without_files "$2"
}
check_install "$work/maps-10000.xml" "$work/check-10000"
small_ms=$(best_ms run_check "$work/check-10000/Skarrow.exe")
small_us=$(per_map_us "$small_ms" 10000)
printf '%-28s %10s us a map  (%s ms for 10,000 maps)\n' "rostrel-cli check" "$small_us" "$small_ms"
if [ "${ROSTREL_BENCH_CHECK_MILLION:-0}" = 1 ]; then
  million=$work/maps-1000000.xml
  [ -f "$million" ] || "$build/bench/rostrel-mapgen" 1000000 "$million"
  check_install "$million" "$work/check-1000000"
  rm -f "$million"  # the install holds the only copy the check needs
  best=""
  for _ in 1 2 3; do
    start=$EPOCHREALTIME
    run_check "$work/check-1000000/Skarrow.exe" >/dev/null
    end=$EPOCHREALTIME
    best=$(awk -v a="$best" -v s="$start" -v e="$end" \
      'BEGIN { t = (e - s) * 1000; if (a == "" || t < a) printf "%.2f", t; else print a }')
  done
  large_us=$(per_map_us "$best" 1000000)
  r=$(ratio "$large_us" "$small_us")
  printf '%-28s %10s us a map  (%s ms for 1,000,000 maps, best of 3): %6sx that at 10,000 \
(target 1.3x: %s)\n' "rostrel-cli check" "$large_us" "$best" "$r" "$(verdict "$r" 1.3)"
  rm -rf "$work/check-1000000"
else
  echo "1,000,000 maps: skipped (ROSTREL_BENCH_CHECK_MILLION=1 makes and checks them)"
fi

echo
echo "== File > Open in the main window (offscreen)"
if [ -x "$build/src/ui/rostrel" ] && [ -f "$build/bench/librostrel_uiprobe.so" ]; then
  install=$work/install
  rm -rf "$install"
  cp -r "$root/sample/Skarrow" "$install"
  # The program remembers the last folder: it writes into a settings folder of its own here.
  export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
  open_in_window() {
    LD_PRELOAD="$build/bench/librostrel_uiprobe.so" "$build/src/ui/rostrel" "$install/Skarrow.exe" 2>/dev/null
  }
  small=$(open_in_window | awk '$1 == "shown_ms" { print $2 }')
  cp "$file" "$install/data/tweak/scripts.xml"
  # The best of three starts, as for the commands above.
  shown=$(for _ in 1 2 3; do open_in_window; done)
  ms=$(awk '$1 == "shown_ms" && (best == "" || $2 < best) { best = $2 } END { print best }' <<<"$shown")
  listed=$(awk '$1 == "listed_maps" { print $2; exit }' <<<"$shown")
  met=$(verdict "$ms" 500)
  [ "$listed" = "$maps" ] || met="missed: $listed maps listed"
  printf '%-28s %10s ms  start to painted window with %s maps listed (target 500 ms: %s)\n' \
    "open $maps maps" "$ms" "$listed" "$met"
  printf '%-28s %10s ms  the same with the 5-map sample\n' "open sample" "$small"

  # The commands on the list, in its middle, each from its key to a list laid out and
  # painted again; the best of three runs.
  worked=$(for _ in 1 2 3; do ROSTREL_PROBE_COMMANDS=1 open_in_window; done)
  found=$(awk '$1 == "found_row" { print $2; exit }' <<<"$worked")
  for op in delete undo add find; do
    t=$(awk -v k="${op}_ms" '$1 == k && (best == "" || $2 < best) { best = $2 } END { print best }' <<<"$worked")
    met=$(verdict "$t" 50)
    [ -n "$t" ] || { t="-"; met="missed: not measured"; }
    [ "$op" != find ] || [ "$found" = "$((maps - 1))" ] || met="missed: found row $found"
    printf '%-28s %10s ms  repainted and settled (target 50 ms: %s)\n' "$op in the window" "$t" "$met"
  done
  window_kib=$(awk '$1 == "peak_kib" && (best == "" || $2 < best) { best = $2 } END { print best }' <<<"$worked")
  r=$(ratio "$window_kib" "$peak_kib")
  printf '%-28s %10s KiB  %6sx rostrel-holddoc  (target 1.5x: %s)\n' "window peak resident" \
    "$window_kib" "$r" "$(verdict "$r" 1.5)"

  # Options > Check maps (F7) on the same list in an install without any map, image, script or
  # databank file, so that every map has five problems and shares three of them (its image
  # and two scripts) with the others; the check on a worker thread: the time from the key to
  # the first rows painted, the longest time the event loop was kept from running until then,
  # and the peak memory of the process during the check against the memory it held before F7;
  # the best of three runs.
  check_install=$work/check-install
  rm -rf "$check_install"
  cp -r "$install" "$check_install"
  for folder in maps frontend/levels scripts databanks; do
    rm -rf "${check_install:?}/data/$folder"
    mkdir -p "$check_install/data/$folder"
  done
  check_in_window() {
    ROSTREL_PROBE_CHECK=1 LD_PRELOAD="$build/bench/librostrel_uiprobe.so" "$build/src/ui/rostrel" \
      "$check_install/Skarrow.exe" 2>/dev/null
  }
  checked=$(for _ in 1 2 3; do check_in_window; done)
  best_of() { awk -v k="$1" '$1 == k && (best == "" || $2 < best) { best = $2 } END { print best }' <<<"$checked"; }
  rows=$(awk '$1 == "check_rows" { print $2; exit }' <<<"$checked")
  t=$(best_of check_first_rows_ms)
  met=$(verdict "$t" 2000)
  [ -n "$t" ] || { t="-"; met="missed: no rows shown"; }
  printf '%-28s %10s ms  F7 to the first of %s rows painted (target 2 s: %s)\n' \
    "check: first rows" "$t" "$rows" "$met"
  t=$(best_of check_blocked_ms)
  printf '%-28s %10s ms  longest the event loop waited until then (target 100 ms: %s)\n' \
    "check: loop blocked" "$t" "$(verdict "$t" 100)"
  r=$(awk '$1 == "check_peak_kib" { p = $2 } $1 == "check_before_kib" { b = $2 }
    p != "" && b != "" { x = p / b; if (best == "" || x < best) best = x; p = b = "" }
    END { printf "%.2f", best }' <<<"$checked")
  printf '%-28s %10s x   peak during the check against the memory before F7 (target 1.5x: %s)\n' \
    "check: peak memory" "$r" "$(verdict "$r" 1.5)"
  [ "$(awk '$1 == "check_peak_restarted" { print $2; exit }' <<<"$checked")" = 1 ] ||
    echo "  (the peak could not be restarted at F7: it counts the opening too)"
  # Then the window worked: the first shared cause opened, a sort by each column (on a worker
  # thread), the longest wait of the event loop meanwhile, and closing the window.
  for k in expand sort0 sort1 sort2 work_blocked close; do
    printf '%-28s %10s ms\n' "check window: $k" "$(best_of "check_${k}_ms")"
  done
else
  echo "skipped: the rostrel program (main window) is not built in this tree yet"
fi
