// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace rostrel {

// What the text at a place of the map list is: markup, or text that only looks like markup,
// inside a comment (<!-- ... -->) or inside a CDATA section (<![CDATA[ ... ]]>). Neither
// holds any part of the map list: a commented-out entry is no entry, and a field's CDATA
// text that spells a tag is still text.
enum class TextState : unsigned char { Markup, Comment, Cdata };

// The state after text, given the state it starts in.
TextState StateAfter(std::string_view text, TextState state);

// The byte a CDATA section's text is masked with in a line's markup view: part of no marker.
inline constexpr char kCdataMask = '.';

// A line as the scans read it, both views of one length.
struct LiveViews {
  // The text outside comments with every byte inside a CDATA section masked, so that no
  // marker is found there.
  std::string_view markup;
  // The text outside comments, CDATA sections as they stand: what a field shows.
  std::string_view text;
};
// Holds a line's views when they differ from the line.
struct LiveStorage {
  std::string markup;
  std::string text;
};
// The line's views, given the state it starts in; state becomes the next line's.
LiveViews LiveText(std::string_view line, TextState& state, LiveStorage& storage);

}  // namespace rostrel
