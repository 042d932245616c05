// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mapexport.h"

#include <filesystem>
#include <map>
#include <set>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/entries/mapentry.h"
#include "document/entries/maprecord.h"
#include "document/error.h"
#include "document/gamedocument.h"
#include "document/install/databank.h"
#include "document/install/files.h"
#include "document/install/layout.h"
#include "document/install/paths.h"
#include "document/packs/packcontents.h"
#include "document/packs/packwriter.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

// The files of one install folder by their names folded, found as the game finds them: in the
// folder or, where it looks below, in any folder under it; links are not followed.
class FolderFiles {
 public:
  FolderFiles(const QString& folder, bool below) : folder_(folder) {
    QDirIterator found(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       below ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (found.hasNext()) {
      const QString path = found.next();
      byName_.emplace(FoldedKey(found.fileName()), path);
    }
  }
  // The file's path from the folder, or an empty text when it has none of that name.
  QString Find(const QString& name) const {
    const auto found = byName_.find(FoldedKey(name));
    return found == byName_.end() ? QString() : found->second.mid(folder_.size());
  }

 private:
  QString folder_;
  std::multimap<std::string, QString> byName_;
};

// A path as the file system finds it: each link on the way and at its end followed, and each
// ".." taken where it stands, as far as the path exists.
std::filesystem::path FoundPath(const QString& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(SystemPath(path), error);
  const std::filesystem::path found = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : found;
}

// Whether the path is one of the folders or below one, as the file system knows them: the same
// folder under any name, through a link or in other letter case.
bool IsInOrBelow(std::filesystem::path path, const std::vector<std::filesystem::path>& folders) {
  for (;; path = path.parent_path()) {
    for (const std::filesystem::path& folder : folders) {
      std::error_code error;
      if (std::filesystem::equivalent(path, folder, error)) return true;
    }
    if (path == path.parent_path()) return false;
  }
}

bool IsInstallPlace(const FolderSet& folders, const QString& path) {
  const std::filesystem::path found = FoundPath(path);
  for (const QString& named : {path, QFileInfo(found).filePath()})
    if (IsMapListFileOrKept(folders.MapListFile, named)) return true;
  // The install's folders may be links elsewhere: each is a place of the install.
  std::vector<std::filesystem::path> installFolders;
  for (const QString& folder :
       {ResolveFolded(folders.GameDir, layout::kData), folders.MapsDir, folders.DatabanksDir,
        folders.TweakDir, folders.LevelsDir, folders.ScriptsDir})
    installFolders.push_back(SystemPath(folder));
  if (IsInOrBelow(found, installFolders)) return true;
  std::error_code error;
  return std::filesystem::equivalent(found.parent_path(), SystemPath(folders.GameDir), error) &&
         QFileInfo(found).fileName().endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

}  // namespace

void RequireExportOutsideInstall(const GameDocument& document, const QString& output) {
  if (IsInstallPlace(document.Folders(), output))
    throw Error(Failure::ExportIntoInstall, {PathValue(output)});
}

ExportPlan PlanMapExport(const GameDocument& document, const std::vector<std::string>& maps) {
  const FolderSet& folders = document.Folders();
  struct Place {
    QLatin1String member;
    QString folder;
    FolderFiles files;
  };
  const Place mapFiles{layout::kMaps, folders.MapsDir, {folders.MapsDir, true}};
  const Place images{layout::kLevels, folders.LevelsDir, {folders.LevelsDir, true}};
  const Place scripts{layout::kScripts, folders.ScriptsDir, {folders.ScriptsDir, true}};
  const Place databanks{layout::kDatabanks, folders.DatabanksDir, {folders.DatabanksDir, false}};
  ExportPlan plan;
  std::set<std::string> taken;
  const auto take = [&](const std::string& map, const Place& place, const QString& name) {
    if (name.isEmpty()) return;
    const QString found = place.files.Find(name);
    if (found.isEmpty()) {
      plan.missing.push_back({map, place.member + name});
      return;
    }
    const std::string member = (place.member + found).toStdString();
    if (taken.insert(FoldedKey(QString::fromStdString(member))).second)
      plan.files.push_back({member, place.folder + found});
  };
  for (const std::string& map : maps) {
    if (!document.Lists(map)) throw Error(Failure::MapNotListed, {QuotedBytesValue(map)});
    const MapRecord record = document.ReadRecord(map);
    const QString mapFile = TextFromBytes(MapFileName(record));
    if (!mapFile.isEmpty()) {
      take(map, mapFiles, mapFile + layout::kMapFileExtension);
      take(map, databanks, DatabankFileName(MapFileName(record)));
    }
    take(map, images, TextFromBytes(DecodeXmlText(record[Field::Image])));
    for (const QString& script : TextFromBytes(DecodeXmlText(record[Field::Scripts])).split(u','))
      take(map, scripts, script.trimmed().isEmpty() ? QString() : script.trimmed() + ".lua");
  }
  return plan;
}

ExportPlan ExportMaps(const GameDocument& document, const std::vector<std::string>& maps,
                      const QString& output, const QString& packName, bool allowMissing,
                      bool replaceOutput) {
  RequireExportOutsideInstall(document, output);
  // Looked at first so as not to write a whole pack in vain; the writer refuses it again as it
  // puts the pack in place.
  if (!replaceOutput && AnythingAt(output))
    throw Error(Failure::PackOutputExists, {PathValue(output)});
  ExportPlan plan = PlanMapExport(document, maps);
  if (!plan.missing.empty() && !allowMissing)
    throw Error(Failure::ExportFileMissing,
                {QuotedBytesValue(plan.missing.front().map), plan.missing.front().file});
  std::vector<std::string> entryLines;
  for (const std::string& map : maps) {
    const MapEntryLocation at = LocateMapEntry(document.Maps(), map);
    for (std::size_t line = at.containerHeader; line <= at.containerFooter; ++line)
      entryLines.emplace_back(document.Maps().Line(line));
    for (std::size_t line = at.recordHeader; line <= at.recordFooter; ++line)
      entryLines.emplace_back(document.Maps().Line(line));
  }
  const QJsonObject info{
      {"name", packName.isEmpty() ? QFileInfo(output).completeBaseName() : packName},
      {"version", "1"},
      {"author", ""},
      {"description", ""}};
  PackWriter writer(
      output, replaceOutput ? PackWriter::AtExisting::Replace : PackWriter::AtExisting::Refuse);
  writer.AddBytes(QString(layout::kMapList).toStdString(), PackMapListBytes(maps, entryLines));
  for (const ExportPlan::File& file : plan.files) writer.AddFile(file.member, file.source);
  writer.AddBytes(kPackInfoMember, QJsonDocument(info).toJson().toStdString());
  writer.Commit();
  return plan;
}

}  // namespace rostrel
