// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/databank.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "document/install/files.h"
#include "document/install/layout.h"
#include "document/install/paths.h"
#include "document/mapformat.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

// A kind of resource: how the data bank refers to one and the details block that holds it.
struct ResourceKind {
  std::string_view reference;
  std::string_view detailsHeader;
  std::string_view detailsFooter;
  std::string_view flags;
};
constexpr ResourceKind kUint{kUintResource, kUintDetailsHeader, kUintDetailsFooter, "72"};
constexpr ResourceKind kString{kStringResource, kStringDetailsHeader, kStringDetailsFooter, "64"};

// One resource of the starter. The theme is referred to twice and the time of day's details
// give no name: the starter has always held them so, and a map made from it still does.
struct StarterResource {
  const ResourceKind& kind;
  std::string_view id;
  std::string_view value;
  int references = 1;
  bool named = true;
};
const StarterResource kStarterResources[] = {
    {kUint, "Databank.CustomDetailBank", "1"},
    {kUint, "Databank.CustomTextureBank", "6"},
    {kString, "Databank.MaterialFile", "Maps\\DestructandServe.txt"},
    {kString, "Databank.Theme", "BUILDING", 2},
    {kString, "Databank.TimeOfDay", "NIGHT", 1, false},
    {kString, "Heightmap.BaseTexture", "B15"},
    {kString, "Heightmap.SecondTexture", "B16"},
};

// A line of the parts, indented two blanks for each step of its depth in the file.
std::string Line(int depth, std::initializer_list<std::string_view> parts) {
  std::string line(std::size_t(2 * depth), ' ');
  for (std::string_view part : parts) line.append(part);
  return line;
}

std::string TextElement(int depth, std::string_view name, std::string_view text) {
  return Line(depth, {"<", name, ">", text, "</", name, ">"});
}

std::vector<std::string> StarterLines() {
  std::vector<std::string> lines = {
      Line(0, {kDatabankDeclaration}),
      Line(0, {kArchiveHeader}),
      Line(1, {kObjectsHeader}),
      Line(2, {kMapIndexHeader, " ", kId, "='", kDataBankId, "'>"}),
      TextElement(3, kSectionElement, "0"),
  };
  for (const StarterResource& resource : kStarterResources)
    for (int i = 0; i < resource.references; ++i)
      lines.push_back(Line(3, {resource.kind.reference, " ", kHref, "='", resource.id, "'/>"}));
  lines.push_back(Line(2, {kMapIndexFooter}));
  for (const StarterResource& resource : kStarterResources) {
    lines.push_back(Line(2, {resource.kind.detailsHeader, " ", kId, "='", resource.id, "'>"}));
    lines.push_back(TextElement(3, kValueElement, resource.value));
    if (resource.named) lines.push_back(TextElement(3, kNameElement, resource.id));
    lines.push_back(TextElement(3, kFlagsElement, resource.kind.flags));
    lines.push_back(Line(2, {resource.kind.detailsFooter}));
  }
  lines.push_back(Line(1, {kObjectsFooter}));
  lines.push_back(Line(0, {kArchiveFooter}));
  return lines;
}

QString DatabankPath(const FolderSet& folders, std::string_view mapFileName) {
  return folders.DatabanksDir + DatabankFileName(mapFileName);
}

}  // namespace

// Named as the editor shows the map file name, so two different names never share a file and
// none holds a replacement character.
QString DatabankFileName(std::string_view mapFileName) {
  return TextFromBytes(mapFileName) + layout::kDatabankExtension;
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
  for (const std::string& line : StarterLines()) (bytes += line) += "\r\n";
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
