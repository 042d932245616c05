// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rostrel {

// The twelve fields of a map's level record, in the order the record holds them.
enum class Field : std::size_t {
  Name,
  Briefing,
  Image,
  Scripts,
  MapFile,
  Objectives,
  Number,
  Type,
  Lock,
  ThemeType,
  PreviewType,
  BonusTime,
};
inline constexpr std::size_t kFieldCount = 12;
inline constexpr std::array<Field, kFieldCount> kFields = {
    Field::Name,    Field::Briefing,   Field::Image,       Field::Scripts,
    Field::MapFile, Field::Objectives, Field::Number,      Field::Type,
    Field::Lock,    Field::ThemeType,  Field::PreviewType, Field::BonusTime,
};

// The install folder a field's browse button picks its file from, if it has one.
enum class BrowseFolder { None, Levels, Scripts, Maps };

// What Rostrel knows of one field, in one row per field.
struct FieldInfo {
  std::string_view element;      // its element in the record: <element>text</element>
  std::string_view openTag;      // "<element>"
  std::string_view closeTag;     // "</element>"
  const char16_t* labelKey;      // the text key of the editor's label for it
  const char* controlName;       // the editor's label and box for it: lbl and txt before this
  std::string_view starterText;  // what a new map's record holds, unless it starts as the name
  bool startsAsName;             // a new map's record holds the map's name in it
  BrowseFolder browse;
};
const FieldInfo& InfoOf(Field field);
inline std::string_view ElementOf(Field field) {
  return InfoOf(field).element;
}
// The field whose element is named element (letter case included), if any.
std::optional<Field> FieldNamed(std::string_view element);

// The twelve field texts of a record, raw as they stand in the file, by field.
struct MapRecord {
  std::array<std::string, kFieldCount> texts;

  std::string& operator[](Field field) { return texts[std::size_t(field)]; }
  const std::string& operator[](Field field) const { return texts[std::size_t(field)]; }
  bool operator==(const MapRecord&) const = default;
};

// The starter values of a new map's record.
MapRecord StarterRecord(std::string_view name);

}  // namespace rostrel
