// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/databank.h"

#include <array>
#include <string>

#include "document/install/files.h"
#include "document/install/paths.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

constexpr std::array<std::string_view, 50> kStarterDatabank = {
    "<?xml version='1.0' ?>",
    "<xomArchive>",
    "  <xomObjects>",
    "    <XDataBank id='id-0'>",
    "      <Section>0</Section>",
    "      <UintResources href='Databank.CustomDetailBank'/>",
    "      <UintResources href='Databank.CustomTextureBank'/>",
    "      <StringResources href='Databank.MaterialFile'/>",
    "      <StringResources href='Databank.Theme'/>",
    "      <StringResources href='Databank.Theme'/>",
    "      <StringResources href='Databank.TimeOfDay'/>",
    "      <StringResources href='Heightmap.BaseTexture'/>",
    "      <StringResources href='Heightmap.SecondTexture'/>",
    "    </XDataBank>",
    "    <XUintResourceDetails id='Databank.CustomDetailBank'>",
    "      <Value>1</Value>",
    "      <Name>Databank.CustomDetailBank</Name>",
    "      <Flags>72</Flags>",
    "    </XUintResourceDetails>",
    "    <XUintResourceDetails id='Databank.CustomTextureBank'>",
    "      <Value>6</Value>",
    "      <Name>Databank.CustomTextureBank</Name>",
    "      <Flags>72</Flags>",
    "    </XUintResourceDetails>",
    "    <XStringResourceDetails id='Databank.MaterialFile'>",
    "      <Value>Maps\\DestructandServe.txt</Value>",
    "      <Name>Databank.MaterialFile</Name>",
    "      <Flags>64</Flags>",
    "    </XStringResourceDetails>",
    "    <XStringResourceDetails id='Databank.Theme'>",
    "      <Value>BUILDING</Value>",
    "      <Name>Databank.Theme</Name>",
    "      <Flags>64</Flags>",
    "    </XStringResourceDetails>",
    "    <XStringResourceDetails id='Databank.TimeOfDay'>",
    "      <Value>NIGHT</Value>",
    "      <Flags>64</Flags>",
    "    </XStringResourceDetails>",
    "    <XStringResourceDetails id='Heightmap.BaseTexture'>",
    "      <Value>B15</Value>",
    "      <Name>Heightmap.BaseTexture</Name>",
    "      <Flags>64</Flags>",
    "    </XStringResourceDetails>",
    "    <XStringResourceDetails id='Heightmap.SecondTexture'>",
    "      <Value>B16</Value>",
    "      <Name>Heightmap.SecondTexture</Name>",
    "      <Flags>64</Flags>",
    "    </XStringResourceDetails>",
    "  </xomObjects>",
    "</xomArchive>",
};

QString DatabankPath(const FolderSet& folders, std::string_view mapFileName) {
  return folders.DatabanksDir + DatabankFileName(mapFileName);
}

}  // namespace

// Named as the editor shows the map file name, so two different names never share a file and
// none holds a replacement character.
QString DatabankFileName(std::string_view mapFileName) {
  return TextFromBytes(mapFileName) +
         QString::fromLatin1(kDatabankExtension.data(), kDatabankExtension.size());
}

void CheckDatabankName(const FolderSet& folders, std::string_view mapFileName) {
  if (mapFileName.empty()) return;
  const bool fits = DatabankFileName(mapFileName).toUtf8().size() <= qsizetype(kMaxFileNameBytes);
  if (!IsSafeFileName(mapFileName) || !fits)
    throw Error(Failure::DatabankNameUnfit,
                {PathValue(DatabankPath(folders, mapFileName)), QuotedBytesValue(mapFileName)});
}

std::string StarterDatabankBytes() {
  std::string bytes;
  for (std::string_view line : kStarterDatabank) (bytes += line) += "\r\n";
  return bytes;
}

std::optional<QString> CreateDatabank(const FolderSet& folders, std::string_view mapFileName) {
  CheckDatabankName(folders, mapFileName);
  if (mapFileName.empty()) return std::nullopt;
  // The game finds files in any letter case, so one that differs only in case counts.
  if (AnythingAt(ResolveFolded(folders.DatabanksDir, DatabankFileName(mapFileName))))
    return std::nullopt;
  const std::string bytes = StarterDatabankBytes();
  // Created, never replaced: anything that appeared meanwhile, a link included, stays. It
  // belongs to whoever the map list belongs to, so that root adding a map leaves the user's
  // install the user's.
  const QString path = DatabankPath(folders, mapFileName);
  if (!CreateNewFile(path, FileKind::Databank, bytes, folders.MapListFile)) return std::nullopt;
  return path;
}

}  // namespace rostrel
