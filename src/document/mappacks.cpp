// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mappacks.h"

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/entries/addmap.h"
#include "document/entries/deletemap.h"
#include "document/entries/mapentry.h"
#include "document/error.h"
#include "document/gamedocument.h"
#include "document/install/databank.h"
#include "document/install/files.h"
#include "document/install/filestamp.h"
#include "document/install/layout.h"
#include "document/install/paths.h"
#include "document/install/safewriter.h"
#include "document/mapexport.h"
#include "document/packs/packcontents.h"
#include "document/packs/packjournal.h"
#include "document/packs/packnames.h"
#include "document/packs/packsource.h"
#include "document/text/linevalues.h"
#include "document/text/namefolding.h"

namespace rostrel {

namespace {

// Where a file of the pack goes, from the game folder as it stands on disk, with the folders
// to make on the way; refuses a way through a link or onto something that is not a file.
QString TargetOf(const FolderSet& folders, const QString& member, QStringList& newFolders) {
  const QString resolved = ResolveFolded(folders.GameDir, member).mid(folders.GameDir.size());
  if (const QString link = LinkOnTheWay(folders, resolved); !link.isEmpty())
    throw Error(Failure::PackTargetThroughLink,
                {PathValue(folders.GameDir + resolved), PathValue(link)});
  const QStringList parts = resolved.split(u'/');
  QString walked;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    walked += parts[i];
    const QFileInfo info(folders.GameDir + walked);
    const bool last = i + 1 == parts.size();
    if (!last && !info.exists()) {
      // Two files of the pack may spell a new folder in two letter cases: it is one folder.
      const auto planned = std::find_if(newFolders.begin(), newFolders.end(),
                                        [&](const QString& f) { return SameFileName(f, walked); });
      if (planned == newFolders.end())
        newFolders << walked;
      else
        walked = *planned;
    }
    if (!last && info.exists() && !info.isDir())
      throw Error(Failure::PackTargetNotFile, {PathValue(folders.GameDir + resolved)});
    if (last && info.exists() && !info.isFile())
      throw Error(Failure::PackTargetNotFile, {PathValue(folders.GameDir + resolved)});
    if (!last) walked += u'/';
  }
  return walked;
}

const PlannedRemoval* RemovalOf(const std::optional<UninstallPlan>& update, const QString& path) {
  if (!update) return nullptr;
  for (const PlannedRemoval& removal : update->files)
    if (SameFileName(removal.file.path, path)) return &removal;
  return nullptr;
}

// What the file at path holds once the pack of the same name is out: none when it goes.
std::optional<FileBytes> BytesAfterUpdate(const FolderSet& folders,
                                          const std::optional<UninstallPlan>& update,
                                          const QString& path, bool& takesOverOld) {
  const std::optional<FileBytes> now = BytesOfFile(folders.GameDir + path);
  const PlannedRemoval* removal = RemovalOf(update, path);
  takesOverOld = false;
  if (!removal) return now;
  switch (removal->action) {
    case PlannedRemoval::Action::Remove:
      takesOverOld = true;
      return std::nullopt;
    case PlannedRemoval::Action::PutBack:
      takesOverOld = true;
      return FileBytes{removal->file.keptSize, removal->file.keptHash};
    default:
      return now;
  }
}

void PlanFile(const FolderSet& folders, const std::optional<UninstallPlan>& update,
              const ConflictChoices& choices, PlannedFile file, InstallPlan& plan) {
  bool takesOver = false;
  const std::optional<FileBytes> theirs = BytesAfterUpdate(folders, update, file.path, takesOver);
  if (!theirs) {
    file.kind = PlannedFile::Kind::New;
  } else {
    file.theirsSize = theirs->size;
    file.theirsHash = theirs->hash;
    const bool same = theirs->size == file.size && theirs->hash == file.hash;
    file.kind = same ? PlannedFile::Kind::Shared : PlannedFile::Kind::Conflict;
    if (!same) file.choice = choices.For(file.path);
  }
  // A file shared with what the update puts back needs nothing written: the put back makes it.
  file.takesOverOld = takesOver && file.Written();
  plan.files.push_back(std::move(file));
}

// Appends the names and record ids of the maps the uninstall takes out, which maps put in after
// it may take.
void AddLeavingNames(const GameDocument& document, const UninstallPlan& uninstall,
                     std::vector<std::string>& leaving) {
  for (const PlannedMapRemoval& map : uninstall.maps) {
    if (map.action != PlannedMapRemoval::Action::Remove) continue;
    leaving.push_back(map.name);
    leaving.push_back(LocateContainer(document.Maps(), map.name).detailsId);
  }
}

// Checks the names and ids of the pack's maps as if the maps named leaving were gone; returns
// the ids they take, for the other packs of a step to be checked against.
std::vector<std::string> CheckMapNames(const GameDocument& document, const InstallPlan& plan,
                                       const std::vector<std::string>& detailsIds,
                                       const std::vector<std::string>& leaving) {
  std::vector<std::string> inPack;
  for (std::size_t i = 0; i < plan.maps.size(); ++i) {
    const std::string& name = plan.maps[i].name;
    if (QString::fromUtf8(name.data(), qsizetype(name.size())).toUtf8().toStdString() != name ||
        !IsListableMapName(name))
      throw Error(Failure::PackMapNameUnfit, {QuotedBytesValue(name)});
    std::vector<std::string> ids = {name};
    if (detailsIds[i] != NewDetailsId(name)) ids.push_back(detailsIds[i]);
    for (const std::string& id : ids) {
      if (document.CheckNewMapName(id, leaving) == NameCheck::Taken)
        throw Error(Failure::PackMapNameTaken, {plan.info.name, QuotedBytesValue(name)});
      if (CheckNewMapName(id, inPack) == NameCheck::Taken)
        throw Error(Failure::PackMapsShareId, {plan.info.name, QuotedBytesValue(name)});
    }
    inPack.insert(inPack.end(), ids.begin(), ids.end());
    inPack.push_back(NewDetailsId(name));
  }
  return inPack;
}

// Rostrel's folder of kept files is its own: a link planted in its place would have the copies
// written wherever it leads.
void RequireKeptFolderOwn(const FolderSet& folders) {
  for (const QString& folder : {PackFolderPath(folders), PackFolderPath(folders) + "kept"}) {
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.isSymLink())
      throw Error(Failure::PackTargetThroughLink,
                  {PathValue(info.filePath()), PathValue(info.filePath())});
  }
}

QString NowText() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

bool NamedAsKept(const PackRecord& record, const QString& name) {
  for (const InstalledPack& pack : record.packs)
    for (const PackFileRecord& file : pack.files)
      if (file.role == FileRole::Replaced && SameFileName(file.kept, name)) return true;
  return false;
}

// The name of a new copy of a replaced file in Rostrel's folder, from the game folder: one
// that no pack of the record names and nothing on disk holds, so that no copy is ever written
// over another, whatever the record's numbers say.
QString FreeKeptName(const FolderSet& folders, const PackRecord& record, std::uint64_t sequence,
                     std::size_t& index) {
  for (;;) {
    const QString name = PackFolderPath(folders).mid(folders.GameDir.size()) +
                         QStringLiteral("kept/%1-%2").arg(sequence).arg(++index);
    if (!AnythingAt(folders.GameDir + name) && !NamedAsKept(record, name)) return name;
  }
}

// A kept copy is put back, or handed on to be put back later, only while it is as it was
// kept: one missing, changed or a link would leave the pack's bytes where the user's belong.
void RequireKeptCopy(const FolderSet& folders, const PackFileRecord& file) {
  RequireKeptFolderOwn(folders);
  if (BytesOfFile(folders.GameDir + file.kept) != FileBytes{file.keptSize, file.keptHash})
    throw Error(Failure::PackKeptCopyChanged,
                {PathValue(folders.GameDir + file.path), PathValue(folders.GameDir + file.kept)});
}

// Those of folders that a file or folder of the pack stands in and the pack does not list: a
// pack that uses a folder another made takes it on, so that it goes with the last of them.
QStringList FoldersHolding(const QStringList& folders, const InstalledPack& pack) {
  QStringList holding;
  for (const QString& folder : folders) {
    const auto within = [&](const QString& path) { return StartsFolded(path, folder + u'/'); };
    const bool listed = std::any_of(pack.folders.begin(), pack.folders.end(),
                                    [&](const QString& f) { return SameFileName(f, folder); });
    if (!listed && (std::any_of(pack.folders.begin(), pack.folders.end(), within) ||
                    std::any_of(pack.files.begin(), pack.files.end(),
                                [&](const PackFileRecord& file) { return within(file.path); })))
      holding << folder;
  }
  return holding;
}

void RequireDocumentSaved(const GameDocument& document) {
  if (document.IsModified()) throw Error(Failure::PackMapListModified);
}

// Runs a pack step: settles a stopped one first, and when this one fails after it wrote its
// journal, undoes it as the journal says.
template <typename Work>
auto UnderPackLock(GameDocument& document, std::chrono::milliseconds lockWait, Work&& work) {
  std::invoke_result_t<Work> result;
  document.UnderInstallLock(lockWait, [&] {
    const FolderSet& folders = document.Folders();
    SettlePackJournal(folders);
    try {
      result = work();
    } catch (const Error& failure) {
      if (failure.Kind() == Failure::PackUnfinished) throw;
      try {
        SettlePackJournal(folders);
      } catch (const Error&) {
      }
      throw;
    } catch (...) {
      try {
        SettlePackJournal(folders);
      } catch (const Error&) {
        // The failure that brought the step here is the one to report; the journal stays
        // for the next command.
      }
      throw;
    }
  });
  return result;
}

// After the commit, a failure of the last steps leaves the journal for the next command, which
// finishes them; the change itself stands. The journal is marked committed first: a step that
// leaves the map list's bytes as they were and cannot mark it is taken back, as its failure
// says, since nothing after the commit has run yet.
void FinishPackStep(const FolderSet& folders, const PackJournal& journal) {
  try {
    MarkJournalCommitted(folders, journal);
  } catch (const Error&) {
    if (journal.before == journal.after) throw;
  }
  try {
    FinishJournal(folders, journal);
  } catch (const Error& failure) {
    FailureValues values = {PathValue(PackJournalPath(folders)), QString(), QString()};
    for (const FailureValue& value : failure.Values()) {
      if (const auto* path = std::get_if<FailurePath>(&value)) values[1] = *path;
      if (const auto* why = std::get_if<QString>(&value)) values[2] = *why;
    }
    throw Error(Failure::PackUnfinished, std::move(values));
  }
}

JournalStep Step(JournalStep::Op op, const QString& path, FileBytes bytes = {},
                 const QString& from = {}) {
  return {op, path, from, bytes};
}

// The steps after the commit that take the uninstalled pack's files out; those a new pack
// takes over are the new pack's to hold.
void RemovalSteps(const UninstallPlan& plan, const InstallPlan* taker, PackJournal& journal) {
  const auto takenOver = [&](const QString& path) {
    if (!taker) return false;
    return std::any_of(taker->files.begin(), taker->files.end(), [&](const PlannedFile& file) {
      return file.takesOverOld && SameFileName(file.path, path);
    });
  };
  for (const PlannedRemoval& removal : plan.files) {
    if (takenOver(removal.file.path)) continue;
    const PackFileRecord& file = removal.file;
    if (removal.action == PlannedRemoval::Action::Remove)
      journal.redo.push_back(Step(JournalStep::Op::Remove, file.path, {file.size, file.hash}));
    else if (removal.action == PlannedRemoval::Action::PutBack)
      journal.redo.push_back(
          Step(JournalStep::Op::PutBack, file.path, {file.keptSize, file.keptHash}, file.kept));
  }
  for (const KeptCopy& copy : plan.dropped)
    journal.redo.push_back(Step(JournalStep::Op::Drop, copy.path, {copy.size, copy.hash}));
  for (const KeptCopy& file : plan.libraryFiles)
    journal.redo.push_back(Step(JournalStep::Op::Remove, file.path, {file.size, file.hash}));
  for (const QString& folder : plan.libraryFolders)
    journal.redo.push_back(Step(JournalStep::Op::RemoveFolder, folder));
  for (auto folder = plan.pack.folders.crbegin(); folder != plan.pack.folders.crend(); ++folder)
    journal.redo.push_back(Step(JournalStep::Op::RemoveFolder, *folder));
}

// The last line of the map's reference, and the last of its entry; none when it is not listed
// whole.
std::optional<std::size_t> ReferenceEnd(const MapList& maps, const std::string& name) {
  if (name.empty()) return std::nullopt;
  const std::vector<ReferenceAt> references = FindReferences(maps, name);
  if (references.empty()) return std::nullopt;
  return references.back().line;
}
std::optional<std::size_t> EntryEnd(const MapList& maps, const std::string& name) {
  if (!ReferenceEnd(maps, name)) return std::nullopt;
  try {
    const MapEntryLocation at = LocateMapEntry(maps, name);
    return std::max(at.containerFooter, at.recordFooter);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Writes a map of a pack where it stood, after the maps its place names while they are there,
// else as AddMapEntryLines does.
void AddPackMap(MapList& maps, const PlannedMap& map) {
  const std::optional<std::size_t> reference = ReferenceEnd(maps, map.place.afterReference);
  const std::optional<std::size_t> entry = EntryEnd(maps, map.place.afterEntry);
  if (!reference && !entry) return AddMapEntryLines(maps, map.name, map.lines);
  if (!IsListableMapName(map.name))
    throw Error(Failure::UnusableMapName, {QuotedBytesValue(map.name)});
  const std::size_t closing = FindNewEntryPlace(maps);
  const std::size_t referenceAt = reference ? *reference + 1 : closing;
  const std::size_t entryAt = entry ? *entry + 1 : closing + 1;
  // The later place first, so that the earlier one's index still holds.
  if (entryAt >= referenceAt) maps.Insert(entryAt, map.lines);
  maps.Insert(referenceAt, {ReferenceLine(map.name)});
  if (entryAt < referenceAt) maps.Insert(entryAt, map.lines);
}

void DeletePackMaps(MapList& maps, const UninstallPlan& plan) {
  for (const PlannedMapRemoval& map : plan.maps)
    if (map.action == PlannedMapRemoval::Action::Remove) DeleteMapEntry(maps, map.name);
}

}  // namespace

PackRecord InstalledPacks(const GameDocument& document) {
  return ReadPackRecord(document.Folders());
}

namespace {

bool ListsMap(const InstalledPack& pack, const std::string& map) {
  return std::find(pack.maps.begin(), pack.maps.end(), map) != pack.maps.end();
}

// Whose the entry under the pack's map's name is now: the pack's as installed, changed, renamed,
// another pack's, or none.
PlannedMapRemoval MapRemoval(const GameDocument& document, const PackRecord& record,
                             const UninstallPlan& plan, const std::string& name) {
  using Action = PlannedMapRemoval::Action;
  PlannedMapRemoval removal{name, {}, Action::Gone, {}};
  const PackMapRecord* entry = plan.pack.EntryOf(name);
  if (!document.Lists(name)) {
    std::set<std::string> packMaps;
    for (const InstalledPack& pack : record.packs)
      packMaps.insert(pack.maps.begin(), pack.maps.end());
    if (entry)
      if (const auto renamed = RenamedTo(document.Maps(), *entry, packMaps)) {
        removal.action = Action::KeepChanged;
        removal.nowNamed = *renamed;
      }
    return removal;
  }
  for (const InstalledPack& other : plan.recordAfter.packs)
    if (IsEnabled(other) && ListsMap(other, name)) {
      removal.action = Action::HandOver;
      removal.heir = other.info.name;
      return removal;
    }
  if (!entry) {
    removal.action = Action::KeepUnknown;
    return removal;
  }
  try {
    const PackMapRecord now = EntryNow(document.Maps(), name);
    removal.action = now.recordId == entry->recordId && now.hash == entry->hash
                         ? Action::Remove
                         : Action::KeepChanged;
  } catch (const Error&) {
    // An entry that cannot be found whole is not as the pack wrote it.
    removal.action = Action::KeepChanged;
  }
  return removal;
}

// A file that a map of the pack that stays names, and the pack the map is handed over to;
// none for a map that is the user's now.
struct UsedFile {
  QString path;
  QString heir;
};

// The files that the pack's maps that stay name, where the install holds them: first those of
// the maps that are the user's now, so that a file one of them names stays the user's.
std::vector<UsedFile> FilesOfStayingMaps(const GameDocument& document,
                                         const std::vector<PlannedMapRemoval>& maps) {
  using Action = PlannedMapRemoval::Action;
  std::vector<UsedFile> files;
  for (bool handedOver : {false, true})
    for (const PlannedMapRemoval& map : maps) {
      if (map.action == Action::Remove || map.action == Action::Gone ||
          (map.action == Action::HandOver) != handedOver)
        continue;
      const std::string name = map.nowNamed.empty() ? map.name : map.nowNamed;
      for (const ExportPlan::File& file : PlanMapExport(document, {name}).files)
        files.push_back({QDir::cleanPath(file.source), map.heir});
    }
  return files;
}

InstalledPack& PackNamed(PackRecord& record, const QString& name) {
  return *std::find_if(record.packs.begin(), record.packs.end(), [&](const InstalledPack& pack) {
    return SameFileName(pack.info.name, name);
  });
}

}  // namespace

namespace {

// The uninstall of the pack from the install whose record is record: as it stands, or as the
// plans of a step before this one leave it.
// A disabled pack holds nothing of the install: what goes with it is its library.
void PlanLibraryRemoval(const FolderSet& folders, UninstallPlan& plan) {
  const QString library = folders.GameDir + plan.pack.library;
  QDirIterator walk(library, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QFileInfo info(walk.next());
    const QString path = info.filePath().mid(folders.GameDir.size());
    if (info.isSymLink()) continue;
    if (info.isDir())
      plan.libraryFolders << path;
    else if (const std::optional<FileBytes> bytes = BytesOfFile(info.filePath()))
      plan.libraryFiles.push_back({path, bytes->size, bytes->hash});
  }
  if (QFileInfo(library).isDir()) plan.libraryFolders << plan.pack.library;
  std::sort(plan.libraryFolders.begin(), plan.libraryFolders.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// The uninstall of the pack from the install whose record is record: as it stands, or as the
// plans of a step before this one leave it. Disabling, the maps and files the user changed go
// too, since its library keeps them.
UninstallPlan PlanUninstallFrom(const GameDocument& document, const PackRecord& record,
                                const QString& name, bool disabling = false) {
  const FolderSet& folders = document.Folders();
  const InstalledPack* found = record.Find(name);
  if (!found) throw Error(Failure::PackNotInstalled, {name});
  // The pack comes out of the record by its own place in it; the packs after it were
  // installed later.
  const auto place = found - record.packs.data();
  UninstallPlan plan{*found, {}, {}, {}, {}, {}, record};
  plan.recordAfter.packs.erase(plan.recordAfter.packs.begin() + place);
  if (found->disabled) {
    PlanLibraryRemoval(folders, plan);
    return plan;
  }
  if (plan.pack.mapEntries.empty()) plan.pack.mapEntries = EntriesFromSource(plan.pack);
  using MapAction = PlannedMapRemoval::Action;
  for (const std::string& map : found->maps) {
    PlannedMapRemoval removal = MapRemoval(document, record, plan, map);
    if (disabling && document.Lists(map) &&
        (removal.action == MapAction::KeepChanged || removal.action == MapAction::KeepUnknown))
      removal.action = MapAction::Remove;
    plan.maps.push_back(std::move(removal));
  }
  const std::vector<UsedFile> usedByStayingMaps = FilesOfStayingMaps(document, plan.maps);
  for (const PackFileRecord& file : found->files) {
    PlannedRemoval removal{file, PlannedRemoval::Action::Keep, {}};
    // A pack installed later that holds the file too takes over how this one held it: what it
    // kept as replaced was this pack's file, and this pack's own base is the one to keep.
    PackFileRecord* later = nullptr;
    InstalledPack* heir = nullptr;
    for (auto pack = plan.recordAfter.packs.begin() + place; pack != plan.recordAfter.packs.end();
         ++pack)
      for (PackFileRecord& theirs : pack->files)
        // A disabled pack holds no file of the install, and takes none over.
        if (!later && IsEnabled(*pack) && SameFileName(theirs.path, file.path)) {
          later = &theirs;
          heir = &*pack;
        }
    if (later) {
      removal.action = PlannedRemoval::Action::HandOver;
      removal.heir = heir->info.name;
      // A file this pack only shared was there before it: what the later pack holds of it (the
      // user's file it kept, or the bytes it shares too) is right as it stands.
      if (file.role != FileRole::Shared) {
        if (file.role == FileRole::Replaced) RequireKeptCopy(folders, file);
        if (later->role == FileRole::Replaced)
          plan.dropped.push_back({later->kept, later->keptSize, later->keptHash});
        later->role = file.role;
        later->kept = file.kept;
        later->keptSize = file.keptSize;
        later->keptHash = file.keptHash;
      }
    } else if (file.role != FileRole::Shared) {
      const std::optional<FileBytes> now = BytesOfFile(folders.GameDir + file.path);
      if (!now)
        removal.action = file.role == FileRole::Replaced ? PlannedRemoval::Action::PutBack
                                                         : PlannedRemoval::Action::Gone;
      else if (*now != FileBytes{file.size, file.hash} && !disabling)
        removal.action = PlannedRemoval::Action::KeepChanged;
      else if (file.role == FileRole::Replaced)
        removal.action = PlannedRemoval::Action::PutBack;
      else if (const auto used = std::find_if(
                   usedByStayingMaps.begin(), usedByStayingMaps.end(),
                   [&](const UsedFile& named) {
                     return SameFileName(named.path, QDir::cleanPath(folders.GameDir + file.path));
                   });
               used != usedByStayingMaps.end()) {
        // The map that names it keeps it: the user's, or the pack's it is handed over to.
        removal.action = used->heir.isEmpty() ? PlannedRemoval::Action::KeepUsed
                                              : PlannedRemoval::Action::HandOver;
        removal.heir = used->heir;
        if (!used->heir.isEmpty()) PackNamed(plan.recordAfter, used->heir).files.push_back(file);
      } else {
        removal.action = PlannedRemoval::Action::Remove;
        removal.file.size = now->size;
        removal.file.hash = now->hash;
      }
      if (removal.action == PlannedRemoval::Action::PutBack) RequireKeptCopy(folders, file);
    }
    plan.files.push_back(std::move(removal));
  }
  for (InstalledPack& pack : plan.recordAfter.packs)
    pack.folders = FoldersHolding(found->folders, pack) + pack.folders;
  return plan;
}

// The install of the pack into the install whose record is record, as PlanUninstallFrom, with
// the maps named leaving gone (those the step takes out before); ids are made the ids its maps
// take.
InstallPlan PlanInstallOnto(const GameDocument& document, const PackRecord& record,
                            const PackSource& pack, const ConflictChoices& choices,
                            std::vector<std::string> leaving, std::vector<std::string>& ids) {
  const FolderSet& folders = document.Folders();
  InstallPlan plan;
  plan.info = ReadPackInfo(pack);
  plan.source = QFileInfo(pack.Path()).absoluteFilePath();
  plan.sourceHash = HashOfMembers(pack);
  if (record.Find(plan.info.name))
    plan.update = PlanUninstallFrom(document, record, plan.info.name);

  std::vector<std::string> detailsIds;
  std::vector<std::string> mapFiles;
  const PackMember* mapList = PackMapListMember(pack);
  plan.maps = MapsOfPack(pack, detailsIds, mapFiles);
  if (plan.maps.empty()) throw Error(Failure::PackWithoutMaps, {PathValue(pack.Path())});
  if (plan.update) AddLeavingNames(document, *plan.update, leaving);
  ids = CheckMapNames(document, plan, detailsIds, leaving);

  for (const PackMember& member : pack.Members()) {
    const QString path = MemberPathText(member.path);
    if (&member == mapList || member.path == kPackInfoMember) continue;
    if (const auto why = SkipReason(path)) {
      plan.skipped.push_back({member.path, *why});
      continue;
    }
    PlannedFile file;
    file.member = member.path;
    file.path = TargetOf(folders, path, plan.folders);
    file.size = member.size;
    file.hash = member.hash;
    PlanFile(folders, plan.update, choices, std::move(file), plan);
  }
  // Each map file gets its starter databank, as Add gives it, unless one is there or comes.
  const std::string starter = StarterDatabankBytes();
  ContentHasher starterHash;
  starterHash.Add(starter);
  for (const std::string& mapFile : mapFiles) {
    if (mapFile.empty()) continue;
    CheckDatabankName(folders, mapFile);
    const QString path =
        TargetOf(folders, layout::kDatabanks + DatabankFileName(mapFile), plan.folders);
    const bool planned =
        std::any_of(plan.files.begin(), plan.files.end(),
                    [&](const PlannedFile& f) { return SameFileName(f.path, path); });
    bool takesOver = false;
    if (planned || BytesAfterUpdate(folders, plan.update, path, takesOver)) continue;
    PlannedFile file;
    file.path = path;
    file.size = starterHash.Size();
    file.hash = starterHash.Value();
    file.takesOverOld = takesOver;
    plan.files.push_back(std::move(file));
  }
  return plan;
}

// What one plan of a step touches, for the step to refuse two plans that touch the same: the
// pack's name, the ids of the maps it adds or takes out, and the files and folders it writes,
// keeps or takes out, from the game folder.
struct Touches {
  QString pack;
  std::vector<std::string> ids;
  QStringList paths;
};

void AddTouches(const UninstallPlan& plan, Touches& touches) {
  touches.pack = plan.pack.info.name;
  for (const PlannedMapRemoval& map : plan.maps) {
    touches.ids.push_back(map.name);
    if (!map.nowNamed.empty()) touches.ids.push_back(map.nowNamed);
  }
  for (const PlannedRemoval& removal : plan.files) touches.paths << removal.file.path;
  for (const KeptCopy& copy : plan.dropped) touches.paths << copy.path;
  touches.paths << plan.pack.folders;
}

Touches TouchesOf(const InstallPlan& plan, std::vector<std::string> ids) {
  Touches touches;
  if (plan.update) AddTouches(*plan.update, touches);
  touches.pack = plan.info.name;
  touches.ids.insert(touches.ids.end(), ids.begin(), ids.end());
  for (const PlannedFile& file : plan.files) touches.paths << file.path;
  touches.paths << plan.folders;
  return touches;
}

// Whether two paths from the game folder are one, or one stands in the other.
bool PathsMeet(const QString& a, const QString& b) {
  return SameFileName(a, b) || StartsFolded(a, b + u'/') || StartsFolded(b, a + u'/');
}

// Refuses a step of which two plans touch the same pack, map, file or folder: each plan is
// planned against the install as it stands, with the record as the plans before it leave it,
// so that only plans apart from one another are planned right.
void RequireApart(const FolderSet& folders, const std::vector<Touches>& plans) {
  for (std::size_t a = 0; a < plans.size(); ++a)
    for (std::size_t b = a + 1; b < plans.size(); ++b) {
      const auto refuse = [&](const FailureValue& what) {
        throw Error(Failure::PackStepOverlaps, {plans[a].pack, plans[b].pack, what});
      };
      if (SameFileName(plans[a].pack, plans[b].pack)) refuse(plans[a].pack);
      for (const std::string& id : plans[a].ids)
        if (CheckNewMapName(id, plans[b].ids) == NameCheck::Taken) refuse(QuotedBytesValue(id));
      for (const QString& path : plans[a].paths)
        for (const QString& other : plans[b].paths)
          if (PathsMeet(path, other)) refuse(PathValue(folders.GameDir + path));
    }
}

void RequireConflictsDecided(const FolderSet& folders, const InstallPlan& plan) {
  if (const std::size_t open = plan.Conflicts(ConflictChoice::Undecided)) {
    const auto first = std::find_if(plan.files.begin(), plan.files.end(), [](const PlannedFile& f) {
      return f.kind == PlannedFile::Kind::Conflict && f.choice == ConflictChoice::Undecided;
    });
    throw Error(Failure::PackConflicts,
                {plan.info.name, NumberValue(open), PathValue(folders.GameDir + first->path)});
  }
}

// An install of a step once its journal steps are planned: what the record will hold of it,
// and the copies its writing makes first, of each file it takes the place of.
struct PreparedInstall {
  const InstallPlan* plan = nullptr;
  const PackSource* pack = nullptr;
  InstalledPack installed;
  std::map<QString, std::pair<QString, FileBytes>> copies;
};

// Plans the install's journal steps and what the record will hold of it, taking its sequence
// number from record; before is the record as the step found it.
PreparedInstall PrepareInstall(const FolderSet& folders, const PackRecord& before,
                               PackRecord& record, const InstallPlan& plan, const PackSource& pack,
                               PackJournal& journal) {
  PreparedInstall prepared{&plan, &pack, {}, {}};
  InstalledPack& installed = prepared.installed;
  installed.info = plan.info;
  installed.source = plan.source;
  installed.sourceHash = plan.sourceHash;
  installed.installed = NowText();
  installed.sequence = record.TakeSequence();
  installed.folders = plan.folders;
  for (const PlannedMap& map : plan.maps) installed.maps.push_back(map.name);

  for (const QString& folder : plan.folders)
    journal.undo.push_back(Step(JournalStep::Op::RemoveFolder, folder));
  // Where a written file takes the place of another, the other is copied first: a copy kept
  // for the pack's uninstall, or one that only undoes this step.
  std::size_t copied = 0;
  for (const PlannedFile& file : plan.files) {
    if (file.kind == PlannedFile::Kind::Conflict && file.choice == ConflictChoice::KeepMine) {
      installed.keptByUser << file.path;
      continue;
    }
    PackFileRecord entry{file.path, FileRole::New, file.size, file.hash, {}, 0, 0};
    if (file.kind == PlannedFile::Kind::Shared) {
      entry.role = FileRole::Shared;
      installed.files.push_back(entry);
      continue;
    }
    const PlannedRemoval* old = RemovalOf(plan.update, file.path);
    const bool onDisk = AnythingAt(folders.GameDir + file.path);
    if (onDisk) {
      const QString copy = FreeKeptName(folders, before, installed.sequence, copied);
      const std::optional<FileBytes> now = BytesOfFile(folders.GameDir + file.path);
      prepared.copies[file.path] = {copy, *now};
      journal.undo.push_back(Step(JournalStep::Op::PutBack, file.path, *now, copy));
      const bool keptForUninstall = file.kind == PlannedFile::Kind::Conflict && !file.takesOverOld;
      if (keptForUninstall) {
        entry.role = FileRole::Replaced;
        entry.kept = copy;
        entry.keptSize = now->size;
        entry.keptHash = now->hash;
      } else {
        journal.redo.push_back(Step(JournalStep::Op::Drop, copy, *now));
      }
    } else {
      journal.undo.push_back(Step(JournalStep::Op::Remove, file.path, {file.size, file.hash}));
    }
    // Taking over from the old pack's put back: the user's file it kept stays kept.
    if (file.takesOverOld && old && old->action == PlannedRemoval::Action::PutBack &&
        file.kind == PlannedFile::Kind::Conflict) {
      entry.role = FileRole::Replaced;
      entry.kept = old->file.kept;
      entry.keptSize = old->file.keptSize;
      entry.keptHash = old->file.keptHash;
    }
    installed.files.push_back(entry);
  }
  if (plan.update) {
    RemovalSteps(*plan.update, &plan, journal);
    installed.folders = FoldersHolding(plan.update->pack.folders, installed) + installed.folders;
  }
  return prepared;
}

std::size_t WrittenCount(const InstallPlan& plan) {
  return std::size_t(std::count_if(plan.files.begin(), plan.files.end(),
                                   [](const PlannedFile& f) { return f.Written(); }));
}

// Writes the install's folders, copies and files, as its journal says they come.
void WriteInstallFiles(const FolderSet& folders, const PreparedInstall& prepared,
                       PackProgress* progress) {
  const InstallPlan& plan = *prepared.plan;
  for (const QString& folder : plan.folders)
    MakeFolders(folders.GameDir + folder, FileKind::PackFile);
  // A file changed since it was planned for is nobody's to overwrite unseen.
  for (const auto& [path, copy] : prepared.copies) {
    RequireKeptFolderOwn(folders);
    if (AnythingAt(folders.GameDir + copy.first))
      throw Error(Failure::PackFileChanged, {PathValue(folders.GameDir + copy.first)});
    MakeFolders(QFileInfo(folders.GameDir + copy.first).absolutePath(), FileKind::PackFile);
    if (CopyPackFile(folders.GameDir + path, folders.GameDir + copy.first, folders.MapListFile) !=
        copy.second)
      throw Error(Failure::PackFileChanged, {PathValue(folders.GameDir + path)});
  }
  const auto requireStillFree = [&](const PlannedFile& file) {
    if (!prepared.copies.contains(file.path) && AnythingAt(folders.GameDir + file.path))
      throw Error(Failure::PackFileChanged, {PathValue(folders.GameDir + file.path)});
  };
  std::map<std::string, const PlannedFile*> written;
  for (const PlannedFile& file : plan.files)
    if (file.Written() && !file.member.empty()) written[file.member] = &file;
  const auto stopWhenCancelled = [&] {
    if (progress && progress->cancelled) throw PackInstallCancelled();
  };
  // The pack hands each member's bytes in turn; its writer opens with its first bytes.
  std::unique_ptr<SafeWriter> writer;
  const auto writerFor = [&](const PackMember& member) -> SafeWriter& {
    if (!writer) {
      requireStillFree(*written.at(member.path));
      const QString target = folders.GameDir + written.at(member.path)->path;
      writer = std::make_unique<SafeWriter>(target, FileKind::PackFile, SafeWriter::AtLink::Replace,
                                            AnythingAt(target) ? target : folders.MapListFile);
    }
    return *writer;
  };
  prepared.pack->Read([&](const PackMember& member) { return written.contains(member.path); },
                      [&](const PackMember& member, std::string_view bytes) {
                        stopWhenCancelled();
                        writerFor(member).Write(bytes);
                      },
                      [&](const PackMember& member) {
                        writerFor(member).Commit();
                        writer.reset();
                        if (progress) ++progress->done;
                        stopWhenCancelled();
                      });
  for (const PlannedFile& file : plan.files)
    if (file.Written() && file.member.empty()) {
      requireStillFree(file);
      WritePackFile(folders.GameDir + file.path, QByteArray::fromStdString(StarterDatabankBytes()),
                    FileKind::Databank, folders.MapListFile);
      if (progress) ++progress->done;
    }
}

// An enable puts back the pack that was disabled: as it came from the pack it was installed
// from, each map where it stood.
void PlanEnable(InstallPlan& plan) {
  if (!plan.update || !plan.update->pack.disabled)
    throw Error(Failure::PackNotDisabled, {plan.info.name});
  const InstalledPack& disabled = plan.update->pack;
  plan.source = disabled.source;
  plan.sourceHash = disabled.sourceHash;
  for (PlannedMap& map : plan.maps)
    for (const MapPlace& place : disabled.places)
      if (place.map == map.name) map.place = place;
}

// The record as an install's update leaves record: the update was planned before the packs of
// the step took their sequence numbers.
PackRecord RecordAfterUpdate(const UninstallPlan& update, const PackRecord& record) {
  PackRecord after = update.recordAfter;
  after.nextSequence = std::max(after.nextSequence, record.nextSequence);
  return after;
}

}  // namespace

UninstallPlan PlanPackUninstall(const GameDocument& document, const QString& name) {
  return PlanUninstallFrom(document, InstalledPacks(document), name);
}

InstallPlan PlanPackInstall(const GameDocument& document, const PackSource& pack,
                            const ConflictChoices& choices) {
  std::vector<std::string> ids;
  return PlanInstallOnto(document, InstalledPacks(document), pack, choices, {}, ids);
}

PackStep PlanPackStep(const GameDocument& document, const PackStepOrder& order) {
  PackStep step;
  PackRecord record = InstalledPacks(document);
  std::vector<Touches> touches;
  std::vector<std::string> leaving;
  for (const QString& name : order.out) {
    step.out.push_back(PlanUninstallFrom(document, record, name));
    record = step.out.back().recordAfter;
    AddTouches(step.out.back(), touches.emplace_back());
    AddLeavingNames(document, step.out.back(), leaving);
  }
  for (const PackStepOrder::In& in : order.in) {
    std::vector<std::string> ids;
    step.in.push_back(PlanInstallOnto(document, record, *in.pack, in.choices, leaving, ids));
    if (in.enabling) PlanEnable(step.in.back());
    if (const auto& update = step.in.back().update) {
      record = update->recordAfter;
      AddLeavingNames(document, *update, leaving);
    }
    touches.push_back(TouchesOf(step.in.back(), std::move(ids)));
  }
  RequireApart(document.Folders(), touches);
  return step;
}

PackStep RunPackStep(GameDocument& document, const PackStepOrder& order,
                     std::chrono::milliseconds lockWait, PackProgress* progress,
                     const std::function<void(const PackStep&)>& beforeCommit) {
  RequireDocumentSaved(document);
  return UnderPackLock(document, lockWait, [&] {
    const FolderSet& folders = document.Folders();
    PackStep step = PlanPackStep(document, order);
    for (const InstallPlan& plan : step.in) RequireConflictsDecided(folders, plan);
    const PackRecord before = InstalledPacks(document);
    // The record without the packs this step puts in, as each plan leaves it.
    PackRecord record = before;
    PackJournal journal;
    for (const UninstallPlan& plan : step.out) {
      RemovalSteps(plan, nullptr, journal);
      record = plan.recordAfter;
    }
    std::vector<PreparedInstall> added;
    for (std::size_t i = 0; i < step.in.size(); ++i) {
      const InstallPlan& plan = step.in[i];
      if (plan.update) record = RecordAfterUpdate(*plan.update, record);
      added.push_back(PrepareInstall(folders, before, record, plan, *order.in[i].pack, journal));
    }
    if (progress) {
      progress->total = 0;
      for (const InstallPlan& plan : step.in) progress->total += WrittenCount(plan);
    }
    if (beforeCommit) beforeCommit(step);
    document.CommitChange(
        [&](MapList& maps) {
          ChangeMapList(maps, step);
          for (PreparedInstall& prepared : added)
            for (const PlannedMap& map : prepared.plan->maps)
              prepared.installed.mapEntries.push_back(EntryNow(maps, map.name));
        },
        [&](std::uint64_t hashBefore, std::uint64_t hashAfter) {
          PackRecord after = record;
          for (const PreparedInstall& prepared : added) after.packs.push_back(prepared.installed);
          journal.record = PackRecordBytes(after);
          journal.before = hashBefore;
          journal.after = hashAfter;
          WriteJournal(folders, journal);
          for (const PreparedInstall& prepared : added)
            WriteInstallFiles(folders, prepared, progress);
        },
        [&] { FinishPackStep(folders, journal); });
    return step;
  });
}

InstallPlan InstallPack(GameDocument& document, const PackSource& pack,
                        const ConflictChoices& choices, std::chrono::milliseconds lockWait,
                        PackProgress* progress,
                        const std::function<void(const InstallPlan&)>& beforeCommit) {
  PackStep step = RunPackStep(document, {{}, {{&pack, choices}}}, lockWait, progress,
                              [&](const PackStep& planned) {
                                if (beforeCommit) beforeCommit(planned.in.front());
                              });
  return std::move(step.in.front());
}

UninstallPlan UninstallPack(GameDocument& document, const QString& name,
                            std::chrono::milliseconds lockWait,
                            const std::function<void(const UninstallPlan&)>& beforeCommit) {
  PackStep step =
      RunPackStep(document, {{name}, {}}, lockWait, nullptr, [&](const PackStep& planned) {
        if (beforeCommit) beforeCommit(planned.out.front());
      });
  return std::move(step.out.front());
}

namespace {

bool IsCurrent(const PackRecord& record, const Profile& profile) {
  auto held = profile.packs.begin();
  for (const InstalledPack& pack : record.packs) {
    if (!IsEnabled(pack)) continue;
    if (held == profile.packs.end() || !SameFileName(held->name, pack.info.name)) return false;
    ++held;
  }
  return held == profile.packs.end();
}

Profile ProfileOfEnabledPacks(const PackRecord& record, const QString& name) {
  Profile profile{name, {}};
  for (const InstalledPack& pack : record.packs) {
    if (!IsEnabled(pack)) continue;
    if (!WhyNoProfilePackName(pack.info.name).isEmpty())
      throw Error(Failure::ProfilePackUnfit, {pack.info.name});
    ProfilePack held{pack.info.name, {}, pack.keptByUser};
    for (const PackFileRecord& file : pack.files)
      if (file.role == FileRole::Replaced) held.replaced << file.path;
    profile.packs.push_back(std::move(held));
  }
  return profile;
}

// Changes the record's profiles under the lock, as a pack step would, and writes the record
// alone, which holds them.
template <typename Change>
auto ChangeProfiles(GameDocument& document, std::chrono::milliseconds lockWait, Change&& change) {
  return UnderPackLock(document, lockWait, [&] {
    const FolderSet& folders = document.Folders();
    PackRecord record = InstalledPacks(document);
    auto result = change(record);
    WritePackFile(PackRecordPath(folders), PackRecordBytes(record), FileKind::PackRecord,
                  folders.MapListFile);
    return result;
  });
}

// The maps the disable takes out, in the order their references stand in the map index, each
// with its place: so that an enable, putting them back in this order, finds the map before
// each one there again, the pack's own ones included.
std::vector<MapPlace> PlacesOf(const MapList& maps, const UninstallPlan& plan) {
  std::map<std::size_t, std::string> referenceEnds;
  VisitMapIndex(maps, [&](std::size_t line, std::string_view name) {
    referenceEnds[line] = std::string(name);
  });
  std::map<std::size_t, std::string> entryEnds;
  for (const auto& [line, name] : referenceEnds)
    if (const std::optional<std::size_t> end = EntryEnd(maps, name)) entryEnds[*end] = name;
  const auto before = [](const std::map<std::size_t, std::string>& ends, std::size_t line) {
    const auto found = line == 0 ? ends.end() : ends.find(line - 1);
    return found == ends.end() ? std::string() : found->second;
  };
  std::vector<std::pair<std::size_t, MapPlace>> places;
  for (const PlannedMapRemoval& map : plan.maps) {
    if (map.action != PlannedMapRemoval::Action::Remove) continue;
    const MapEntryLocation at = LocateMapEntry(maps, map.name);
    const std::size_t reference = FindReferences(maps, map.name).front().line;
    places.push_back({reference,
                      {map.name, before(referenceEnds, reference),
                       before(entryEnds, std::min(at.containerHeader, at.recordHeader))}});
  }
  std::sort(places.begin(), places.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MapPlace> ordered;
  for (auto& [line, place] : places) ordered.push_back(std::move(place));
  return ordered;
}

UninstallPlan PlanDisableFrom(const GameDocument& document, const PackRecord& record,
                              const QString& name) {
  const InstalledPack* found = record.Find(name);
  if (found && found->disabled) throw Error(Failure::PackDisabledAlready, {found->info.name});
  UninstallPlan plan = PlanUninstallFrom(document, record, name, true);
  InstalledPack disabled = plan.pack;
  disabled.disabled = true;
  disabled.library = PackLibraryPath(document.Folders(), disabled.sequence);
  disabled.places = PlacesOf(document.Maps(), plan);
  disabled.maps.clear();
  for (const MapPlace& place : disabled.places) disabled.maps.push_back(place.map);
  disabled.mapEntries.clear();
  disabled.files.clear();
  disabled.folders.clear();
  disabled.keptByUser.clear();
  plan.recordAfter.packs.insert(plan.recordAfter.packs.begin() + (found - record.packs.data()),
                                std::move(disabled));
  return plan;
}

// The library of a pack being disabled: a pack of its maps' entries and its files as they
// stand now, with its description, each file from the game folder with its bytes and where
// it comes from in the install (none for the two the disable writes).
struct LibraryFile {
  QString path;
  QString from;
  QByteArray bytes;
  FileBytes size;
};

FileBytes BytesOf(const QByteArray& bytes) {
  ContentHasher hasher;
  hasher.Add(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  return {hasher.Size(), hasher.Value()};
}

std::vector<LibraryFile> LibraryOf(const GameDocument& document, const UninstallPlan& plan,
                                   const InstalledPack& disabled) {
  const FolderSet& folders = document.Folders();
  const QString root = disabled.library + u'/';
  std::vector<LibraryFile> files;
  std::vector<std::string> entryLines;
  for (const std::string& map : disabled.maps) {
    const MapEntryLocation at = LocateMapEntry(document.Maps(), map);
    for (std::size_t line = at.containerHeader; line <= at.containerFooter; ++line)
      entryLines.emplace_back(document.Maps().Line(line));
    for (std::size_t line = at.recordHeader; line <= at.recordFooter; ++line)
      entryLines.emplace_back(document.Maps().Line(line));
  }
  const QByteArray mapList = QByteArray::fromStdString(PackMapListBytes(disabled.maps, entryLines));
  files.push_back({root + layout::kMapList, {}, mapList, BytesOf(mapList)});
  const QJsonObject info{{"name", disabled.info.name},
                         {"version", disabled.info.version},
                         {"author", disabled.info.author},
                         {"description", disabled.info.description}};
  const QByteArray infoBytes = QJsonDocument(info).toJson();
  files.push_back(
      {root + QString::fromUtf8(kPackInfoMember.data(), qsizetype(kPackInfoMember.size())),
       {},
       infoBytes,
       BytesOf(infoBytes)});
  for (const PackFileRecord& file : plan.pack.files)
    if (const std::optional<FileBytes> now = BytesOfFile(folders.GameDir + file.path))
      files.push_back({root + file.path, file.path, {}, *now});
  return files;
}

// The folders the library's files stand in, from the game folder, outer ones first.
QStringList LibraryFolders(const QString& library, const std::vector<LibraryFile>& files) {
  QStringList made = {library};
  for (const LibraryFile& file : files) {
    QString folder = library;
    const QStringList parts = file.path.mid(library.size() + 1).split(u'/');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
      if (folder += u'/' + parts[i]; !made.contains(folder)) made << folder;
  }
  return made;
}

void WriteLibrary(const FolderSet& folders, const QStringList& made,
                  const std::vector<LibraryFile>& files) {
  for (const QString& folder : made) MakeFolders(folders.GameDir + folder, FileKind::PackFile);
  for (const LibraryFile& file : files) {
    const QString target = folders.GameDir + file.path;
    if (file.from.isEmpty())
      WritePackFile(target, file.bytes, FileKind::PackFile, folders.MapListFile);
    else if (CopyPackFile(folders.GameDir + file.from, target, folders.MapListFile) != file.size)
      throw Error(Failure::PackFileChanged, {PathValue(folders.GameDir + file.from)});
  }
}

}  // namespace

ProfileListing Profiles(const GameDocument& document) {
  PackRecord record = InstalledPacks(document);
  ProfileListing listing{std::move(record.profiles), std::nullopt};
  for (std::size_t i = 0; i < listing.profiles.size(); ++i)
    if (IsCurrent(record, listing.profiles[i])) listing.current = i;
  return listing;
}

bool SaveProfile(GameDocument& document, const QString& name, std::chrono::milliseconds lockWait) {
  if (!WhyNoProfileName(name).isEmpty()) throw Error(Failure::ProfileNameUnfit, {name});
  return ChangeProfiles(document, lockWait, [&](PackRecord& record) {
    Profile profile = ProfileOfEnabledPacks(record, name);
    for (Profile& saved : record.profiles)
      if (SameFileName(saved.name, name)) {
        saved = std::move(profile);
        return true;
      }
    record.profiles.push_back(std::move(profile));
    return false;
  });
}

void DeleteProfile(GameDocument& document, const QString& name,
                   std::chrono::milliseconds lockWait) {
  ChangeProfiles(document, lockWait, [&](PackRecord& record) {
    const auto gone =
        std::find_if(record.profiles.begin(), record.profiles.end(),
                     [&](const Profile& saved) { return SameFileName(saved.name, name); });
    if (gone == record.profiles.end()) throw Error(Failure::ProfileMissing, {name});
    record.profiles.erase(gone);
    return true;
  });
}

UninstallPlan PlanPackDisable(const GameDocument& document, const QString& name) {
  return PlanDisableFrom(document, InstalledPacks(document), name);
}

UninstallPlan DisablePack(GameDocument& document, const QString& name,
                          std::chrono::milliseconds lockWait,
                          const std::function<void(const UninstallPlan&)>& beforeCommit) {
  RequireDocumentSaved(document);
  return UnderPackLock(document, lockWait, [&] {
    const FolderSet& folders = document.Folders();
    UninstallPlan plan = PlanDisableFrom(document, InstalledPacks(document), name);
    const InstalledPack& disabled = *plan.recordAfter.Find(name);
    RequireKeptFolderOwn(folders);
    const QString libraries = QDir::cleanPath(PackFolderPath(folders) + "library");
    if (QFileInfo(libraries).isSymLink())
      throw Error(Failure::PackTargetThroughLink, {PathValue(libraries), PathValue(libraries)});
    if (AnythingAt(folders.GameDir + disabled.library))
      throw Error(Failure::PackFileChanged, {PathValue(folders.GameDir + disabled.library)});
    const std::vector<LibraryFile> files = LibraryOf(document, plan, disabled);
    const QStringList made = LibraryFolders(disabled.library, files);
    PackJournal journal;
    for (const QString& folder : made)
      journal.undo.push_back(Step(JournalStep::Op::RemoveFolder, folder));
    for (const LibraryFile& file : files)
      journal.undo.push_back(Step(JournalStep::Op::Remove, file.path, file.size));
    RemovalSteps(plan, nullptr, journal);
    if (beforeCommit) beforeCommit(plan);
    document.CommitChange([&](MapList& maps) { ChangeMapList(maps, plan); },
                          [&](std::uint64_t hashBefore, std::uint64_t hashAfter) {
                            journal.record = PackRecordBytes(plan.recordAfter);
                            journal.before = hashBefore;
                            journal.after = hashAfter;
                            WriteJournal(folders, journal);
                            WriteLibrary(folders, made, files);
                          },
                          [&] { FinishPackStep(folders, journal); });
    return plan;
  });
}

namespace {

// The disabled pack's library, opened as the pack it is.
PackSource OpenLibrary(const GameDocument& document, const QString& name) {
  const PackRecord record = InstalledPacks(document);
  const InstalledPack* found = record.Find(name);
  if (!found) throw Error(Failure::PackNotInstalled, {name});
  if (!found->disabled) throw Error(Failure::PackNotDisabled, {found->info.name});
  return PackSource::Open(document.Folders().GameDir + found->library);
}

}  // namespace

std::uint64_t PackLibrarySize(const GameDocument& document, const InstalledPack& pack) {
  UninstallPlan plan{pack, {}, {}, {}, {}, {}, {}};
  PlanLibraryRemoval(document.Folders(), plan);
  std::uint64_t size = 0;
  for (const KeptCopy& file : plan.libraryFiles) size += file.size;
  return size;
}

InstallPlan PlanPackEnable(const GameDocument& document, const QString& name,
                           const ConflictChoices& choices) {
  const PackSource library = OpenLibrary(document, name);
  return PlanPackStep(document, {{}, {{&library, choices, true}}}).in.front();
}

InstallPlan EnablePack(GameDocument& document, const QString& name, const ConflictChoices& choices,
                       std::chrono::milliseconds lockWait, PackProgress* progress,
                       const std::function<void(const InstallPlan&)>& beforeCommit) {
  RequireDocumentSaved(document);
  const PackSource library = OpenLibrary(document, name);
  PackStep step = RunPackStep(document, {{}, {{&library, choices, true}}}, lockWait, progress,
                              [&](const PackStep& planned) {
                                if (beforeCommit) beforeCommit(planned.in.front());
                              });
  return std::move(step.in.front());
}

void ChangeMapList(MapList& maps, const InstallPlan& plan) {
  if (plan.update) DeletePackMaps(maps, *plan.update);
  for (const PlannedMap& map : plan.maps) AddPackMap(maps, map);
}

void ChangeMapList(MapList& maps, const UninstallPlan& plan) {
  DeletePackMaps(maps, plan);
}

void ChangeMapList(MapList& maps, const PackStep& step) {
  for (const UninstallPlan& plan : step.out) ChangeMapList(maps, plan);
  for (const InstallPlan& plan : step.in) ChangeMapList(maps, plan);
}

}  // namespace rostrel
