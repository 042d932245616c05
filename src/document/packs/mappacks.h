// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "document/install/installlock.h"
#include "document/maplist.h"
#include "document/packs/packrecord.h"

namespace rostrel {

class GameDocument;
class PackSource;

// What to do with a file of a pack that the install holds with other bytes.
enum class ConflictChoice { Undecided, TakePack, KeepMine };

// The choice for every conflict, and per file (by its path from the game folder) where the
// user chose otherwise for one.
struct ConflictChoices {
  ConflictChoice all = ConflictChoice::Undecided;
  std::map<QString, ConflictChoice> perFile;
  ConflictChoice For(const QString& path) const;
};

// A map a pack adds: its name and its container block and record, line by line as the pack
// holds them (or as Add writes them, for a pack without its own map list).
struct PlannedMap {
  std::string name;
  std::vector<std::string> lines;
};

// One file an install writes, or would write.
struct PlannedFile {
  enum class Kind { New, Shared, Conflict };
  std::string member;  // its path in the pack; empty for a starter databank Rostrel makes
  QString path;        // from the game folder, '/' separators, as it is or will be on disk
  Kind kind = Kind::New;
  ConflictChoice choice = ConflictChoice::Undecided;  // a conflict's
  std::uint64_t size = 0;                             // the pack's bytes
  std::uint64_t hash = 0;
  std::uint64_t theirsSize = 0;  // what the install holds there, for a shared file or a conflict
  std::uint64_t theirsHash = 0;
  // Whether the file takes the place of one that the installed pack of the same name put
  // there, which the update takes out: that pack's way of holding it passes to this one.
  bool takesOverOld = false;
  bool Written() const {
    return kind == Kind::New || (kind == Kind::Conflict && choice == ConflictChoice::TakePack);
  }
};

// A pack's file that the install leaves out, and why.
struct SkippedMember {
  enum class Why { OutsideData, RostrelsOwn };
  std::string member;
  Why why = Why::OutsideData;
};

// What uninstalling does with one file a pack holds.
struct PlannedRemoval {
  enum class Action {
    Remove,       // the pack put it there and it is as installed: it goes
    PutBack,      // it replaced the user's file, which comes back
    Keep,         // shared with the install before the pack: it stays
    HandOver,     // a pack installed later holds it too and keeps it
    KeepChanged,  // changed since the install: it stays, and is named
    KeepUsed,     // a map of the pack that stays names it: it stays with the map
    Gone          // no longer there
  };
  PackFileRecord file;
  Action action = Action::Remove;
  QString heir;  // the pack a file is handed over to
};

// What uninstalling does with one map a pack installed, found by its name and its entry.
struct PlannedMapRemoval {
  enum class Action {
    Remove,       // its entry is as installed: it goes
    KeepChanged,  // its entry changed since the install, by a set or a rename, or is another
                  // of that name: it stays, and is named
    KeepUnknown,  // the record keeps no entry of it (an earlier version wrote it): it stays
    HandOver,     // a pack installed later holds a map of that name: it is that pack's
    Gone          // no entry of it is in the map list
  };
  std::string name;      // as the pack installed it
  std::string nowNamed;  // the name it stands under now, when that is another
  Action action = Action::Remove;
  QString heir;  // the pack it is handed over to
};

// A copy Rostrel keeps of a file a pack replaced, from the game folder.
struct KeptCopy {
  QString path;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
};

struct UninstallPlan {
  InstalledPack pack;
  std::vector<PlannedMapRemoval> maps;
  std::vector<PlannedRemoval> files;
  // The copies of replaced files that are no longer needed once the pack is out.
  std::vector<KeptCopy> dropped;
  PackRecord recordAfter;
};

struct InstallPlan {
  PackInfo info;
  QString source;
  std::uint64_t sourceHash = 0;
  std::vector<PlannedMap> maps;
  std::vector<PlannedFile> files;
  std::vector<SkippedMember> skipped;
  QStringList folders;  // the folders it makes, from the game folder, outer ones first
  // The installed pack of the same name, which comes out in the same step.
  std::optional<UninstallPlan> update;
  std::size_t Conflicts(ConflictChoice choice) const;
};

// The use cases of map packs on an open install. Each runs under the install's lock, plans
// every step before it writes anything, and commits with the save of the map list: a journal
// beside the map list tells the next Rostrel how to finish or undo a step that was stopped.
//
// Reads the pack and plans its install: throws when the pack cannot be installed (a map name
// taken, an unreadable map list of its own); conflicts are planned with the choices given,
// and an install refuses those still undecided.
InstallPlan PlanPackInstall(const GameDocument& document, const PackSource& pack,
                            const ConflictChoices& choices);
// How far an install got, for a window to follow and stop while it runs on another thread:
// the files written of those it writes. Set cancelled, the install stops before its
// commit within one file's bytes, undoes what it wrote as its journal says, and throws
// PackInstallCancelled; once it is past the commit, cancelled no longer stops it.
struct PackProgress {
  std::atomic<std::size_t> done = 0;
  std::atomic<std::size_t> total = 0;
  std::atomic<bool> cancelled = false;
};
struct PackInstallCancelled {};

// Installs the pack as planned now; the document is saved with it and must hold no unsaved
// change. Returns what was done. beforeCommit is given the plan once it is checked, before
// anything is written: what it throws stops the install with nothing done.
InstallPlan InstallPack(GameDocument& document, const PackSource& pack,
                        const ConflictChoices& choices,
                        std::chrono::milliseconds lockWait = InstallLock::kDefaultWait,
                        PackProgress* progress = nullptr,
                        const std::function<void(const InstallPlan&)>& beforeCommit = {});
UninstallPlan PlanPackUninstall(const GameDocument& document, const QString& name);
// Takes the pack out, as InstallPack puts one in.
UninstallPlan UninstallPack(GameDocument& document, const QString& name,
                            std::chrono::milliseconds lockWait = InstallLock::kDefaultWait,
                            const std::function<void(const UninstallPlan&)>& beforeCommit = {});
PackRecord InstalledPacks(const GameDocument& document);
// The change a plan makes to the map list, as its commit makes it: for a dry run's diff
// (GameDocument::ChangeDiff).
void ChangeMapList(MapList& maps, const InstallPlan& plan);
void ChangeMapList(MapList& maps, const UninstallPlan& plan);

// The files an export of maps writes, and those their fields name that the install lacks.
struct ExportPlan {
  struct File {
    std::string member;  // its path in the pack
    QString source;      // where it is in the install
  };
  std::vector<File> files;
  struct Missing {
    std::string map;
    QString file;  // as the field names it, from the game folder
  };
  std::vector<Missing> missing;
};
ExportPlan PlanMapExport(const GameDocument& document, const std::vector<std::string>& maps);
// Writes the maps as a zip pack at output: their entries in the pack's own map list, the files
// their fields name and a description naming the pack packName. Throws, writing nothing, when
// a named file is missing unless told to go on without, when anything stands at output unless
// told to replace it, and when output is a place of the install (RequireExportOutsideInstall).
ExportPlan ExportMaps(const GameDocument& document, const std::vector<std::string>& maps,
                      const QString& output, const QString& packName, bool allowMissing,
                      bool replaceOutput);
// Throws when output is a place no export may write, found as the file system finds it, through
// links, ".." and letter case: in the install's data folder or any folder of the install's, its
// executable (a .exe of the game folder), or its map list and the files kept beside it.
void RequireExportOutsideInstall(const GameDocument& document, const QString& output);

// Finishes or undoes a pack step that was stopped, as its journal says; nothing when there is
// none. The install's lock is held.
void SettlePackJournal(const FolderSet& folders);
QString PackJournalPath(const FolderSet& folders);

}  // namespace rostrel
