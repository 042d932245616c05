// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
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
#include "document/install/createdfiles.h"
#include "document/install/filestamp.h"
#include "document/install/folderset.h"
#include "document/install/installlock.h"
#include "document/install/maplistfile.h"
#include "document/maplist.h"

namespace rostrel {

struct OpenedInstall;

// What opening an install does with what a stopped step left (a pack step's journal, a save's
// temporaries): settles it while no other Rostrel writes, or leaves every file as it is, for a
// dry run, which changes nothing.
enum class AtStoppedStep { Settle, Leave };

// The map list file as a document knew it at one time: its stamp, and which reading or save of
// the file that was, so that a stamp taken later is never mistaken for it.
struct KnownFile {
  FileStamp stamp;
  std::uint64_t reading = 0;
};

// The file a reload read the document from, and the one the document knew before.
struct FileReread {
  KnownFile before;
  KnownFile after;
};

// The lines one command changed, so that it can be taken back and made again, and the
// states of the document before and after it; for a reload, the file it read too.
struct DocumentEdit {
  std::vector<LineChange> changes;
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  std::optional<FileReread> reread = std::nullopt;
  bool Empty() const { return changes.empty() && !reread; }
};

// A rename's edit, with the id its map's record keeps when that is not "NEWNAME-0" (see
// RenameMapEntry), which both front ends tell the user.
struct RenameEdit : DocumentEdit {
  std::optional<std::string> keptRecordId;
};

// An open install: its folder set and its map list document, which always travel together.
class GameDocument {
 public:
  enum class SaveMode { RefuseChangedFile, Overwrite };
  // Whether a command saves the map list once its change is made. DryRun makes the change to
  // the document alone, after every check, writing no file at all (not the databank file it
  // would make), so that SaveDiff shows what the command would save; the caller then drops
  // the document or undoes the edit.
  enum class AndSave { No, Yes, DryRun };

  // stamp is what the map list file was when maps was read from it.
  GameDocument(FolderSet folders, MapList maps, FileStamp stamp = {});

  const FolderSet& Folders() const { return folders_; }
  const MapList& Maps() const { return maps_; }
  // Whether the document differs from the file as last loaded or saved: an undo back to that
  // state makes it unmodified again.
  bool IsModified() const { return state_ != savedState_; }

  // Hands each map name of the map index to onName in file order; throws when the index
  // or its closing line is missing, after handing on the names found before.
  void ListMapNames(const std::function<void(std::string_view)>& onName) const;
  // The same, with the index of each name's reference line.
  void ListMapReferences(const std::function<void(std::size_t, std::string_view)>& onName) const;
  std::vector<std::string> MapNames() const;
  // Whether the map index lists name, found by a search of the lines that may hold it.
  bool Lists(std::string_view name) const;
  // Checks every listed map's entry, fields and files, listing the install's folders first.
  MapCheck CheckMaps(CheckProgress* progress = nullptr) const;
  // Whether name can become a new map: new to the listed names and to every element's id.
  NameCheck CheckNewMapName(std::string_view name) const;
  // The same as if the maps and entries named leaving were gone (those a step takes out before
  // it adds name).
  NameCheck CheckNewMapName(std::string_view name, const std::vector<std::string>& leaving) const;
  MapRecord ReadRecord(std::string_view name) const;
  // Hands each map of the map index to onMap in file order with its record, or null where
  // ReadRecord would fail, until onMap returns false: one walk of the list, for what shows the
  // fields of every map.
  void ListMapRecords(
      const std::function<bool(std::string_view name, const MapRecord* record)>& onMap) const;

  // The commands a user gives, each done whole or not at all, in one order: every check that
  // can refuse, then the files the command needs (the databank file of its map file name),
  // then the change to the document, then the save when asked for (a command that changed
  // nothing saves nothing). A step that fails takes
  // back what the steps before it made. Each returns what it changed, for the editor's undo
  // history; an edit that changes nothing is empty and leaves the document as it was.
  //
  // Adds a map whose new entry holds record, the starter values unless given.
  DocumentEdit AddMap(std::string_view name, AndSave save = AndSave::No);
  DocumentEdit AddMap(std::string_view name, const MapRecord& record, AndSave save = AndSave::No);
  // Makes the map's record hold record, changing only the fields that differ.
  DocumentEdit StoreRecord(std::string_view name, const MapRecord& record,
                           AndSave save = AndSave::No);
  // Removes the map's reference, container block and record; its files stay on disk.
  DocumentEdit DeleteMap(std::string_view name, AndSave save = AndSave::No);
  // Removes each of the maps as DeleteMap does, all in one edit: a failure of any leaves every
  // one. A name given twice counts once.
  DocumentEdit DeleteMaps(const std::vector<std::string>& names, AndSave save = AndSave::No);
  // Makes each named map's record hold its record, as StoreRecord does, all in one edit: every
  // record is checked before the first one changes, and the databank files their map file
  // names need are made as StoreRecord makes one.
  DocumentEdit StoreRecords(const std::vector<std::pair<std::string, MapRecord>>& records,
                            AndSave save = AndSave::No);
  // Sets one field of each of the maps to the same raw text, as StoreRecords does.
  DocumentEdit StoreField(const std::vector<std::string>& names, Field field, std::string_view raw,
                          AndSave save = AndSave::No);
  // Adds a map named newName, checked as AddMap checks a name, whose new entry holds the twelve
  // field texts of name's record byte for byte, under ids of its own ("NEWNAME",
  // "NEWNAME-0"); it goes where AddMap puts a map, and gets its databank file as AddMap makes
  // one. Only the twelve fields are copied: other lines of the source's blocks are not.
  DocumentEdit DuplicateMap(std::string_view name, std::string_view newName,
                            AndSave save = AndSave::No);
  // Gives a listed map a new list name, checked as AddMap checks a name with the map's own
  // names left aside (so a change of letter case alone is taken); see RenameMapEntry for what
  // changes. The same name again changes nothing.
  RenameEdit RenameMap(std::string_view name, std::string_view newName, AndSave save = AndSave::No);
  // Moves a listed map to place position (1 for the first) in the map index; see
  // MoveMapReference.
  DocumentEdit MoveMap(std::string_view name, std::size_t position, AndSave save = AndSave::No);

  // What a save would change, as a unified diff (see UnifiedDiff) of the map list file on disk
  // against the bytes a save of the document would write: empty when they are the same.
  std::string SaveDiff() const;
  // The same for the map list change change makes, taken back after; the document stays as
  // it was. For a step that commits its own change (a map pack's), shown before it is made.
  std::string ChangeDiff(const std::function<void(MapList&)>& change);
  // What Restore would put in place of the file, as the same diff; the backup is read and
  // checked as Restore reads it.
  std::string RestoreDiff(Backup which) const;

  // A change whose save is the commit point of a step that writes other files too (a map
  // pack's): with no unsaved change before it, change edits the lines, prepare writes what must
  // stand before the commit, knowing the hashes of the file before and after it, then the map
  // list is saved and finish does the rest. A failure up to the save takes the change back;
  // the caller undoes its own files. Not on the undo history: the result is the saved file.
  void CommitChange(const std::function<void(MapList&)>& change,
                    const std::function<void(std::uint64_t before, std::uint64_t after)>& prepare,
                    const std::function<void()>& finish);
  // Runs work under the install's lock, waiting up to lockWait for it; the lock may be held
  // already.
  void UnderInstallLock(std::chrono::milliseconds lockWait, const std::function<void()>& work) {
    UnderLock(lockWait, work);
  }
  // Reads the map list file anew, as one edit: the document's lines become the file's, and the
  // file as read is the one the next save is checked against, so the document is unmodified.
  // Undone, it gives back the lines as they were and the file the document knew then, so that a
  // save asks again before it overwrites what was read; a save made since stays the file known.
  // Throws, changing nothing, when the file cannot be read.
  DocumentEdit Reload();
  // Takes an edit back, or makes it again, restoring the lines byte for byte. Only the
  // edit made last, or undone last, may be given.
  void Undo(const DocumentEdit& edit);
  void Redo(const DocumentEdit& edit);

  // Writes the document to the install's map list file under the install's lock, waiting up
  // to lockWait for another Rostrel to finish its save. Throws FileChangedElsewhere, writing
  // nothing, when the file changed since it was loaded or last saved, unless told to
  // overwrite it.
  void Save(SaveMode mode = SaveMode::RefuseChangedFile,
            std::chrono::milliseconds lockWait = InstallLock::kDefaultWait);
  // What every save, restore and pack step does with a map list file that is read-only: until
  // told otherwise (by the user who was asked, or by an option), it refuses the file, saving
  // nothing; told to, it replaces the file, the new one read-only as it was.
  void SetAtReadOnly(AtReadOnly atReadOnly) { atReadOnly_ = atReadOnly; }
  // Whether the map list file is read-only now, as a save would find it.
  bool MapListReadOnly() const;
  // Writes the bytes a save would write to copy, a file of the user's choosing, through the
  // safe writer: the install's map list file, its backups, its lock and whether the document is
  // modified all stay as they are. Refuses the map list file and the files kept beside it.
  void SaveCopy(const QString& copy) const;
  // Puts a backup of the map list back in place of the file, as a save would, and reads it.
  // A backup is read only when it is a regular file of the map list's folder holding a map
  // index.
  void Restore(Backup which);
  // Whether the file's size or time differ from what was loaded or saved: a cheap look.
  bool LooksChangedOnDisk() const;
  // Whether the file's bytes differ from what was loaded or last saved.
  bool ChangedOnDisk() const;

 private:
  friend OpenedInstall OpenGameFolder(const QString&, std::optional<std::chrono::milliseconds>,
                                      AtStoppedStep);

  // Runs work under the install's lock, waiting up to lockWait for it.
  void UnderLock(std::chrono::milliseconds lockWait, const std::function<void()>& work);
  // Replaces the map list file by maps, refusing a file changed since this document last saw
  // it unless told to overwrite it, and takes the new stamp; the lock is held.
  void ReplaceFile(const MapList& maps, SaveMode mode, WrittenBytes which);
  // The listed names and the elements' ids that may equal name as Windows compares names:
  // every one for a name outside ASCII, else those on the few lines that may hold it.
  std::vector<std::string> NamesThatMayTake(std::string_view name) const;
  // Throws, saying why, unless name can become a new map (with the maps named leaving gone).
  void RequireNewMapName(std::string_view name, const std::vector<std::string>& leaving = {}) const;
  // The databank file of a map file name, checked and made where the document has a databank
  // folder: a map list held without its install (in tests) has none, and so writes nowhere.
  void CheckDatabankName(std::string_view mapFileName) const;
  void MakeDatabank(std::string_view mapFileName, CreatedFiles& made) const;
  // The change step of a command: runs change with the map list logging what it changes, and
  // moves the document to a new state when anything changed. A change that fails keeps
  // nothing of the log.
  DocumentEdit Change(const std::function<void()>& change);
  // The last step of a command: saves when asked, taking the edit back when the save fails,
  // and then keeps the files the command made.
  void Finish(const DocumentEdit& edit, AndSave save, CreatedFiles& made);
  void MarkSaved() { savedState_ = state_; }

  // The backup Restore would put back, read and checked.
  MapList ReadBackup(Backup which) const;
  // The unified diff of the map list file on disk against written.
  std::string DiffAgainstFile(std::string_view written) const;

  // The stamp of the file as loaded or saved; its hash is taken when first needed.
  const FileStamp& Stamp() const;
  KnownFile Known() const { return {Stamp(), reading_}; }
  // Makes known the file the document knows from now on, whose stamp is hashed already and is
  // not that of the text loaded.
  void TakeKnown(const KnownFile& known);

  FolderSet folders_;
  MapList maps_;
  // Each change moves the document to a state never used before, so that the state saved
  // last comes back only by undoing or redoing to it.
  std::uint64_t state_ = 0;
  std::uint64_t savedState_ = 0;
  std::uint64_t lastState_ = 0;
  mutable FileStamp stamp_;
  mutable bool stampHashed_ = false;
  // Whether the stamp is that of the text loaded (or put back), rather than of a save.
  bool stampOfLoadedText_ = true;
  // Which reading or save of the file the stamp is of; each one gets a number never used before.
  std::uint64_t reading_ = 0;
  std::uint64_t lastReading_ = 0;
  AtReadOnly atReadOnly_ = AtReadOnly::Refuse;
  InstallLock lock_;
};

// An install opened from its game executable or its install folder: the document, or the part of
// the install that is missing (a folder or the map list file), in which case nothing was read.
struct OpenedInstall {
  std::unique_ptr<GameDocument> document;
  QString missingPart;
  // Left as asked: a stopped pack step's journal, which the next command that writes settles.
  bool packStepLeft = false;
};
// Derives and checks the install of a game executable, or of the install folder it stands in;
// throws when the map list cannot be
// read. Given lockWait, the install's lock is taken before the map list is read and held by
// the document, so that nobody saves in between.
OpenedInstall OpenGameFolder(const QString& executableOrFolder,
                             std::optional<std::chrono::milliseconds> lockWait = std::nullopt,
                             AtStoppedStep atStoppedStep = AtStoppedStep::Settle);
GameDocument LoadMapList(FolderSet folders);

}  // namespace rostrel
