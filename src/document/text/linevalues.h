// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rostrel {

inline bool Contains(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

// True when text holds nothing but blanks and tabs.
inline bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The characters between the line's first quote (single or double) and the next quote of
// the same kind; empty when the line has no such pair.
std::string_view QuotedValue(std::string_view line);
// The map index's line that lists the map of name, the name as the file holds it, between the
// quotes it allows: single ones, as the file's own lines have them, unless it holds one.
std::string ReferenceLine(std::string_view name);
// The value of the attribute of the first element that opens with marker on the line
// ("<Value" and "href" in <Value type='x' href='y'/> give y), in either quote; none when the
// element lacks it.
std::optional<std::string_view> AttributeValue(std::string_view line, std::string_view marker,
                                               std::string_view attribute);
// The id attribute's value of the element whose opening tag starts at at ("<" there); none for
// another tag or an element without one.
std::optional<std::string_view> IdOfElementAt(std::string_view line, std::size_t at);
// Hands the id of each element that opens on the line to onId, in order.
template <typename OnId>
void VisitIdsOn(std::string_view line, OnId&& onId) {
  for (std::size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1))
    if (const std::optional<std::string_view> id = IdOfElementAt(line, at)) onId(*id);
}
// What a line with marker names: the value of the marker's naming attribute (href or id),
// else the line's first quoted value.
std::string_view NamedValue(std::string_view line, std::string_view marker);
// The href value of a reference or value line, else its first quoted value.
std::string_view HrefValue(std::string_view line);
// True when the line holds marker and names exactly name (letter case included).
bool LineMatchesName(std::string_view line, std::string_view marker, std::string_view name);
// The opening tag of the first element that opens with marker on a line.
struct OpeningTag {
  std::size_t start = std::string_view::npos;  // where marker stands; npos when it does not
  std::size_t end = std::string_view::npos;    // just after its ">"; npos when the line lacks it
  bool selfClosing = false;                    // <X id='a'/>

  bool Ends() const { return end != std::string_view::npos; }
};
OpeningTag FindOpeningTag(std::string_view line, std::string_view marker);
// The index just after the ">" that ends the tag opening at start, or npos when the line
// does not end it; quoted attribute values may hold ">".
std::size_t TagEnd(std::string_view line, std::size_t start);
// True when the tag that ends at tagEnd (as TagEnd gives it, never npos) closes its element
// itself: <X id='a'/>.
inline bool ClosesItself(std::string_view line, std::size_t tagEnd) {
  return line[tagEnd - 2] == '/';
}

}  // namespace rostrel
