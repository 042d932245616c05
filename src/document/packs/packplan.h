// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "document/packs/packrecord.h"

namespace rostrel {

// What a pack step plans before it writes anything: the install of a pack, file by file and
// map by map, and the uninstall of one. The use cases that make and run these plans on an open
// install are the document's (document/mappacks.h).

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
  // Where an enable puts it back; with no map named, where Add puts a new map.
  MapPlace place;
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

// A copy Rostrel keeps of a file a pack replaced, or of a disabled pack's, from the game folder.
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
  // A disabled pack's library, which goes with it: its files, and its folders inner ones first.
  std::vector<KeptCopy> libraryFiles;
  QStringList libraryFolders;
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

// What a switch to a profile does, as one pack step: the enabled packs to disable, last
// installed first, then the packs to enable, in the profile's order, each with the choices its
// install made. The enabled packs that begin the profile's order stay; every other enabled pack
// is disabled, and the profile's packs after them enabled, so that the enabled packs are then
// the profile's in its order, which makes it current.
struct ProfileSwitch {
  struct Enable {
    QString name;
    ConflictChoices choices;
  };
  std::vector<QString> disable;
  std::vector<Enable> enable;
};
// Throws ProfilePackGone, naming the profile and the pack, when the profile holds a pack the
// record no longer does.
ProfileSwitch SwitchOrder(const PackRecord& record, const Profile& profile);

}  // namespace rostrel
