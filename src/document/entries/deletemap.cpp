#include "document/entries/deletemap.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "document/entries/mapentry.h"
#include "document/entries/maprecord.h"
#include "document/mapformat.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

// Inclusive line range of one piece of the entry, and whether other markup shares its first
// or last line.
struct Piece {
  std::size_t first;
  std::size_t last;
  bool sharesFirst;
  bool sharesLast;
};

Piece BlockPiece(const MapList& maps, std::size_t header, std::size_t footer,
                 const BlockMarkers& block) {
  const std::string first = maps.LiveLine(header);
  const std::string last = maps.LiveLine(footer);
  const std::size_t end = BlockEnd(last, header == footer, block);
  return {header, footer, !IsBlankText(std::string_view(first).substr(0, first.find(block.header))),
          !IsBlankText(std::string_view(last).substr(end))};
}

// The reference line less its reference element, or nothing when the element is alone on it.
std::optional<std::string> LineLessReference(const MapList& maps, std::size_t index,
                                             std::string_view name) {
  const std::string_view line = maps.Line(index);
  if (maps.LiveLine(index).size() != line.size())
    throw Error(Failure::ReferenceSharesComment, {QuotedBytesValue(name)});
  const std::string rest = std::string(line.substr(0, line.find(kReference))) +
                           std::string(line.substr(ReferenceEnd(line)));
  if (IsBlankText(rest)) return std::nullopt;
  return rest;
}

bool Covers(const std::vector<Piece>& pieces, std::size_t line, const Piece& self) {
  return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& other) {
    return &other != &self && other.first <= line && line <= other.last;
  });
}

}  // namespace

void DeleteMapEntry(MapList& maps, std::string_view name) {
  const std::size_t reference = FindReferenceLine(maps, name);
  const MapEntryLocation at = LocateMapEntry(maps, name);
  const std::optional<std::string> referenceRest = LineLessReference(maps, reference, name);
  std::vector<Piece> pieces = {BlockPiece(maps, at.containerHeader, at.containerFooter, kContainer),
                               BlockPiece(maps, at.recordHeader, at.recordFooter, kRecord)};
  if (!referenceRest) pieces.push_back({reference, reference, false, false});
  // A block's first or last line may hold markup of another entry only where the other
  // piece of this entry is that markup.
  for (const Piece& piece : pieces)
    if ((piece.sharesFirst && !Covers(pieces, piece.first, piece)) ||
        (piece.sharesLast && !Covers(pieces, piece.last, piece)))
      throw Error(Failure::EntrySharesLine,
                  {QuotedBytesValue(name),
                   NumberValue((piece.sharesFirst ? piece.first : piece.last) + 1)});
  // Ranges that overlap in an oddly laid out file are merged, then removed from the last to
  // the first so earlier indexes stay valid.
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& a, const Piece& b) { return a.first < b.first; });
  std::vector<LineEdit> edits;
  for (const Piece& piece : pieces) {
    if (!edits.empty() && piece.first <= edits.back().first + edits.back().count)
      edits.back().count = std::max(edits.back().count, piece.last + 1 - edits.back().first);
    else
      edits.push_back({piece.first, piece.last + 1 - piece.first, {}});
  }
  for (const LineEdit& edit : edits)
    // What is removed must hold whole comments, so no text around it changes meaning.
    if (maps.InCommentAt(edit.first) != maps.InCommentAfterLine(edit.first + edit.count - 1))
      throw Error(Failure::EntryOpensComment, {QuotedBytesValue(name)});
  if (referenceRest) {
    const bool removed = std::any_of(edits.begin(), edits.end(), [&](const LineEdit& edit) {
      return edit.first <= reference && reference < edit.first + edit.count;
    });
    if (!removed) edits.push_back({reference, 1, {*referenceRest}});
  }
  std::sort(edits.begin(), edits.end(),
            [](const LineEdit& a, const LineEdit& b) { return a.first > b.first; });
  ApplyLineEdits(maps, edits);
}

}  // namespace rostrel
