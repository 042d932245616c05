#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "document/entries/addmap.h"
#include "document/entries/mapcheck.h"
#include "document/entries/maprecord.h"
#include "document/install/backups.h"
#include "document/install/filestamp.h"
#include "document/install/folderset.h"
#include "document/install/installlock.h"
#include "document/maplist.h"

namespace rostrel {

struct OpenedInstall;

// The lines one command changed, so that it can be taken back and made again.
struct DocumentEdit {
  std::vector<LineChange> changes;
  bool Empty() const { return changes.empty(); }
};

// A save refused because the map list file changed on disk since it was loaded or saved.
class FileChangedElsewhere : public Error {
 public:
  using Error::Error;
};

// An open install: its folder set and its map list document, which always travel together.
class GameDocument {
 public:
  enum class SaveMode { RefuseChangedFile, Overwrite };

  // stamp is what the map list file was when maps was read from it.
  GameDocument(FolderSet folders, MapList maps, FileStamp stamp = {});

  const FolderSet& Folders() const { return folders_; }
  const MapList& Maps() const { return maps_; }
  bool IsModified() const { return modified_; }

  // Hands each map name of the map index to onName in file order; throws when the index
  // or its closing line is missing, after handing on the names found before.
  void ListMapNames(const std::function<void(std::string_view)>& onName) const;
  // The same, with the index of each name's reference line.
  void ListMapReferences(const std::function<void(std::size_t, std::string_view)>& onName) const;
  std::vector<std::string> MapNames() const;
  // Checks every listed map's entry, fields and files, listing the install's folders first.
  MapCheck CheckMaps() const;
  // Whether name can become a new map: new to the listed names and to every entry's ids.
  NameCheck CheckNewMapName(std::string_view name) const;

  MapRecord ReadRecord(std::string_view name) const;
  DocumentEdit WriteRecord(std::string_view name, const MapRecord& record);
  DocumentEdit AddMap(std::string_view name);
  DocumentEdit DeleteMap(std::string_view name);

  // The editor's commands, each done whole or not at all: every check that can refuse comes
  // before the first change, and the databank file for the map file name is made before the
  // document changes. Each returns what it changed, for the editor's undo history.
  DocumentEdit AddMapWithDatabank(std::string_view name);
  DocumentEdit StoreRecord(std::string_view name, const MapRecord& record);
  // Takes an edit back, or makes it again, restoring the lines byte for byte. Only the
  // edit made last, or undone last, may be given.
  void Undo(const DocumentEdit& edit);
  void Redo(const DocumentEdit& edit);
  // For the editor's undo history, which knows when the document is back as last saved.
  void SetModified(bool modified) { modified_ = modified; }
  // The command line's: the record is written and the map list saved, and only then is the
  // databank file made, so a command refused on the way leaves no file behind.
  void StoreRecordAndSave(std::string_view name, const MapRecord& record);

  // Writes the document to the install's map list file under the install's lock, waiting up
  // to lockWait for another Rostrel to finish its save. Throws
  // FileChangedElsewhere, writing nothing, when the file changed since it was loaded or last saved,
  // unless told to overwrite it.
  void Save(SaveMode mode = SaveMode::RefuseChangedFile,
            std::chrono::milliseconds lockWait = InstallLock::kDefaultWait);
  // Puts a backup of the map list back in place of the file, as a save would, and reads it.
  void Restore(Backup which);
  // Holds the install's lock from now on, so no other Rostrel saves before this one does.
  void HoldLock(std::chrono::milliseconds wait);
  // Whether the file's size or time differ from what was loaded or saved: a cheap look.
  bool LooksChangedOnDisk() const;
  // Whether the file's bytes differ from what was loaded or last saved.
  bool ChangedOnDisk() const;

 private:
  friend OpenedInstall OpenGameFolder(const QString&, std::optional<std::chrono::milliseconds>);

  // A record write checked in full, with the databank file its map file name wants.
  struct CheckedRecord {
    std::vector<LineEdit> edits;
    std::string mapFileName;
  };
  // Runs replace under the install's lock, after checking the file is as this document last
  // saw it (unless told to overwrite it), and takes its stamp afterwards.
  void ReplaceFile(SaveMode mode, std::chrono::milliseconds lockWait,
                   const std::function<void()>& replace);
  CheckedRecord CheckRecord(std::string_view name, const MapRecord& record) const;
  // The listed names and the entries' names that may equal name as Windows compares names:
  // every one for a name outside ASCII, else those on the few lines that may hold it.
  std::vector<std::string> NamesThatMayTake(std::string_view name) const;
  // Throws when the databank folder cannot hold a databank file for the map file name.
  void CheckDatabankName(std::string_view mapFileName) const;
  bool CreateDatabank(std::string_view mapFileName) const;
  void Apply(const CheckedRecord& checked);
  // Runs change with the map list logging what it changes; a change that fails keeps
  // nothing of the log.
  DocumentEdit Logged(const std::function<void()>& change);

  // The stamp of the file as loaded or saved; its hash is taken when first needed.
  const FileStamp& Stamp() const;

  FolderSet folders_;
  MapList maps_;
  bool modified_ = false;
  mutable FileStamp stamp_;
  mutable bool stampHashed_ = false;
  InstallLock lock_;
};

// An install opened from its game executable: the document, or the part of the install that
// is missing (a folder or the map list file), in which case nothing was read.
struct OpenedInstall {
  std::unique_ptr<GameDocument> document;
  QString missingPart;
};
// Derives and checks the install of a game executable; throws when the map list cannot be
// read. Given lockWait, the install's lock is taken before the map list is read and held by
// the document, so that nobody saves in between.
OpenedInstall OpenGameFolder(const QString& executablePath,
                             std::optional<std::chrono::milliseconds> lockWait = std::nullopt);
GameDocument LoadMapList(FolderSet folders);

}  // namespace rostrel
