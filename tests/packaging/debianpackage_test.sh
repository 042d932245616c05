#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages CPack makes of the build, read back with dpkg-deb: rostrel-cli and
# rostrel, the dependencies computed from the programs (the command-line program's on QtCore
# alone), every installed file under /usr in its package, and man pages that man can read
# compressed.
#
# Usage: debianpackage_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; exit 1; }

status=0
fail() { echo "FAILED: $*"; status=1; }

# The one package file of each name.
declare -A deb
for package in rostrel-cli rostrel; do
  files=("$work/${package}"_*.deb)
  if [ ${#files[@]} -ne 1 ] || [ ! -f "${files[0]}" ]; then
    echo "no single ${package}_*.deb made"
    exit 1
  fi
  deb[$package]=${files[0]}
  [ "$(dpkg-deb -f "${files[0]}" Package)" = "$package" ] || fail "${files[0]} is not named $package"
done

# Whether the package's Depends has an item that matches the pattern (a glob).
depends_on() {
  local item
  IFS=',' read -r -a items <<<"$(dpkg-deb -f "${deb[$1]}" Depends)"
  # shellcheck disable=SC2053 # a glob on purpose
  for item in "${items[@]}"; do [[ ${item# } == $2 ]] && return 0; done
  return 1
}
# Computed by dpkg-shlibdeps from what the programs link, with the versions they need.
for library in libc6 libstdc++6 libqt6core6; do
  for package in rostrel-cli rostrel; do
    depends_on $package "$library (>= *)" || fail "$package's Depends lacks $library with its version"
  done
done
for graphical in libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
  depends_on rostrel "$graphical*" || fail "rostrel's Depends lacks $graphical"
  if depends_on rostrel-cli "$graphical*"; then fail "rostrel-cli depends on $graphical"; fi
done
if depends_on rostrel "rostrel-cli*"; then fail "the editor depends on rostrel-cli"; fi

for package in rostrel-cli rostrel; do
  dpkg-deb -c "${deb[$package]}" | awk '{ print $NF }' >"$work/$package.contents"
done
while read -r package path; do
  [ -z "$path" ] && continue
  grep -q -x -F "./usr/$path" "$work/$package.contents" || fail "$package lacks /usr/$path"
done <"$(dirname "$0")/installed-files.txt"
# No file in both: the two install side by side.
shared=$(comm -12 <(grep -v '/$' "$work/rostrel-cli.contents" | sort) \
  <(grep -v '/$' "$work/rostrel.contents" | sort))
[ -z "$shared" ] || fail "files in both packages: $shared"
if cat "$work"/*.contents | grep -E '^\./usr/share/man/' | grep -v -E '/$|\.gz$'; then
  fail "a man page is not compressed"
fi

mkdir "$work/root"
for package in rostrel-cli rostrel; do dpkg-deb -x "${deb[$package]}" "$work/root"; done
for page in rostrel rostrel-cli; do
  file=$work/root/usr/share/man/man1/$page.1.gz
  gzip -t "$file" || fail "$page.1.gz is no gzip file"
  # Rendered as man shows it, with every warning of the formatter.
  rendered=$(MANWIDTH=80 man --warnings -l "$file" 2>"$work/warnings") || fail "man cannot show $page"
  grep -q -F "$page" <<<"$rendered" || fail "$page's man page does not name it"
  if [ -s "$work/warnings" ]; then
    cat "$work/warnings"
    fail "$page's man page has formatting warnings"
  fi
  for section in "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "(REPORTING )?BUGS" COPYRIGHT \
    "SEE ALSO"; do
    grep -q -E -x "$section" <<<"$rendered" || fail "$page's man page has no $section"
  done
done
exit $status
