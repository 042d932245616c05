#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/maplist.h"

namespace rostrel {

inline constexpr std::size_t kFieldCount = 12;
// The field that names the map file, and so the map's databank file.
inline constexpr std::size_t kMapFileField = 4;

// One field of a map's level record: its element name, searched as "<Name>".
struct MapField {
  std::string_view name;
  std::string_view openTag;
  std::string_view closeTag;
};
const std::array<MapField, kFieldCount>& MapFields();
// The field's index by element name, or kFieldCount when there is none of that name.
std::size_t FieldIndex(std::string_view name);

// The twelve field texts of a record, raw as they stand in the file, in field order.
using MapRecord = std::array<std::string, kFieldCount>;

// Where a map's entry stands: its container block and its level record, both inclusive. A
// block whose header closes itself is that one line.
struct MapRecordLocation {
  std::size_t containerHeader = 0;
  std::size_t containerFooter = 0;
  std::string detailsId;
  std::size_t recordHeader = 0;
  std::size_t recordFooter = 0;
};

// Whether the line ends the search for a block's closing line: it holds another block's
// header, a reference, or the end of the map index or of the objects.
bool BoundsBlock(std::string_view line);
// The closing line of the block whose header is at header: the header itself when it closes
// on its line, else the first later line with footer. Throws when another block's header or
// the end of the objects comes first, so a block never runs on into the next map's.
std::size_t FindBlockFooter(const MapList& maps, std::size_t header, std::string_view marker,
                            std::string_view footer, std::string_view name);
MapRecordLocation LocateMapRecord(const MapList& maps, std::string_view name);

// A field's text is read from the last line of the record where the field's element opens.
// The line is written again only when it is exact: the element alone on it, opening and
// closing around plain text (or closing itself). Any other form is shown as it stands and a
// change to it refused.
MapRecord ReadMapRecord(const MapList& maps, std::string_view name);

// One line of a record on which a field's element opens.
struct FieldLineRead {
  std::size_t line = 0;
  std::string raw;     // the text the field shows
  bool exact = false;  // the element alone on its line, around plain text
  std::string indentation;
  std::string trailing;
};
// The fields whose elements open on the line: ReadFieldLine finds each of them there.
std::bitset<kFieldCount> FieldsOpeningOn(std::string_view line);
// What the line at index, its text outside comments, holds of the field; nothing when the
// field's element does not open on it. whole says that no comment shares the line.
std::optional<FieldLineRead> ReadFieldLine(std::size_t index, std::string_view line, bool whole,
                                           const MapField& field);
// Whether a record header that closes on its line (its text outside comments) holds fields
// on that line, which Rostrel cannot read.
bool HoldsFieldsOnHeaderLine(std::string_view line);

// Lines first to first + count replaced by lines.
struct LineEdit {
  std::size_t first = 0;
  std::size_t count = 0;
  std::vector<std::string> lines;
};
// The edits that make the record hold record, from the last line to the first, changing only
// the fields whose text differs: a changed field on its line, its earlier lines removed, a
// missing one inserted before the footer. Throws, planning nothing, when a changed field
// cannot be written; empty when nothing changes.
std::vector<LineEdit> PlanRecordWrite(const MapList& maps, std::string_view name,
                                      const MapRecord& record);
void ApplyLineEdits(MapList& maps, const std::vector<LineEdit>& edits);
// Plans and applies; returns whether anything changed.
bool WriteMapRecord(MapList& maps, std::string_view name, const MapRecord& record);

// The map file name a record holds, as the game reads it: references resolved.
std::string MapFileName(const MapRecord& record);
// "      <Tag>text</Tag>"
std::string FieldLine(std::size_t field, std::string_view text);

}  // namespace rostrel
