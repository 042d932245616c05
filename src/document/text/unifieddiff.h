// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace rostrel {

// The unified diff of before against after as `diff -u` prints it, so that `patch` makes after
// of a copy of before: lines end at LF, each hunk holds three lines of context, and a last line
// without a break is marked "\ No newline at end of file". Empty when the two are the same.
// Equal stretches are skipped as bytes, and each change ends where three lines agree again, the
// fewest lines away; a change longer than a few thousand lines leaves the rest to be matched
// line by line (on the lines that occur once in each, then within the stretches between). So
// the few edits of a large file cost about one pass over it, and the diff is always one patch
// applies, the shortest where the changes lie apart.
std::string UnifiedDiff(std::string_view before, std::string_view after,
                        std::string_view beforeLabel, std::string_view afterLabel);

}  // namespace rostrel
