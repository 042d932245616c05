// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/fields.h"

#include <algorithm>

namespace rostrel {

namespace {

// The element names are those of the game's map list; the starter values those of a map the
// game ships, so a new map plays before anything is changed.
#define ROSTREL_FIELD(element, label, control, starter, asName, browse)                 \
  FieldInfo {                                                                           \
    element, "<" element ">", "</" element ">", label, control, starter, asName, browse \
  }
constexpr std::array<FieldInfo, kFieldCount> kInfo = {{
    ROSTREL_FIELD("Frontend_Name", u"[lblName]", "MapName", "", true, BrowseFolder::None),
    ROSTREL_FIELD("Frontend_Briefing", u"[lblBriefing]", "Briefing", "1", false,
                  BrowseFolder::None),
    ROSTREL_FIELD("Frontend_Image", u"[lblTGA]", "Tga", "CarpetCapers.tga", false,
                  BrowseFolder::Levels),
    ROSTREL_FIELD("Level_ScriptName", u"[lblScripts]", "Scripts", "stdvs,wormpot", false,
                  BrowseFolder::Scripts),
    ROSTREL_FIELD("Level_FileName", u"[lblFileName]", "FileName", "", true, BrowseFolder::Maps),
    ROSTREL_FIELD("Objectives", u"[lblObjectives]", "Objectives", "", false, BrowseFolder::None),
    ROSTREL_FIELD("Level_Number", u"[lblNumber]", "Number", "3", false, BrowseFolder::None),
    ROSTREL_FIELD("Level_Type", u"[lblType]", "Type", "0", false, BrowseFolder::None),
    ROSTREL_FIELD("Lock", u"[lblLock]", "Lock", "0", false, BrowseFolder::None),
    ROSTREL_FIELD("Theme_Type", u"[lblThemeType]", "ThemeType", "5", false, BrowseFolder::None),
    ROSTREL_FIELD("Preview_Type", u"[lblPreviewType]", "PreviewType", "0", false,
                  BrowseFolder::None),
    ROSTREL_FIELD("BonusTime", u"[lblBonusTime]", "BonusTime", "600", false, BrowseFolder::None),
}};
#undef ROSTREL_FIELD

}  // namespace

const FieldInfo& InfoOf(Field field) {
  return kInfo[std::size_t(field)];
}

namespace {

// The fields by the length of their element's name, so that a look-up, made for every tag of a
// record's lines, compares a name or two: at most kSameLength fields have one length.
constexpr std::size_t kLongestElement = [] {
  std::size_t longest = 0;
  for (const FieldInfo& info : kInfo) longest = std::max(longest, info.element.size());
  return longest;
}();
constexpr std::size_t kSameLength = 4;
using FieldsOfLength = std::array<std::size_t, kSameLength>;  // kFieldCount after the last
constexpr auto kFieldsByLength = [] {
  std::array<FieldsOfLength, kLongestElement + 1> byLength{};
  for (FieldsOfLength& fields : byLength) fields.fill(kFieldCount);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    FieldsOfLength& fields = byLength[kInfo[i].element.size()];
    std::size_t at = 0;
    while (fields[at] != kFieldCount) ++at;  // past the end fails the constant evaluation
    fields[at] = i;
  }
  return byLength;
}();

}  // namespace

std::optional<Field> FieldNamed(std::string_view element) {
  if (element.size() > kLongestElement) return std::nullopt;
  for (const std::size_t i : kFieldsByLength[element.size()]) {
    if (i == kFieldCount) break;
    if (kInfo[i].element == element) return kFields[i];
  }
  return std::nullopt;
}

MapRecord StarterRecord(std::string_view name) {
  MapRecord record;
  for (Field field : kFields)
    record[field] =
        InfoOf(field).startsAsName ? std::string(name) : std::string(InfoOf(field).starterText);
  return record;
}

}  // namespace rostrel
