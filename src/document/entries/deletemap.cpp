// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/deletemap.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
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

// A line of the map index less the map's references on it, or nothing when they are all it
// holds.
struct ReferenceLine {
  std::size_t index;
  std::optional<std::string> rest;
};

std::vector<ReferenceLine> LinesLessReferences(const MapList& maps,
                                               const std::vector<ReferenceAt>& references,
                                               std::string_view name) {
  std::vector<ReferenceLine> lines;
  for (auto first = references.begin(); first != references.end();) {
    const std::string_view line = maps.Line(first->line);
    if (maps.LiveLine(first->line).size() != line.size())
      throw Error(Failure::ReferenceSharesComment, {QuotedBytesValue(name)});
    std::string rest;
    std::size_t kept = 0;
    auto reference = first;
    for (; reference != references.end() && reference->line == first->line; ++reference) {
      // Cutting out an element that closes on a later line would leave its closing tag.
      if (!reference->closes)
        throw Error(Failure::ReferenceUnclosed,
                    {QuotedBytesValue(name), NumberValue(first->line + 1)});
      rest.append(line.substr(kept, reference->start - kept));
      kept = reference->end;
    }
    rest.append(line.substr(kept));
    lines.push_back({first->line, IsBlankText(rest) ? std::nullopt : std::optional(rest)});
    first = reference;
  }
  return lines;
}

bool Covers(const std::vector<Piece>& pieces, std::size_t line, const Piece& self) {
  return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& other) {
    return &other != &self && other.first <= line && line <= other.last;
  });
}

// The edits that delete the map's entry, whose references in the map index are given, from the
// first line to the last; throws, changing nothing, when the entry cannot go.
// The entry's blocks are found through entries where given, else by searching the lines.
std::vector<LineEdit> PlanMapDelete(const MapList& maps, std::string_view name,
                                    const std::vector<ReferenceAt>& references,
                                    const EntryIndex* entries = nullptr) {
  if (references.empty())
    throw Error(Failure::EntryLineNotFound, {QuotedBytesValue(kReference), QuotedBytesValue(name)});
  const MapEntryLocation at =
      entries ? LocateMapEntry(maps, name, entries->Finder()) : LocateMapEntry(maps, name);
  if (const std::optional<std::string> other =
          entries ? OtherMapOfRecord(maps, name, at, *entries) : OtherMapOfRecord(maps, name, at))
    throw Error(Failure::RecordOfAnotherMap,
                {QuotedBytesValue(name), QuotedBytesValue(at.detailsId), QuotedBytesValue(*other)});
  const std::vector<ReferenceLine> referenceLines = LinesLessReferences(maps, references, name);
  std::vector<Piece> pieces = {BlockPiece(maps, at.containerHeader, at.containerFooter, kContainer),
                               BlockPiece(maps, at.recordHeader, at.recordFooter, kRecord)};
  for (const ReferenceLine& line : referenceLines)
    if (!line.rest) pieces.push_back({line.index, line.index, false, false});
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
    if (maps.StateAt(edit.first) != maps.StateAfterLine(edit.first + edit.count - 1))
      throw Error(Failure::EntryOpensComment, {QuotedBytesValue(name)});
  const std::size_t removals = edits.size();
  for (const ReferenceLine& line : referenceLines) {
    if (!line.rest) continue;
    const bool removed = std::any_of(
        edits.begin(), edits.begin() + std::ptrdiff_t(removals), [&](const LineEdit& edit) {
          return edit.first <= line.index && line.index < edit.first + edit.count;
        });
    if (!removed) edits.push_back({line.index, 1, {*line.rest}});
  }
  std::sort(edits.begin(), edits.end(),
            [](const LineEdit& a, const LineEdit& b) { return a.first < b.first; });
  return edits;
}

// The references in the map index of each of names, found in one walk of the index.
std::unordered_map<std::string_view, std::vector<ReferenceAt>> FindReferencesOfEach(
    const MapList& maps, const std::vector<std::string>& names) {
  std::unordered_map<std::string_view, std::vector<ReferenceAt>> found;
  for (const std::string& name : names) found[name];
  // The index's bounds are looked for as a delete of one map looks for them, so that a list
  // without them fails as that delete does.
  const std::size_t opening = maps.FindMarkedLine(kMapIndexHeader, 0);
  maps.FindMarkedLine(kMapIndexFooter, opening + 1);
  VisitIndexReferences(maps, [&](std::size_t index, const ListedReference& listed) {
    if (const auto wanted = found.find(listed.name); wanted != found.end())
      wanted->second.push_back({index, listed.start, listed.end, listed.closes});
  });
  return found;
}

}  // namespace

void DeleteMapEntry(MapList& maps, std::string_view name) {
  // Every reference of the name goes, so that none is left listing a map that is gone.
  maps.Replace(PlanMapDelete(maps, name, FindReferences(maps, name)));
}

void DeleteMapEntries(MapList& maps, const std::vector<std::string>& names) {
  if (names.empty()) return;
  // One map's lines are found quicker by themselves than by an index of every entry.
  if (names.size() == 1) return DeleteMapEntry(maps, names.front());
  const auto references = FindReferencesOfEach(maps, names);
  const EntryIndex entries(maps, EntryIndex::HeadersAndValues);
  // Each entry is planned on the list as it stands: its lines are the same after the others
  // go, as long as no two entries share a line.
  std::vector<LineEdit> edits;
  for (const std::string& name : names) {
    std::vector<LineEdit> planned = PlanMapDelete(maps, name, references.at(name), &entries);
    std::move(planned.begin(), planned.end(), std::back_inserter(edits));
  }
  std::sort(edits.begin(), edits.end(),
            [](const LineEdit& a, const LineEdit& b) { return a.first < b.first; });
  const auto overlaps = std::adjacent_find(
      edits.begin(), edits.end(),
      [](const LineEdit& a, const LineEdit& b) { return a.first + a.count > b.first; });
  if (overlaps == edits.end()) return maps.Replace(std::move(edits));
  // Entries that share a line (references of several on one line of the index) are deleted
  // one after another, each planned on what the one before left.
  for (const std::string& name : names) DeleteMapEntry(maps, name);
}

}  // namespace rostrel
