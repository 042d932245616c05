/*
 * Finds a map's entry in a map list and reads or rewrites the level record inside it.
 * LocateMapRecord finds the map's container block by its name, takes the details id from the
 * block's value line, and then finds the level record that carries that id. ReadMapRecord and
 * WriteMapRecord both start from that location. Fields are matched one per line by their open tag,
 * and a write replaces the record's whole body with one line per field, in kMapFields order.
 */
#include "document/maprecord.h"

#include "document/textbytes.h"

namespace rostrel {

namespace {

constexpr std::string_view kContainerHeader = "<XContainerResourceDetails";
constexpr std::string_view kContainerFooter = "</XContainerResourceDetails>";
constexpr std::string_view kValue = "<Value";
constexpr std::string_view kRecordHeader = "<WXFE_LevelDetails";
constexpr std::string_view kRecordFooter = "</WXFE_LevelDetails>";

// String literal concatenation builds each field's tags at compile time: ROSTREL_FIELD("Lock")
// gives "<Lock>" and "</Lock>".
#define ROSTREL_FIELD(name)           \
  MapField {                          \
    name, "<" name ">", "</" name ">" \
  }
// This order sets every field's index in a MapRecord, so kMapFileField (4) is "Level_FileName".
constexpr std::array<MapField, kFieldCount> kMapFields = {
    ROSTREL_FIELD("Frontend_Name"),  ROSTREL_FIELD("Frontend_Briefing"),
    ROSTREL_FIELD("Frontend_Image"), ROSTREL_FIELD("Level_ScriptName"),
    ROSTREL_FIELD("Level_FileName"), ROSTREL_FIELD("Objectives"),
    ROSTREL_FIELD("Level_Number"),   ROSTREL_FIELD("Level_Type"),
    ROSTREL_FIELD("Lock"),           ROSTREL_FIELD("Theme_Type"),
    ROSTREL_FIELD("Preview_Type"),   ROSTREL_FIELD("BonusTime"),
};
#undef ROSTREL_FIELD

// The first line from start on with marker, within the entry of the map name.
std::size_t FindInEntry(const MapList& maps, std::string_view marker, std::size_t start,
                        std::string_view name) {
  try {
    return maps.FindMarkedLine(marker, start);
  } catch (const Error&) {
    // Replaces the list's own failure with one that names both the missing marker and the map.
    throw Error(QStringLiteral("No line with \"%1\" follows the entry of the map \"%2\"")
                    .arg(TextFromBytes(marker), TextFromBytes(name)));
  }
}

}  // namespace

const std::array<MapField, kFieldCount>& MapFields() {
  return kMapFields;
}

std::size_t FieldIndex(std::string_view name) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (kMapFields[i].name == name) return i;
  // One past the last index means no field has that name, so callers must check for it before
  // indexing.
  return kFieldCount;
}

MapRecordLocation LocateMapRecord(const MapList& maps, std::string_view name) {
  MapRecordLocation at;
  at.containerHeader = maps.FindEntryLine(kContainerHeader, name);
  at.containerFooter = FindInEntry(maps, kContainerFooter, at.containerHeader, name);
  // The details id belongs to this block: a value line past its end is another map's.
  const std::size_t value = FindInEntry(maps, kValue, at.containerHeader + 1, name);
  if (value > at.containerFooter)
    throw Error(QStringLiteral("The container block of the map \"%1\" has no line with \"%2\"")
                    .arg(TextFromBytes(name), TextFromBytes(kValue)));
  at.detailsId = HrefValue(maps.Line(value));
  // The level record is found by the details id, not by the map's name.
  at.recordHeader = maps.FindEntryLine(kRecordHeader, at.detailsId);
  at.recordFooter = FindInEntry(maps, kRecordFooter, at.recordHeader + 1, name);
  return at;
}

MapRecord ReadMapRecord(const MapList& maps, std::string_view name) {
  const MapRecordLocation at = LocateMapRecord(maps, name);
  MapRecord record;
  // Header and footer are left out, and body lines that hold no field tag are ignored. When a tag
  // appears on two lines, the later line wins.
  for (std::size_t i = at.recordHeader + 1; i < at.recordFooter; ++i) {
    const std::string_view line = maps.Line(i);
    for (std::size_t f = 0; f < kFieldCount; ++f)
      if (Contains(line, kMapFields[f].openTag)) record[f] = ElementText(line);
  }
  return record;
}

std::string MapFileName(const MapRecord& record) {
  return DecodeXmlText(record[kMapFileField]);
}

std::string FieldLine(std::size_t field, std::string_view text) {
  std::string line = "      ";
  line.append(kMapFields[field].openTag);
  line.append(text);
  line.append(kMapFields[field].closeTag);
  return line;
}

bool WriteMapRecord(MapList& maps, std::string_view name, const MapRecord& record) {
  const MapRecordLocation at = LocateMapRecord(maps, name);
  std::vector<std::string> lines;
  lines.reserve(kFieldCount);
  for (std::size_t f = 0; f < kFieldCount; ++f) lines.push_back(FieldLine(f, record[f]));
  const std::size_t first = at.recordHeader + 1;
  const std::size_t bodySize = at.recordFooter - first;
  // Any other body, including extra or reordered lines, is rewritten, and its unknown lines are
  // lost.
  if (maps.Lines(first, bodySize) == lines) return false;
  // Erasing before inserting at the same index keeps the header and footer around the new body.
  maps.Erase(first, bodySize);
  maps.Insert(first, std::move(lines));
  return true;
}

}  // namespace rostrel
