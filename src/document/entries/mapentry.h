// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/mapformat.h"
#include "document/maplist.h"

namespace rostrel {

// The grammar of a map's entry: its reference line in the map index, its container block and
// its level record, each piece found by the value that names it. Every unit that reads an
// entry's bounds takes them from here.

// A reference element on a line of the map index: where it stands on the line and the map it
// lists, by its href or else its first quoted value.
struct ListedReference {
  std::size_t start = 0;
  std::size_t end = 0;  // after its "/>" or its closing tag, else after its opening tag
  std::string_view name;
  bool closes = false;  // the element closes on its line
};
// The first reference on the line's markup from from on that belongs to the map index: a
// reference on the index's closing line still does when it comes before the closing tag.
std::optional<ListedReference> ListedReferenceOn(std::string_view line, std::size_t from = 0);
// Every map the line's markup lists, in order.
std::vector<std::string_view> NamesListedOn(std::string_view line);
// The map the reference listed on the line at index lists, its opening tag read on over the
// lines after when it goes on there: a name of the map index, for what reads the index alone.
std::string NameOfReference(const MapList& maps, std::size_t index, const ListedReference& listed);
// Hands each map name of the map index to onName in file order, with the index of its
// reference line; throws when the index or its closing line is missing, after handing on the
// names found before. A missing closing line's failure names the marker; whoever knows the
// file adds its path.
void VisitMapIndex(const MapList& maps,
                   const std::function<void(std::size_t, std::string_view)>& onName);
// The same with each reference as it stands on its line.
void VisitIndexReferences(
    const MapList& maps,
    const std::function<void(std::size_t, const ListedReference&)>& onReference);
// One reference of a map in the map index: its line and where it stands there.
struct ReferenceAt {
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  bool closes = false;
};
// Every reference of the map index that lists name, in file order; none when it is not
// listed. Throws when the map index or its closing line is missing.
std::vector<ReferenceAt> FindReferences(const MapList& maps, std::string_view name);

// The id a block's header on the line gives its block, when the header stands there.
std::optional<std::string_view> HeaderId(std::string_view line, const format::BlockMarkers& block);
// The details id a container's value line names, when the line is one: the id of the record.
std::optional<std::string_view> DetailsIdOn(std::string_view line);
// Whether the block whose header is on the line ends there: its header closes itself or the
// line holds its footer too.
bool ClosesOnHeaderLine(std::string_view line, const format::BlockMarkers& block);
// Whether the line holds the block's closing line.
bool IsClosingLine(std::string_view line, const format::BlockMarkers& block);
// Whether the line ends the search for a block's closing line: it holds another block's
// header, a reference, or the end of the map index or of the objects.
bool BoundsBlock(std::string_view line);
// Where the block's text ends on its last line (both of its text outside comments): after
// the header's "/>" of a block on one line, else after its footer.
std::size_t BlockEnd(std::string_view lastLine, bool oneLine, const format::BlockMarkers& block);
// Whether a record header that closes on its line (its text outside comments) holds fields
// on that line, which Rostrel cannot read.
bool HoldsFieldsOnHeaderLine(std::string_view line);

// The first line of the block from header to footer whose markup reaches beyond the block's
// own elements: markup before its header or after its footer, a tag that closes an element the
// block did not open or a "<" inside a tag, an element it opens and never closes, a
// declaration; none when every element of the block opens and closes inside it. For a block
// that goes into another map list as it stands, whose lines must not end or open another's.
std::optional<std::size_t> LineBeyondBlock(const MapList& maps, std::size_t header,
                                           std::size_t footer, const format::BlockMarkers& block);

// The closing line of the block whose header is at header: the header itself when it closes
// on its line, else the first later line with its footer. Throws when another block's header
// or the end of the objects comes first, so a block never runs on into the next map's.
std::size_t FindBlockFooter(const MapList& maps, std::size_t header,
                            const format::BlockMarkers& block, std::string_view name);

// Where a map's container block stands, inclusive, and the details id its first value line
// names: the id of the map's record.
struct ContainerLocation {
  std::size_t header = 0;
  std::size_t footer = 0;
  std::string detailsId;
};
// Finds the map's container block and its details id; throws when the block is missing,
// never closes or has no value line.
ContainerLocation LocateContainer(const MapList& maps, std::string_view name);

// Where a map's entry stands: its container block and its level record, both inclusive. A
// block whose header closes itself is that one line.
struct MapEntryLocation {
  std::size_t containerHeader = 0;
  std::size_t containerFooter = 0;
  std::string detailsId;
  std::size_t recordHeader = 0;
  std::size_t recordFooter = 0;

  bool OneLineRecord() const { return recordHeader == recordFooter; }
};
// Finds the map's container block, the details id its first value line names, and the record
// of that id; throws when a piece is missing or never closes.
MapEntryLocation LocateMapEntry(const MapList& maps, std::string_view name);
// The line MapList::FindEntryLine finds for a block's marker and its id, or its failure.
using EntryLineFinder = std::function<std::size_t(std::string_view marker, std::string_view name)>;
// The same, with the blocks' header lines found by findLine.
MapEntryLocation LocateMapEntry(const MapList& maps, std::string_view name,
                                const EntryLineFinder& findLine);

// The blocks of every entry as one walk of the lines finds them: the first header line of each
// container and record id, as FindEntryLine finds them one by one, and, when asked for, the
// lines of the value lines naming each details id. For work on many entries at once, while the
// lines stay as they are.
class EntryIndex {
 public:
  enum Contents { Headers, HeadersAndValues };
  EntryIndex(const MapList& maps, Contents contents);
  // The header line of the block marker opens for name, or FindEntryLine's failure.
  std::size_t FindLine(std::string_view marker, std::string_view name) const;
  EntryLineFinder Finder() const;
  // The value lines naming detailsId, in file order.
  const std::vector<std::size_t>& ValueLines(std::string_view detailsId) const;

 private:
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
  };
  template <typename Value>
  using ById = std::unordered_map<std::string_view, Value, IdHash, std::equal_to<>>;

  // The id as a view that lasts as long as the index: of the line itself, unless the line
  // shares its text with a comment or a CDATA section, whose views the next line takes.
  std::string_view Kept(std::string_view id, const LiveViews& line);

  ById<std::size_t> containers_;
  ById<std::size_t> records_;
  ById<std::vector<std::size_t>> values_;
  std::deque<std::string> copies_;
};

// Another listed map whose container block names the record of name's entry at, if any: the
// record is that map's as much as name's.
std::optional<std::string> OtherMapOfRecord(const MapList& maps, std::string_view name,
                                            const MapEntryLocation& at);
// The same with the value lines found in entries.
std::optional<std::string> OtherMapOfRecord(const MapList& maps, std::string_view name,
                                            const MapEntryLocation& at, const EntryIndex& entries);

}  // namespace rostrel
