#include "document/addmap.h"

#include <QString>

#include "document/paths.h"
#include "document/textbytes.h"

namespace rostrel {

namespace {

std::string Line(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view part : parts) line.append(part);
  return line;
}

}  // namespace

bool IsSafeMapName(std::string_view name) {
  // The name goes into single-quoted attributes and element texts as it stands, so XML must
  // hold it unescaped, and it names the databank file.
  return IsSafeFileName(name) && name.find_first_of("'&") == std::string_view::npos &&
         EscapeXmlText(name) == name;
}

NameCheck CheckNewMapName(std::string_view name, const std::vector<std::string>& listed) {
  if (name.empty()) return NameCheck::Empty;
  const std::string folded = AsciiLowerBytes(name);
  for (const std::string& other : listed)
    if (AsciiLowerBytes(other) == folded) return NameCheck::Taken;
  return IsSafeMapName(name) ? NameCheck::Accepted : NameCheck::Unsafe;
}

MapRecord StarterRecord(std::string_view name) {
  return {std::string(name),
          "1",
          "CarpetCapers.tga",
          "stdvs,wormpot",
          std::string(name),
          "",
          "3",
          "0",
          "0",
          "5",
          "0",
          "600"};
}

void AddMapEntry(MapList& maps, std::string_view name) {
  if (!IsSafeMapName(name))
    throw Error(
        QStringLiteral("The name \"%1\" cannot be used for a map").arg(TextFromBytes(name)));
  const std::size_t closing = maps.FindMarkedLine("</XDataBank>", 0);
  std::vector<std::string> entry = {
      Line({"    <XContainerResourceDetails id='", name, "'>"}),
      Line({"      <Value href='", name, "-0'/>"}),
      Line({"      <Name>", name, "</Name>"}),
      "      <Flags>80</Flags>",
      "    </XContainerResourceDetails>",
      Line({"    <WXFE_LevelDetails id='", name, "-0'>"}),
  };
  const MapRecord starter = StarterRecord(name);
  for (std::size_t f = 0; f < kFieldCount; ++f) entry.push_back(FieldLine(f, starter[f]));
  entry.push_back("    </WXFE_LevelDetails>");
  // The entry goes in first, so the closing line's index still holds for the reference line.
  maps.Insert(closing + 1, std::move(entry));
  maps.Insert(closing, {Line({"      <ContainerResources href='", name, "'/>"})});
}

}  // namespace rostrel
