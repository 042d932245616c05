// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/gamedocument.h"

#include <optional>
#include <unordered_set>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/entries/deletemap.h"
#include "document/entries/mapcheck.h"
#include "document/entries/mapentry.h"
#include "document/entries/movemap.h"
#include "document/entries/renamemap.h"
#include "document/install/databank.h"
#include "document/install/files.h"
#include "document/install/leftovers.h"
#include "document/install/maplistfile.h"
#include "document/install/platformfiles.h"
#include "document/mapformat.h"
#include "document/packs/packjournal.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"
#include "document/text/unifieddiff.h"

namespace rostrel {

using namespace format;

GameDocument::GameDocument(FolderSet folders, MapList maps, FileStamp stamp)
    : folders_(std::move(folders)),
      maps_(std::move(maps)),
      stamp_(std::move(stamp)),
      lock_(folders_.MapListFile) {}

void GameDocument::ListMapNames(const std::function<void(std::string_view)>& onName) const {
  ListMapReferences([&](std::size_t, std::string_view name) { onName(name); });
}

namespace {

// The map index is read from the map list alone; its failure names the file it is missing in.
template <typename Work>
decltype(auto) NamingMapListFile(const QString& mapListFile, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (Error& failure) {
    if (failure.Kind() == Failure::MapIndexUnclosed) failure.Add(PathValue(mapListFile));
    throw;
  }
}

// Takes back, last first, every change the map list logged since its log was started: a
// change of several steps that fails, or one made only to be looked at.
void TakeBackLoggedChanges(MapList& maps) {
  const std::vector<LineChange> made = maps.TakeChangeLog();
  for (auto undone = made.rbegin(); undone != made.rend(); ++undone) maps.Revert(*undone);
}

// Holds the install's lock for a scope, taken when it is not held already, and lets it go at
// the end only if this scope took it: a step run within another's lock keeps it held.
class LockForScope {
 public:
  LockForScope(InstallLock& lock, std::chrono::milliseconds wait)
      : lock_(lock), heldBefore_(lock.IsHeld()) {
    lock_.Acquire(wait);
  }
  ~LockForScope() {
    if (!heldBefore_) lock_.Release();
  }
  LockForScope(const LockForScope&) = delete;
  LockForScope& operator=(const LockForScope&) = delete;

 private:
  InstallLock& lock_;
  bool heldBefore_;
};

}  // namespace

void GameDocument::ListMapReferences(
    const std::function<void(std::size_t, std::string_view)>& onName) const {
  NamingMapListFile(folders_.MapListFile, [&] { VisitMapIndex(maps_, onName); });
}

MapCheck GameDocument::CheckMaps(CheckProgress* progress) const {
  return NamingMapListFile(folders_.MapListFile, [&] {
    return rostrel::CheckMaps(maps_, ListInstallFiles(folders_), progress);
  });
}

std::vector<std::string> GameDocument::MapNames() const {
  std::vector<std::string> names;
  ListMapNames([&](std::string_view name) { names.emplace_back(name); });
  return names;
}

bool GameDocument::Lists(std::string_view name) const {
  return NamingMapListFile(folders_.MapListFile,
                           [&] { return !FindReferences(maps_, name).empty(); });
}

NameCheck GameDocument::CheckNewMapName(std::string_view name) const {
  return rostrel::CheckNewMapName(name, NamesThatMayTake(name));
}

NameCheck GameDocument::CheckNewMapName(std::string_view name,
                                        const std::vector<std::string>& leaving) const {
  std::vector<std::string> taken = NamesThatMayTake(name);
  std::erase_if(taken, [&](const std::string& other) {
    const FoldedName folded(other);
    return std::any_of(leaving.begin(), leaving.end(),
                       [&](const std::string& gone) { return folded.SameAs(gone); });
  });
  return rostrel::CheckNewMapName(name, taken);
}

std::vector<std::string> GameDocument::NamesThatMayTake(std::string_view name) const {
  if (!IsAsciiBytes(name)) {
    std::vector<std::string> taken = MapNames();
    for (std::string& inEntry : NamesInEntries(maps_)) taken.push_back(std::move(inEntry));
    return taken;
  }
  const std::size_t opening = maps_.FindMarkedLine(kMapIndexHeader, 0);
  const std::size_t closing = maps_.FindMarkedLine(kMapIndexFooter, opening + 1);
  std::vector<std::string> taken;
  maps_.VisitLinesThatMayHold({name, NewDetailsId(name)},
                              [&](std::size_t index, std::string_view line) {
                                if (index > opening && index <= closing)
                                  for (std::string_view listed : NamesListedOn(line))
                                    taken.emplace_back(listed);
                                AddEntryNamesOn(line, taken);
                              });
  return taken;
}

MapRecord GameDocument::ReadRecord(std::string_view name) const {
  return WithMemoryFor(Failure::NoMemoryToReadMap, {QuotedBytesValue(name)},
                       [&] { return ReadMapRecord(maps_, name); });
}

void GameDocument::ListMapRecords(
    const std::function<bool(std::string_view name, const MapRecord* record)>& onMap) const {
  NamingMapListFile(folders_.MapListFile, [&] { VisitMapRecords(maps_, onMap); });
}

void GameDocument::RequireNewMapName(std::string_view name,
                                     const std::vector<std::string>& leaving) const {
  switch (leaving.empty() ? CheckNewMapName(name) : CheckNewMapName(name, leaving)) {
    case NameCheck::Accepted:
      return;
    case NameCheck::Empty:
      throw Error(Failure::NewMapWithoutName);
    case NameCheck::Taken:
      throw Error(Failure::MapNameTaken, {QuotedBytesValue(name)});
    case NameCheck::Unsafe:
      throw Error(Failure::MapNameUnsafe, {QuotedBytesValue(name)});
  }
}

void GameDocument::CheckDatabankName(std::string_view mapFileName) const {
  if (!folders_.DatabanksDir.isEmpty()) rostrel::CheckDatabankName(folders_, mapFileName);
}

void GameDocument::MakeDatabank(std::string_view mapFileName, CreatedFiles& made) const {
  if (folders_.DatabanksDir.isEmpty()) return;
  if (const auto path = CreateDatabank(folders_, mapFileName)) made.Add(*path);
}

DocumentEdit GameDocument::Change(const std::function<void()>& change) {
  maps_.StartChangeLog();
  try {
    change();
  } catch (...) {
    // A change of several steps takes back those made before the one that failed.
    TakeBackLoggedChanges(maps_);
    throw;
  }
  DocumentEdit edit{maps_.TakeChangeLog(), state_, state_};
  if (!edit.Empty()) edit.after = state_ = ++lastState_;
  return edit;
}

void GameDocument::Finish(const DocumentEdit& edit, AndSave save, CreatedFiles& made) {
  // A command that changed no line leaves the file, its line breaks and its backups alone.
  if (save == AndSave::Yes && !edit.Empty()) {
    try {
      Save();
    } catch (...) {
      Undo(edit);
      throw;
    }
  }
  made.Keep();
}

DocumentEdit GameDocument::AddMap(std::string_view name, AndSave save) {
  return AddMap(name, StarterRecord(name), save);
}

DocumentEdit GameDocument::AddMap(std::string_view name, const MapRecord& record, AndSave save) {
  return WithMemoryFor(Failure::NoMemoryToAddMap, {QuotedBytesValue(name)}, [&] {
    RequireNewMapName(name);
    FindNewEntryPlace(maps_);
    RequireWritableRecord(record, name);
    const std::string mapFileName = MapFileName(record);
    CheckDatabankName(mapFileName);
    CreatedFiles made;
    if (save != AndSave::DryRun) MakeDatabank(mapFileName, made);
    const DocumentEdit edit = Change([&] { AddMapEntry(maps_, name, record); });
    Finish(edit, save, made);
    return edit;
  });
}

DocumentEdit GameDocument::StoreRecord(std::string_view name, const MapRecord& record,
                                       AndSave save) {
  return WithMemoryFor(Failure::NoMemoryToChangeMap, {QuotedBytesValue(name)}, [&] {
    const std::vector<LineEdit> edits = PlanRecordWrite(maps_, name, record);
    const std::string mapFileName = MapFileName(record);
    CheckDatabankName(mapFileName);
    CreatedFiles made;
    if (save != AndSave::DryRun) MakeDatabank(mapFileName, made);
    const DocumentEdit edit = Change([&] { ApplyLineEdits(maps_, edits); });
    Finish(edit, save, made);
    return edit;
  });
}

DocumentEdit GameDocument::DeleteMap(std::string_view name, AndSave save) {
  return WithMemoryFor(Failure::NoMemoryToDeleteMap, {QuotedBytesValue(name)}, [&] {
    // Every line of the entry is found before the first one goes, so the checks and the
    // change are one step; a delete makes no files.
    CreatedFiles made;
    const DocumentEdit edit = Change([&] { DeleteMapEntry(maps_, name); });
    Finish(edit, save, made);
    return edit;
  });
}

namespace {

// The first of the maps a command of several names, for its failure to name.
FailureValue FirstOf(const std::vector<std::string>& names) {
  return QuotedBytesValue(names.empty() ? std::string() : names.front());
}

}  // namespace

DocumentEdit GameDocument::DeleteMaps(const std::vector<std::string>& names, AndSave save) {
  return WithMemoryFor(Failure::NoMemoryToDeleteMap, {FirstOf(names)}, [&] {
    std::vector<std::string> once;
    std::unordered_set<std::string_view> seen;
    for (const std::string& name : names)
      if (seen.insert(name).second) once.push_back(name);
    CreatedFiles made;
    const DocumentEdit edit = Change([&] { DeleteMapEntries(maps_, once); });
    Finish(edit, save, made);
    return edit;
  });
}

DocumentEdit GameDocument::StoreRecords(
    const std::vector<std::pair<std::string, MapRecord>>& records, AndSave save) {
  std::vector<std::string> names;
  for (const auto& [name, record] : records) names.push_back(name);
  return WithMemoryFor(Failure::NoMemoryToChangeMap, {FirstOf(names)}, [&] {
    // Every record is planned first, so that one that refuses its text stops the command
    // before any file or line is made.
    for (const auto& [name, record] : records) {
      PlanRecordWrite(maps_, name, record);
      CheckDatabankName(MapFileName(record));
    }
    CreatedFiles made;
    if (save != AndSave::DryRun)
      for (const auto& [name, record] : records) MakeDatabank(MapFileName(record), made);
    // Planned again one after another, since each write moves the lines after it; a record
    // two maps share is written once.
    const DocumentEdit edit = Change([&] {
      for (const auto& [name, record] : records) WriteMapRecord(maps_, name, record);
    });
    Finish(edit, save, made);
    return edit;
  });
}

DocumentEdit GameDocument::StoreField(const std::vector<std::string>& names, Field field,
                                      std::string_view raw, AndSave save) {
  std::vector<std::pair<std::string, MapRecord>> records;
  for (const std::string& name : names) {
    MapRecord record = ReadRecord(name);
    record[field] = std::string(raw);
    records.emplace_back(name, std::move(record));
  }
  return StoreRecords(records, save);
}

DocumentEdit GameDocument::DuplicateMap(std::string_view name, std::string_view newName,
                                        AndSave save) {
  return AddMap(newName, ReadRecord(name), save);
}

RenameEdit GameDocument::RenameMap(std::string_view name, std::string_view newName, AndSave save) {
  return WithMemoryFor(Failure::NoMemoryToChangeMap, {QuotedBytesValue(name)}, [&] {
    CreatedFiles made;
    if (newName == name) return RenameEdit{{{}, state_, state_}, {}};
    RequireNewMapName(newName, {std::string(name)});
    RenameEdit renamed;
    static_cast<DocumentEdit&>(renamed) =
        Change([&] { renamed.keptRecordId = RenameMapEntry(maps_, name, newName); });
    Finish(renamed, save, made);
    return renamed;
  });
}

DocumentEdit GameDocument::MoveMap(std::string_view name, std::size_t position, AndSave save) {
  return WithMemoryFor(Failure::NoMemoryToChangeMap, {QuotedBytesValue(name)}, [&] {
    CreatedFiles made;
    const DocumentEdit edit = NamingMapListFile(folders_.MapListFile, [&] {
      return Change([&] { MoveMapReference(maps_, name, position); });
    });
    Finish(edit, save, made);
    return edit;
  });
}

std::string GameDocument::DiffAgainstFile(std::string_view written) const {
  const std::string label =
      QFile::encodeName(QDir::toNativeSeparators(folders_.MapListFile)).toStdString();
  // The text loaded is the file's until a save replaces it or another program changes it.
  if (stampOfLoadedText_ && !LooksChangedOnDisk())
    return UnifiedDiff(maps_.LoadedText(), written, label, label);
  const MapList onDisk = LoadMapListFile(folders_.MapListFile);
  return UnifiedDiff(onDisk.LoadedText(), written, label, label);
}

namespace {

// The bytes a save of maps writes, in one buffer taken at once: grown piece by piece, a large
// list's would be copied and its pages touched several times over.
std::string SavedBytes(const MapList& maps) {
  std::string written;
  written.reserve(maps.LoadedText().size() + 2 * maps.Count());
  maps.VisitSavedBytes([&](std::string_view bytes) { written.append(bytes); });
  return written;
}

}  // namespace

std::string GameDocument::SaveDiff() const {
  return DiffAgainstFile(SavedBytes(maps_));
}

std::string GameDocument::ChangeDiff(const std::function<void(MapList&)>& change) {
  maps_.StartChangeLog();
  try {
    change(maps_);
    std::string written = SavedBytes(maps_);
    TakeBackLoggedChanges(maps_);
    return DiffAgainstFile(written);
  } catch (...) {
    TakeBackLoggedChanges(maps_);
    throw;
  }
}

std::string GameDocument::RestoreDiff(Backup which) const {
  return DiffAgainstFile(ReadBackup(which).LoadedText());
}

MapList GameDocument::ReadBackup(Backup which) const {
  MapList backup = LoadMapListBackup(folders_.MapListFile, which);
  try {
    VisitMapIndex(backup, [](std::size_t, std::string_view) {});
  } catch (const Error&) {
    throw Error(Failure::BackupNotMapList, {PathValue(BackupPath(folders_.MapListFile, which))});
  }
  return backup;
}

void GameDocument::CommitChange(
    const std::function<void(MapList&)>& change,
    const std::function<void(std::uint64_t before, std::uint64_t after)>& prepare,
    const std::function<void()>& finish) {
  if (IsModified()) throw Error(Failure::PackMapListModified);
  maps_.StartChangeLog();
  try {
    change(maps_);
  } catch (...) {
    TakeBackLoggedChanges(maps_);
    throw;
  }
  const DocumentEdit edit{maps_.TakeChangeLog(), state_, ++lastState_};
  state_ = edit.after;
  try {
    ContentHasher after;
    maps_.VisitSavedBytes([&](std::string_view bytes) { after.Add(bytes); });
    prepare(Stamp().hash, after.Value());
    ReplaceFile(maps_, SaveMode::RefuseChangedFile, WrittenBytes::Lines);
  } catch (...) {
    Undo(edit);
    throw;
  }
  MarkSaved();
  finish();
}

namespace {

// The map list file read whole, and the stamp of what was read.
struct MapListRead {
  MapList maps;
  FileStamp stamp;
};

MapListRead ReadMapListFile(const QString& path) {
  // Taken before the read, so that a change made while it reads shows as another version.
  const FileVersion version = VersionToTrust(path);
  MapList maps = LoadMapListFile(path);
  FileStamp stamp{qint64(maps.LoadedText().size()), QFileInfo(path).lastModified(), 0, version};
  return {std::move(maps), std::move(stamp)};
}

// The one change that makes the lines of from those of to: the lines between the longest runs
// that both start with and both end with, replaced. None when the lines are the same.
std::vector<LineChange> ChangeBetween(const MapList& from, const MapList& to) {
  const std::size_t fromCount = from.Count();
  const std::size_t toCount = to.Count();
  std::size_t head = 0;
  while (head < fromCount && head < toCount && from.Line(head) == to.Line(head)) ++head;
  if (head == fromCount && head == toCount) return {};
  std::size_t tail = 0;
  while (tail < fromCount - head && tail < toCount - head &&
         from.Line(fromCount - 1 - tail) == to.Line(toCount - 1 - tail))
    ++tail;
  return {{head, from.Lines(head, fromCount - head - tail), to.Lines(head, toCount - head - tail)}};
}

}  // namespace

DocumentEdit GameDocument::Reload() {
  return WithMemoryFor(Failure::NoMemoryToLoadMapList, {PathValue(folders_.MapListFile)}, [&] {
    MapListRead read = ReadMapListFile(folders_.MapListFile);
    // The lines read take the place of the list, so that what was loaded is the file's text;
    // the change between the two takes the list back.
    DocumentEdit edit{ChangeBetween(maps_, read.maps), state_, ++lastState_,
                      FileReread{Known(), {}}};
    maps_ = std::move(read.maps);
    stamp_ = std::move(read.stamp);
    stampHashed_ = false;
    stampOfLoadedText_ = true;
    reading_ = ++lastReading_;
    edit.reread->after = Known();
    state_ = edit.after;
    MarkSaved();
    return edit;
  });
}

void GameDocument::TakeKnown(const KnownFile& known) {
  stamp_ = known.stamp;
  stampHashed_ = true;
  stampOfLoadedText_ = false;
  reading_ = known.reading;
}

void GameDocument::Undo(const DocumentEdit& edit) {
  WithMemoryFor(Failure::NoMemoryToUndo, {}, [&] {
    maps_.RevertAll(edit.changes);
    state_ = edit.before;
    // A save since the reload knows the file better than the reload did.
    if (edit.reread && reading_ == edit.reread->after.reading) TakeKnown(edit.reread->before);
  });
}

void GameDocument::Redo(const DocumentEdit& edit) {
  WithMemoryFor(Failure::NoMemoryToRedo, {}, [&] {
    maps_.ReapplyAll(edit.changes);
    state_ = edit.after;
    if (edit.reread && reading_ == edit.reread->before.reading) TakeKnown(edit.reread->after);
  });
}

const FileStamp& GameDocument::Stamp() const {
  if (!stampHashed_) {
    ContentHasher hasher;
    hasher.Add(maps_.LoadedText());
    stamp_.hash = hasher.Value();
    stampHashed_ = true;
  }
  return stamp_;
}

bool GameDocument::LooksChangedOnDisk() const {
  return LooksChanged(folders_.MapListFile, stamp_);
}

bool GameDocument::ChangedOnDisk() const {
  const FileStamp now = StampOfFile(folders_.MapListFile);
  return now.size != Stamp().size || now.hash != Stamp().hash;
}

void GameDocument::UnderLock(std::chrono::milliseconds lockWait,
                             const std::function<void()>& work) {
  const LockForScope held(lock_, lockWait);
  work();
}

void GameDocument::ReplaceFile(const MapList& maps, SaveMode mode, WrittenBytes which) {
  RemoveLeftoverTemporaries(folders_.MapListFile);
  const bool checked = mode == SaveMode::RefuseChangedFile;
  // Until the first save the file is checked against the text loaded, which is at hand.
  const auto known =
      checked && stampOfLoadedText_ ? std::optional(maps_.LoadedText()) : std::nullopt;
  // Bytes at hand are hashed only when the file's version cannot stand for them.
  stamp_ = SaveMapListFile(maps, folders_.MapListFile,
                           checked ? std::optional(known ? stamp_ : Stamp()) : std::nullopt, known,
                           which, atReadOnly_);
  stamp_.modified = QFileInfo(folders_.MapListFile).lastModified();
  stampHashed_ = true;
  stampOfLoadedText_ = which == WrittenBytes::AsLoaded;
  reading_ = ++lastReading_;
}

void GameDocument::Save(SaveMode mode, std::chrono::milliseconds lockWait) {
  UnderLock(lockWait, [&] { ReplaceFile(maps_, mode, WrittenBytes::Lines); });
  MarkSaved();
}

bool GameDocument::MapListReadOnly() const {
  return IsReadOnlyFile(LinkedFile(folders_.MapListFile));
}

void GameDocument::SaveCopy(const QString& copy) const {
  SaveMapListCopy(maps_, folders_.MapListFile, copy);
}

void GameDocument::Restore(Backup which) {
  UnderLock(InstallLock::kDefaultWait, [&] {
    MapList backup = ReadBackup(which);
    ReplaceFile(backup, SaveMode::RefuseChangedFile, WrittenBytes::AsLoaded);
    maps_ = std::move(backup);
  });
  state_ = ++lastState_;
  MarkSaved();
}

namespace {

// Leftovers of a save that was stopped go while no other Rostrel saves; a folder where they
// cannot go (read-only media) still opens. The lock is taken only when there are some, so
// that a command that only reads writes nothing.
void RemoveLeftoversWhileFree(InstallLock& lock, const QString& mapListFile) {
  if (LeftoverTemporaries(mapListFile).isEmpty()) return;
  try {
    const LockForScope held(lock, std::chrono::milliseconds(0));
    RemoveLeftoverTemporaries(mapListFile);
  } catch (const Error&) {
  }
}

// A pack step that was stopped is finished or undone before the map list is read, so that
// the list read is the one the files agree with. A step another Rostrel is making is its own.
void SettlePackStepWhileFree(InstallLock& lock, const FolderSet& folders) {
  if (!PackStepStopped(folders)) return;
  std::optional<LockForScope> held;
  try {
    held.emplace(lock, std::chrono::milliseconds(0));
  } catch (const Error&) {
    return;
  }
  SettlePackJournal(folders);
}

}  // namespace

GameDocument LoadMapList(FolderSet folders) {
  MapListRead read = ReadMapListFile(folders.MapListFile);
  return GameDocument(std::move(folders), std::move(read.maps), std::move(read.stamp));
}

OpenedInstall OpenGameFolder(const QString& executableOrFolder,
                             std::optional<std::chrono::milliseconds> lockWait,
                             AtStoppedStep atStoppedStep) {
  // A folder's install is the one of an executable in it; only its folder counts, so the
  // name given it is any.
  const bool folder = QFileInfo(executableOrFolder).isDir();
  FolderSet folders =
      DeriveFolderSet(folder ? QDir(executableOrFolder).filePath(QStringLiteral("Skarrow.exe"))
                             : executableOrFolder);
  QString missing = MissingInstallPart(folders);
  if (!missing.isEmpty()) return {nullptr, std::move(missing)};
  InstallLock lock(folders.MapListFile);
  if (lockWait) lock.Acquire(*lockWait);
  const bool leave = atStoppedStep == AtStoppedStep::Leave;
  const bool packStepLeft = leave && PackStepStopped(folders);
  if (!leave) {
    RemoveLeftoversWhileFree(lock, folders.MapListFile);
    SettlePackStepWhileFree(lock, folders);
  }
  auto document = std::make_unique<GameDocument>(LoadMapList(std::move(folders)));
  if (lockWait) document->lock_ = std::move(lock);
  return {std::move(document), {}, packStepLeft};
}

}  // namespace rostrel
