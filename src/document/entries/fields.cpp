#include "document/entries/fields.h"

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

std::optional<Field> FieldNamed(std::string_view element) {
  // Every tag of a record's lines is tried: the length and the first letter rule out nearly
  // every field before its name is compared.
  if (element.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const std::string_view name = kInfo[i].element;
    if (name.size() == element.size() && name.front() == element.front() && name == element)
      return kFields[i];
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
