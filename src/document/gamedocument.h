#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "document/common.h"
#include "document/folderset.h"
#include "document/maprecord.h"

namespace rostrel {

// An open install: its folder set and its map list document, which always travel together.
class GameDocument {
 public:
  GameDocument(FolderSet folders, MapList maps);

  const FolderSet& Folders() const { return folders_; }
  const MapList& Maps() const { return maps_; }
  bool IsModified() const { return modified_; }

  // Hands each map name of the databank block to onName in file order; throws when the block
  // or its closing line is missing, after handing on the names found before.
  void ListMapNames(const std::function<void(std::string_view)>& onName) const;
  std::vector<std::string> MapNames() const;

  MapRecord ReadRecord(std::string_view name) const;
  void WriteRecord(std::string_view name, const MapRecord& record);
  void AddMap(std::string_view name);
  void DeleteMap(std::string_view name);
  bool CreateDatabank(std::string_view mapFileName) const;
  // Writes the document to the install's map list file.
  void Save();

 private:
  FolderSet folders_;
  MapList maps_;
  bool modified_ = false;
};

// Derives and checks the install of a game executable. Returns null, having read nothing,
// when a folder or the map list file is missing; throws when the map list cannot be read.
std::unique_ptr<GameDocument> OpenGameFolder(const QString& executablePath);
GameDocument LoadMapList(FolderSet folders);

}  // namespace rostrel
