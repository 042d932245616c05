// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/comments.h"

#include <cstring>

#include "document/mapformat.h"
#include "document/text/linebreaks.h"

namespace rostrel {

namespace {

// Where the text's state next changes: the marker at that place and the state after it.
struct Turn {
  std::size_t at = std::string_view::npos;
  std::string_view marker;
  TextState to = TextState::Markup;
};

// The first comment or CDATA section opening at or after from. A "!" is rare in a map list
// where "<" opens every line, so the search runs on it.
Turn FindOpening(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    const void* bang = std::memchr(text.data() + at, '!', text.size() - at);
    if (!bang) return {};
    at = std::size_t(static_cast<const char*>(bang) - text.data());
    if (at == from || text[at - 1] != '<') continue;
    for (const auto& [marker, to] : {std::pair{format::kCommentOpen, TextState::Comment},
                                     std::pair{format::kCdataOpen, TextState::Cdata}})
      if (text.substr(at - 1, marker.size()) == marker) return {at - 1, marker, to};
  }
  return {};
}

Turn NextTurn(std::string_view text, std::size_t from, TextState state) {
  if (state == TextState::Markup) return FindOpening(text, from);
  const std::string_view close =
      state == TextState::Comment ? format::kCommentClose : format::kCdataClose;
  return {FindText(text, close, from), close, TextState::Markup};
}

}  // namespace

TextState StateAfter(std::string_view text, TextState state) {
  for (std::size_t at = 0;;) {
    const Turn turn = NextTurn(text, at, state);
    if (turn.at == std::string_view::npos) return state;
    at = turn.at + turn.marker.size();
    state = turn.to;
  }
}

LiveViews LiveText(std::string_view line, TextState& state, LiveStorage& storage) {
  if (state == TextState::Markup && line.find("<!") == std::string_view::npos) return {line, line};
  storage.markup.clear();
  storage.text.clear();
  for (std::size_t at = 0; at <= line.size();) {
    const Turn turn = NextTurn(line, at, state);
    const std::size_t end = turn.at == std::string_view::npos ? line.size() : turn.at;
    const std::string_view piece = line.substr(at, end - at);
    if (state != TextState::Comment) {
      storage.text.append(piece);
      if (state == TextState::Cdata)
        storage.markup.append(piece.size(), kCdataMask);
      else
        storage.markup.append(piece);
    }
    if (turn.at == std::string_view::npos) break;
    // A comment's markers are comment, a CDATA section's stay as its bounds.
    if (state != TextState::Comment && turn.to != TextState::Comment) {
      storage.text.append(turn.marker);
      storage.markup.append(turn.marker);
    }
    state = turn.to;
    at = turn.at + turn.marker.size();
  }
  return {storage.markup, storage.text};
}

}  // namespace rostrel
