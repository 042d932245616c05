#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source under src/ compiles for Windows, so that no change breaks the Windows
# build unseen: each file goes through MinGW-w64's compiler with -fsyntax-only, against the Qt,
# libarchive and xxHash headers this system has. Nothing is linked and nothing is run.
#
# Debian's Qt headers are those of its Linux build, but Qt tells the systems apart by the
# compiler's own macros (_WIN32), not by its build, so they read as Windows headers here. The
# libraries' headers are reached through a folder that holds only them, so that no Linux system
# header stands in for one MinGW lacks.
#
# The sources are found, not listed: every .cpp, with the Windows platform files in place of the
# POSIX and Linux ones (named *_posix.cpp and *_linux.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
  echo "windows-syntax-check: $compiler is missing (scripts/setup-deps.sh installs it)" >&2
  exit 1
fi

qt=$(pkg-config --variable=includedir Qt6Core)
libraries=$(mktemp -d)
trap 'rm -rf "$libraries"' EXIT
for header in archive.h archive_entry.h xxhash.h xxh3.h; do
  ln -s "/usr/include/$header" "$libraries/$header"
done

flags=(
  -fsyntax-only -std=c++20 -Wall -Wextra -Werror
  -Isrc -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets"
  -isystem "$libraries"
  -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_NO_DEBUG
  -DROSTREL_VERSION='"0"' -DROSTREL_SHARED_FILES_FROM_BIN='"."'
)

find src -name '*.cpp' ! -name '*_posix.cpp' ! -name '*_linux.cpp' -print0 | sort -z |
  xargs -0 -P "$(nproc)" -n 1 "$compiler" "${flags[@]}"
