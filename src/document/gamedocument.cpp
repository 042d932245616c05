#include "document/gamedocument.h"

#include <QDir>

#include "document/addmap.h"
#include "document/databank.h"
#include "document/deletemap.h"

namespace rostrel {

GameDocument::GameDocument(FolderSet folders, MapList maps)
    : folders_(std::move(folders)), maps_(std::move(maps)) {}

void GameDocument::ListMapNames(const std::function<void(std::string_view)>& onName) const {
  const std::size_t opening = maps_.FindMarkedLine("<XDataBank", 0);
  for (std::size_t i = opening + 1; i < maps_.Count(); ++i) {
    const std::string_view line = maps_.Line(i);
    if (Contains(line, "</XDataBank>")) return;
    if (Contains(line, "<ContainerResources")) onName(HrefValue(line));
  }
  throw Error(QStringLiteral("No line with \"</XDataBank>\" closes the map index of %1")
                  .arg(QDir::toNativeSeparators(folders_.MapListFile)));
}

std::vector<std::string> GameDocument::MapNames() const {
  std::vector<std::string> names;
  ListMapNames([&](std::string_view name) { names.emplace_back(name); });
  return names;
}

MapRecord GameDocument::ReadRecord(std::string_view name) const {
  return ReadMapRecord(maps_, name);
}

void GameDocument::WriteRecord(std::string_view name, const MapRecord& record) {
  if (WriteMapRecord(maps_, name, record)) modified_ = true;
}

void GameDocument::AddMap(std::string_view name) {
  AddMapEntry(maps_, name);
  modified_ = true;
}

void GameDocument::DeleteMap(std::string_view name) {
  DeleteMapEntry(maps_, name);
  modified_ = true;
}

bool GameDocument::CreateDatabank(std::string_view mapFileName) const {
  return rostrel::CreateDatabank(folders_, mapFileName);
}

void GameDocument::Save() {
  maps_.Save(folders_.MapListFile);
  modified_ = false;
}

GameDocument LoadMapList(FolderSet folders) {
  MapList maps = MapList::Load(folders.MapListFile);
  return GameDocument(std::move(folders), std::move(maps));
}

std::unique_ptr<GameDocument> OpenGameFolder(const QString& executablePath) {
  FolderSet folders = DeriveFolderSet(executablePath);
  if (!MissingInstallPart(folders).isEmpty()) return nullptr;
  return std::make_unique<GameDocument>(LoadMapList(std::move(folders)));
}

}  // namespace rostrel
