// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/entries/fields.h"
#include "document/entries/mapentry.h"
#include "document/maplist.h"

namespace rostrel {

// A field's text is read from the last line of the record where the field's element opens.
// The line is written again only when it is exact: the element alone on it, opening and
// closing around plain text (or closing itself). Any other form is shown as it stands and a
// change to it refused.
MapRecord ReadMapRecord(const MapList& maps, std::string_view name);
// Hands each map the map index lists to onMap in file order with its record as ReadMapRecord
// reads it, or null where that read fails, until onMap returns false. Every block's header is
// found in one walk of the lines, so the cost is that of reading the list once. Throws as the
// map index's walk does.
void VisitMapRecords(
    const MapList& maps,
    const std::function<bool(std::string_view name, const MapRecord* record)>& onMap);

// One line of a record on which a field's element opens.
struct FieldLineRead {
  std::size_t line = 0;
  std::string raw;     // the text the field shows
  bool exact = false;  // the element alone on its line, around plain text
  std::string indentation;
  std::string trailing;
};
// The fields whose elements open on the line, by their place in the record.
using FieldSet = std::bitset<kFieldCount>;
FieldSet FieldsOpeningOn(std::string_view line);
inline bool Holds(const FieldSet& fields, Field field) {
  return fields[std::size_t(field)];
}
// What a line holds of the field whose element opens at start in its markup, as views of its
// text: a scan that has found where the element opens reads it with no copy.
struct FieldLineView {
  std::string_view raw;
  bool exact = false;
  std::string_view indentation;
  std::string_view trailing;
};
FieldLineView ViewFieldLine(const LiveViews& line, bool whole, Field field, std::size_t start);
// What the line at index holds of the field; nothing when the field's element does not open
// in its markup. The field's text comes from the line's text outside comments, CDATA sections
// as they stand; whole says that no comment shares the line.
std::optional<FieldLineRead> ReadFieldLine(std::size_t index, const LiveViews& line, bool whole,
                                           Field field);

// Throws, naming the field and the map, when a field's text cannot stand on one line as the
// element's text: it holds "<" or a line break.
void RequireWritableRecord(const MapRecord& record, std::string_view name);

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
std::string FieldLine(Field field, std::string_view text);

}  // namespace rostrel
