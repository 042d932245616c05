#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file names its licence in its first line (its second, after a #! line): the C++
# sources, the build files, the scripts, the completion and the man pages' sources.
#
# Usage: licence_test.sh SOURCE_DIR
set -euo pipefail

cd "$1"
status=0
while IFS= read -r -d '' file; do
  line=1
  [[ $(head -c 2 "$file") == '#!' ]] && line=2
  if [[ $(sed -n "${line}p" "$file") != *"SPDX-License-Identifier: GPL-3.0-or-later" ]]; then
    echo "no licence line: $file"
    status=1
  fi
done < <(find . \( -path './build*' -o -path './.git' -o -path './fuzz/corpus' \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name CMakeLists.txt -o -name '*.cmake.in' \
  -o -path ./.ci/run -o -name '*.bash-completion' -o -name '*.1.in' -o -name '*.h2m' \) -print0)
exit $status
