#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "document/common.h"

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

// Where a map's entry stands: its container block and its level record, both inclusive.
struct MapRecordLocation {
  std::size_t containerHeader = 0;
  std::size_t containerFooter = 0;
  std::string detailsId;
  std::size_t recordHeader = 0;
  std::size_t recordFooter = 0;
};

MapRecordLocation LocateMapRecord(const MapList& maps, std::string_view name);
MapRecord ReadMapRecord(const MapList& maps, std::string_view name);
// Replaces the record's body with the twelve field lines. Returns false, changing nothing,
// when the body already holds exactly those lines.
bool WriteMapRecord(MapList& maps, std::string_view name, const MapRecord& record);
// The map file name a record holds, as the game reads it: references resolved.
std::string MapFileName(const MapRecord& record);
// "      <Tag>text</Tag>"
std::string FieldLine(std::size_t field, std::string_view text);

}  // namespace rostrel
