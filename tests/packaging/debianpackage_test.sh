#!/usr/bin/env bash
# The Debian package CPack makes of the build, read back with dpkg-deb: its name, the
# dependencies computed from the programs, every installed file under /usr, and man pages
# that man can read compressed.
#
# Usage: debianpackage_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/rostrel_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "no single rostrel_*.deb made"
  exit 1
fi
deb=${debs[0]}

status=0
fail() { echo "FAILED: $*"; status=1; }

[ "$(dpkg-deb -f "$deb" Package)" = rostrel ] || fail "the package is not named rostrel"
IFS=',' read -r -a depends <<<"$(dpkg-deb -f "$deb" Depends)"
# Whether a dependency matches the pattern (a glob).
depends_on() {
  local item
  # shellcheck disable=SC2053 # a glob on purpose
  for item in "${depends[@]}"; do [[ ${item# } == $1 ]] && return 0; done
  return 1
}
# Computed by dpkg-shlibdeps from what the programs link, with the versions they need.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  depends_on "$library (>= *)" || fail "Depends lacks $library with its version: ${depends[*]}"
done
depends_on qt6-qpa-plugins || fail "Depends lacks qt6-qpa-plugins, which shows the windows"

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
while read -r path; do
  [ -z "$path" ] && continue
  grep -q -x -F "./usr/$path" <<<"$contents" || fail "the package lacks /usr/$path"
done <"$(dirname "$0")/installed-files.txt"
if grep -E '^\./usr/share/man/' <<<"$contents" | grep -v -E '/$|\.gz$'; then
  fail "a man page is not compressed"
fi

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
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
done
exit $status
