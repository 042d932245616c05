#pragma once

#include <string>
#include <string_view>

namespace rostrel {

// The unified diff of before against after as `diff -u` prints it, so that `patch` makes after
// of a copy of before: lines end at LF, each hunk holds three lines of context, and a last line
// without a break is marked "\ No newline at end of file". Empty when the two are the same.
// The common start and end of the texts are compared as bytes, and only the lines between them
// are matched line by line (on the lines that occur once in each, then within the stretches
// between), so a few edits of a large file cost about one pass over it.
std::string UnifiedDiff(std::string_view before, std::string_view after,
                        std::string_view beforeLabel, std::string_view afterLabel);

}  // namespace rostrel
