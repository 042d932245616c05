// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace rostrel {

// The breaks of the map list's text: LF, CR, and the pair CR LF, which counts once.
struct BreakCount {
  std::size_t lf = 0;
  std::size_t cr = 0;
  std::size_t crlf = 0;
  std::size_t Breaks() const { return lf + cr - crlf; }
};
BreakCount CountBreaks(std::string_view text);

inline bool IsBreak(char c) {
  return c == '\r' || c == '\n';
}
// The first CR or LF at or after from, or text.size() when there is none.
std::size_t FindBreak(std::string_view text, std::size_t from);
// The start of the line that holds at: just after the last break before it, or 0.
std::size_t LineStartBefore(std::string_view text, std::size_t at);
// Just after the break that starts at at (a CR LF pair taken whole).
std::size_t AfterBreak(std::string_view text, std::size_t at);
// The index just after the first break at or after from, or text.size() when there is none.
std::size_t EndOfBreakFrom(std::string_view text, std::size_t from);

// Appends the lines of text to lines; a break at the end of text ends its last line.
void SplitLines(std::string_view text, std::vector<std::string_view>& lines);

// The first place of needle in text at or after from, or npos.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from);

}  // namespace rostrel
