// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/linevalues.h"

#include <algorithm>

#include "document/mapformat.h"

namespace rostrel {

namespace {

bool IsQuote(char c) {
  return c == '\'' || c == '"';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at;
}

bool EndsName(char c) {
  return IsBlank(c) || c == '=' || c == '>' || c == '/';
}

}  // namespace

// The href value goes between single quotes unless the name holds one. For a'b the quote is
// double, so the line reads six spaces, the reference marker, then href="a'b"/>.
std::string ReferenceLine(std::string_view name) {
  const std::string_view quote = name.find('\'') == std::string_view::npos ? "'" : "\"";
  std::string line;
  for (std::string_view part :
       {std::string_view("      "), format::kReference, std::string_view(" href="), quote, name,
        quote, std::string_view("/>")})
    line += part;
  return line;
}

// A quote of one kind may hold the other: in <X a='b"c'/> the value is b"c, as the closing quote
// is searched for by the kind that opened it. With no quote, or an opening quote left unclosed,
// the value is empty.
std::string_view QuotedValue(std::string_view line) {
  // A loop of its own: find_first_of would search its set of two once a character.
  const auto quote =
      std::find_if(line.begin(), line.end(), [](char c) { return c == '\'' || c == '"'; });
  if (quote == line.end()) return {};
  const std::size_t open = std::size_t(quote - line.begin());
  const std::size_t close = line.find(line[open], open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

namespace {

// The value of the attribute among those that follow the element's name, which ends at at.
std::optional<std::string_view> AttributeAfter(std::string_view line, std::size_t at,
                                               std::string_view attribute) {
  // Attributes are name='value' pairs up to the end of the tag; anything else ends the walk.
  while (at < line.size()) {
    // Attributes stand apart from the element's name and from each other.
    const std::size_t nameStart = SkipBlanks(line, at);
    // A name right after the element's name shows that the marker matched only the start of a
    // longer name. With marker <Value, the line <ValueType='x' gives nothing. A '/' or '>' right
    // after the name also ends the walk here.
    if (nameStart == at) return std::nullopt;
    std::size_t nameEnd = nameStart;
    while (nameEnd < line.size() && !EndsName(line[nameEnd])) ++nameEnd;
    // Blanks followed by '=', '>' or '/' leave no attribute name, as in <X />.
    if (nameEnd == nameStart) return std::nullopt;
    const std::size_t equals = SkipBlanks(line, nameEnd);
    // Blanks may stand on either side of '=', as in a = 'b'.
    if (equals >= line.size() || line[equals] != '=') return std::nullopt;
    const std::size_t open = SkipBlanks(line, equals + 1);
    if (open >= line.size() || !IsQuote(line[open])) return std::nullopt;
    const std::size_t close = line.find(line[open], open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    if (line.substr(nameStart, nameEnd - nameStart) == attribute)
      return line.substr(open + 1, close - open - 1);
    // The walk goes on after the closing quote. The next pass then needs a blank there before
    // another name.
    at = close + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> AttributeValue(std::string_view line, std::string_view marker,
                                               std::string_view attribute) {
  // Only the first element that opens with marker counts; later ones on the line are never read.
  const std::size_t element = line.find(marker);
  if (element == std::string_view::npos) return std::nullopt;
  return AttributeAfter(line, element + marker.size(), attribute);
}

std::optional<std::string_view> IdOfElementAt(std::string_view line, std::size_t at) {
  // A closing tag, a comment's, a CDATA section's or a declaration's opening has no attributes.
  if (at + 1 >= line.size() || EndsName(line[at + 1]) || line[at + 1] == '!' || line[at + 1] == '?')
    return std::nullopt;
  std::size_t nameEnd = at + 1;
  while (nameEnd < line.size() && !EndsName(line[nameEnd])) ++nameEnd;
  return AttributeAfter(line, nameEnd, format::kId);
}

std::string_view NamedValue(std::string_view line, std::string_view marker) {
  // The line's first quoted value stands in when marker is absent or its element lacks the naming
  // attribute.
  return AttributeValue(line, marker, format::NamingAttribute(marker)).value_or(QuotedValue(line));
}

std::string_view HrefValue(std::string_view line) {
  // A reference element is tried before a value element; the first one with an href gives it.
  for (std::string_view marker : {format::kReference, format::kValue})
    if (const auto href = AttributeValue(line, marker, format::kHref)) return *href;
  return QuotedValue(line);
}

bool LineMatchesName(std::string_view line, std::string_view marker, std::string_view name) {
  // An empty name never matches, even a line whose value is empty.
  return !name.empty() && Contains(line, marker) && NamedValue(line, marker) == name;
}

// Quoted values are skipped whole, so a '>' inside them ends nothing. In <X a='>'/> the ends are
// the quotes at 5 and 7, and the tag ends at 10. An unclosed quote gives npos.
std::size_t TagEnd(std::string_view line, std::size_t start) {
  for (std::size_t at = start; at < line.size(); ++at) {
    if (IsQuote(line[at])) {
      at = line.find(line[at], at + 1);
      if (at == std::string_view::npos) return at;
    } else if (line[at] == '>') {
      return at + 1;
    }
  }
  return std::string_view::npos;
}

OpeningTag FindOpeningTag(std::string_view line, std::string_view marker) {
  OpeningTag tag;
  tag.start = line.find(marker);
  if (tag.start == std::string_view::npos) return tag;
  tag.end = TagEnd(line, tag.start);
  // Ends() comes first because ClosesItself reads two bytes before the end and needs a real one.
  tag.selfClosing = tag.Ends() && ClosesItself(line, tag.end);
  return tag;
}

}  // namespace rostrel
