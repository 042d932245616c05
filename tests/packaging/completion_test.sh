#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# rostrel-cli's bash completion, run as bash runs it on a Tab: commands, options, the game's
# executable, the install's map names, the installed packs' names and the field names that
# `show` prints.
#
# Usage: completion_test.sh COMPLETION_FILE ROSTREL_CLI SAMPLE_INSTALL
set -uo pipefail

completion=$1 cli=$2 sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$sample" "$work/Skarrow"
game=$work/Skarrow/Skarrow.exe

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || { echo "bash-completion is missing"; exit 1; }
# shellcheck source=/dev/null
source "$completion"

# The completions offered for the command line given, the last word being the one completed,
# one a line in sorted order.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _rostrel_cli 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

status=0
expect() {
  local what=$1 wanted=$2
  shift 2
  local got
  got=$(offered "$@")
  if [ "$got" != "$wanted" ]; then
    printf 'FAILED: %s\n  line: %s\n  wanted: %s\n  got:    %s\n' "$what" "$*" \
      "${wanted//$'\n'/ | }" "${got//$'\n'/ | }"
    status=1
  fi
}
lines() { printf '%s\n' "$@" | sort; }

expect "commands" "$(lines add check delete disable duplicate enable export install list move \
  packs profile profiles rename restore set show uninstall)" "$cli" ""
expect "the words of a command of a group" "$(lines delete save)" "$cli" profile ""
expect "options of a command of a group" "$(lines --help --json --version --wait)" \
  "$cli" profile save "$game" --
expect "nothing where a profile's name goes" "" "$cli" profile save "$game" ""
# Every command the program's help lists, and each with the options its own help lists: the
# completion holds no list of its own to go stale.
commands=$("$cli" --help | sed -n 's/^  \([a-z]*\) GAME.*/\1/p' | sort)
expect "the commands of the program's help" "$(printf '%s\nprofile\n' "$commands" | sort)" "$cli" ""
for command in $commands; do
  expect "the options of $command's help" "$("$cli" "$command" --help |
    grep -oE '^  (-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort)" "$cli" "$command" --
done
expect "a command by its start" "$(lines set show)" "$cli" s
expect "options of list" "$(lines --help --json --version --wait)" "$cli" list --
expect "options of restore" "$(lines --dry-run --help --replace-read-only --original --previous --version --wait)" \
  "$cli" restore "$game" --
expect "options of move" "$(lines --dry-run --help --replace-read-only --to --version --wait)" "$cli" move "$game" \
  Tin --
expect "options of set" "$(lines --dry-run --help --replace-read-only --map --version --wait)" "$cli" set --
expect "map names after --map" "$(lines "Café Chaos" CarpetCapers)" "$cli" set "$game" --map Ca
expect "map names to move" "Tin" "$cli" move "$game" Ti
expect "nothing after --to" "" "$cli" move "$game" Tin --to ""
expect "more map names to delete" "Wild Tin" "$cli" delete "$game" Tin W
expect "no map names where a new name goes, after the map" "" "$cli" rename "$game" Tin W
expect "the game's executable and the folders beside it" "$(lines "$work/Skarrow/Skarrow.exe" \
  "$work/Skarrow/data")" "$cli" show "$work/Skarrow/"
expect "map names of the install" "$(lines "Café Chaos" CarpetCapers)" "$cli" show "$game" Ca
expect "a map name with a blank" "Wild Tin" "$cli" --wait 5 delete "$game" W
expect "options of rename" "$(lines --dry-run --help --replace-read-only --json --version --wait)" \
  "$cli" rename "$game" --
expect "options of install" \
  "$(lines --dry-run --help --replace-read-only --json --keep-files --replace-files --version --wait)" \
  "$cli" install "$game" --
expect "maps to export, one after another" "$(lines "Café Chaos" CarpetCapers)" \
  "$cli" export "$game" Tin Ca
mkdir -p "$work/Reefs/data/maps" && echo reef >"$work/Reefs/data/maps/Reef.xan"
"$cli" install "$game" "$work/Reefs" >/dev/null || { echo "FAILED: the pack did not install"; status=1; }
expect "the installed packs' names" "Reefs" "$cli" uninstall "$game" R
expect "the installed packs' names to disable" "Reefs" "$cli" disable "$game" R
"$cli" uninstall "$game" Reefs >/dev/null
expect "no map names where a new name goes" "" "$cli" add "$game" W
expect "nothing after --wait" "" "$cli" --wait ""

fields=$("$cli" show "$game" CarpetCapers | sed 's/=.*/=/' | sort)
[ "$(echo "$fields" | wc -l)" -eq 12 ] || { echo "FAILED: show printed no twelve fields"; status=1; }
expect "the field names that show prints" "$fields" "$cli" set "$game" CarpetCapers ""
expect "a field by its start" "$(lines Level_FileName= Level_Number= Level_ScriptName= \
  Level_Type=)" "$cli" add "$game" "New Map" Lock=1 Level_
expect "fields at once after set --map" "$(lines Level_FileName= Level_Number= Level_ScriptName= \
  Level_Type=)" "$cli" set "$game" --map Tin --map CarpetCapers Level_
# A name that is no UTF-8 is offered in the escape list prints, which finds the map again,
# whether the word is typed so far in its escape or not at all.
LC_ALL=C sed -i "s/Wild Tin/Wild$(printf '\351')Tin/" "$work/Skarrow/data/tweak/scripts.xml"
expect "a name that is no UTF-8, escaped" 'Wild\yE9Tin' "$cli" show "$game" W
expect "a name typed up to its escape" 'Wild\yE9Tin' "$cli" set "$game" 'Wild\\y'
"$cli" delete "$game" "$(offered "$cli" delete "$game" W)" >/dev/null ||
  { echo "FAILED: the name offered finds no map"; status=1; }
[ "$("$cli" list "$game" | grep -c Wild)" -eq 0 ] ||
  { echo "FAILED: the name offered did not delete its map"; status=1; }
exit $status
