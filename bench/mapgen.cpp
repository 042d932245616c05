// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapgen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rostrel::bench {

namespace {

// One map in this many has a text resource of its own, and one in kOddLayout is laid out as
// hand-edited maps are: tabs, attributes in another order, elements the editor does not know.
constexpr std::size_t kTextEvery = 8;
// With kOddLayout at 16, the maps whose index leaves 15 on division by 16 take the odd layout:
// index 15 (Map000016), 31, 47 and so on.
constexpr std::size_t kOddLayout = 16;

// Pads value with zeros to at least width digits, so Number(7, 3) gives "007" and width 1 gives
// the plain decimal; longer values are not cut, and 32 bytes hold any size_t.
std::string Number(std::size_t value, int width) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*zu", width, value);
  return digits;
}

// Text ids count from one in six digits: index 0 gives "FE.Brief.000001".
std::string TextId(std::size_t index) {
  return "FE.Brief." + Number(index + 1, 6);
}

// Every line ends in CR LF, including the last one of the file.
void Line(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

// Each map gets its ContainerResources reference in index order, and maps 0, 8, 16 and so on are
// followed by a StringResources reference. This mixes references of another kind among the map
// references.
void MapIndex(std::string& out, std::size_t maps) {
  Line(out, "    <XDataBank id='id-0'>");
  Line(out, "      <Section>0</Section>");
  for (std::size_t i = 0; i < maps; ++i) {
    Line(out, "      <ContainerResources href='" + GeneratedMapName(i) + "'/>");
    if (i % kTextEvery == 0) Line(out, "      <StringResources href='" + TextId(i) + "'/>");
  }
  Line(out, "    </XDataBank>");
}

// The id matches the StringResources reference that MapIndex writes for the same index.
void TextBlock(std::string& out, std::size_t index) {
  const std::string id = TextId(index);
  Line(out, "    <XStringResourceDetails id='" + id + "'>");
  Line(out, "      <Value>Briefing of map " + Number(index + 1, 1) + "</Value>");
  Line(out, "      <Name>" + id + "</Name>");
  Line(out, "      <Flags>64</Flags>");
  Line(out, "    </XStringResourceDetails>");
}

// The container's Value points to the level record's id, which is the map name plus "-0".
void PlainEntry(std::string& out, std::size_t index) {
  const std::string name = GeneratedMapName(index);
  Line(out, "    <XContainerResourceDetails id='" + name + "'>");
  Line(out, "      <Value href='" + name + "-0'/>");
  Line(out, "      <Name>" + name + "</Name>");
  Line(out, "      <Flags>80</Flags>");
  Line(out, "    </XContainerResourceDetails>");
  Line(out, "    <WXFE_LevelDetails id='" + name + "-0'>");
  Line(out, "      <Frontend_Name>" + name + "</Frontend_Name>");
  // The briefing names the text of the nearest lower multiple of kTextEvery. Index 13 gives 13 - 5
  // = 8, so it names TextId(8), "FE.Brief.000009", which was written before map 8.
  Line(out,
       "      <Frontend_Briefing>" + TextId(index - index % kTextEvery) + "</Frontend_Briefing>");
  Line(out, "      <Frontend_Image>CarpetCapers.tga</Frontend_Image>");
  Line(out, "      <Level_ScriptName>stdvs,wormpot</Level_ScriptName>");
  Line(out, "      <Level_FileName>" + name + "</Level_FileName>");
  Line(out, "      <Objectives>M." + name + ".Obj</Objectives>");
  Line(out, "      <Level_Number>" + Number(index + 1, 1) + "</Level_Number>");
  Line(out, "      <Level_Type>0</Level_Type>");
  Line(out, "      <Lock>0</Lock>");
  // Theme_Type cycles through 0 to 6 with the index.
  Line(out, "      <Theme_Type>" + Number(index % 7, 1) + "</Theme_Type>");
  Line(out, "      <Preview_Type>0</Preview_Type>");
  // Because % binds before *, this is 300 + (index % 5) * 150, which ranges from 300 to 900; index
  // 7 gives 300 + 2 * 150 = 600.
  Line(out, "      <BonusTime>" + Number(300 + index % 5 * 150, 1) + "</BonusTime>");
  Line(out, "    </WXFE_LevelDetails>");
}

// Compared with PlainEntry, Name comes before Value, the level id ends in ".Level" and has a
// version attribute ahead of it, and Music and Weather elements are added. The name also carries
// an escaped ampersand, and the briefing, lock and objectives are fixed texts.
void OddEntry(std::string& out, std::size_t index) {
  const std::string name = GeneratedMapName(index);
  Line(out, "\t<XContainerResourceDetails id='" + name + "'>");
  Line(out, "\t\t<Name>" + name + "</Name>");
  Line(out, "\t\t<Value href='" + name + ".Level'/>");
  Line(out, "\t\t<Flags>80</Flags>");
  Line(out, "\t</XContainerResourceDetails>");
  Line(out, "\t<WXFE_LevelDetails version='2' id='" + name + ".Level'>");
  Line(out, "\t\t<Level_FileName>" + name + "</Level_FileName>");
  Line(out, "\t\t<Frontend_Name>" + name + " &amp; friends</Frontend_Name>");
  Line(out, "\t\t<Frontend_Image>WildTin.tga</Frontend_Image>");
  Line(out, "\t\t<Frontend_Briefing>FETXT.Wild.Tin.Brief</Frontend_Briefing>");
  Line(out, "\t\t<Music>Jungle</Music>");
  Line(out, "\t\t<Level_ScriptName>stdvs,wormpot,tinmines</Level_ScriptName>");
  Line(out, "\t\t<Objectives>M.Tin.Obj</Objectives>");
  Line(out, "\t\t<Level_Number>" + Number(index + 1, 1) + "</Level_Number>");
  Line(out, "\t\t<Level_Type>1</Level_Type>");
  Line(out, "\t\t<Lock>FE.Lock.Tin</Lock>");
  Line(out, "\t\t<Theme_Type>3</Theme_Type>");
  Line(out, "\t\t<Preview_Type>0</Preview_Type>");
  Line(out, "\t\t<BonusTime>900</BonusTime>");
  Line(out, "\t\t<Weather wind='3' rain='0'/>");
  Line(out, "\t</WXFE_LevelDetails>");
}

}  // namespace

// Names count from one in six digits, so index 0 gives "Map000001"; a millionth map would need
// seven.
std::string GeneratedMapName(std::size_t index) {
  return "Map" + Number(index + 1, 6);
}

std::string GenerateMapList(std::size_t maps) {
  std::string out;
  // Reserves about 900 bytes per map plus 256 for the header, so the string rarely has to grow
  // while it is built.
  out.reserve(maps * 900 + 256);
  Line(out, "<?xml version='1.0' encoding='UTF-8' ?>");
  Line(out, "<xomArchive>");
  Line(out, "  <xomObjects>");
  MapIndex(out, maps);
  for (std::size_t i = 0; i < maps; ++i) {
    // A text block goes just before the entry of each map whose index is a multiple of kTextEvery,
    // so text resources lie between map entries.
    if (i % kTextEvery == 0) TextBlock(out, i);
    if (i % kOddLayout == kOddLayout - 1)
      OddEntry(out, i);
    else
      PlainEntry(out, i);
  }
  Line(out, "  </xomObjects>");
  Line(out, "</xomArchive>");
  return out;
}

namespace {

// Maps to a subfolder of the generated maps folder.
constexpr std::size_t kMapsPerPack = 1000;

// trunc empties a file that already exists. Checking the stream after close catches a failed open
// as well as a failed close.
void WriteEmptyFile(const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void WriteInstall(const std::string& dir, std::size_t maps) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(dir) / "data";
  for (const char* folder : {"maps", "databanks", "tweak", "frontend/levels", "scripts"})
    fs::create_directories(data / folder);
  WriteMapList((data / "tweak" / "scripts.xml").string(), maps);
  // These are the two images the layouts name; the scripts below are the ones their
  // Level_ScriptName lists name.
  for (const char* image : {"CarpetCapers.tga", "WildTin.tga"})
    WriteEmptyFile(data / "frontend" / "levels" / image);
  for (const char* script : {"stdvs.lua", "wormpot.lua", "tinmines.lua"})
    WriteEmptyFile(data / "scripts" / script);
  for (std::size_t i = 0; i < maps; ++i) {
    const std::string name = GeneratedMapName(i);
    // Maps 0 to 999 go to pack001 and map 1000 starts pack002.
    const fs::path pack = data / "maps" / ("pack" + Number(i / kMapsPerPack + 1, 3));
    // Each pack folder is made at its first map, which relies on i rising from 0.
    if (i % kMapsPerPack == 0) fs::create_directories(pack);
    WriteEmptyFile(pack / (name + ".xan"));
    WriteEmptyFile(data / "databanks" / (name + ".xml"));
  }
  // PreparedInstall takes this file's presence as the sign that the install need not be written
  // again.
  WriteEmptyFile(fs::path(dir) / "Skarrow.exe");
}

void WriteMapList(const std::string& path, std::size_t maps) {
  const std::string bytes = GenerateMapList(maps);
  // Binary mode keeps the CR LF endings byte for byte, with no newline translation.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace rostrel::bench
