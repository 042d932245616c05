// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "document/install/installlock.h"
#include "document/maplist.h"
#include "document/packs/packplan.h"
#include "document/packs/packrecord.h"

namespace rostrel {

class GameDocument;
class PackSource;

// The use cases of map packs on an open install. Each runs under the install's lock, plans
// every step before it writes anything, and commits with the save of the map list: a journal
// beside the map list tells the next Rostrel how to finish or undo a step that was stopped.
//
// Reads the pack and plans its install: throws when the pack cannot be installed (a map name
// taken, an unreadable map list of its own); conflicts are planned with the choices given,
// and an install refuses those still undecided.
InstallPlan PlanPackInstall(const GameDocument& document, const PackSource& pack,
                            const ConflictChoices& choices);
// Installs the pack as planned now, as a step of one plan (RunPackStep); the document is saved
// with it and must hold no unsaved change. Returns what was done. beforeCommit is given the
// plan once it is checked, before anything is written: what it throws stops the install with
// nothing done.
InstallPlan InstallPack(GameDocument& document, const PackSource& pack,
                        const ConflictChoices& choices,
                        std::chrono::milliseconds lockWait = InstallLock::kDefaultWait,
                        PackProgress* progress = nullptr,
                        const std::function<void(const InstallPlan&)>& beforeCommit = {});
UninstallPlan PlanPackUninstall(const GameDocument& document, const QString& name);
// Takes the pack out, as InstallPack puts one in: a step of one plan.
UninstallPlan UninstallPack(GameDocument& document, const QString& name,
                            std::chrono::milliseconds lockWait = InstallLock::kDefaultWait,
                            const std::function<void(const UninstallPlan&)>& beforeCommit = {});
PackRecord InstalledPacks(const GameDocument& document);

// Disabling takes the pack out as an uninstall does, its maps and files the user changed since
// the install too, and keeps them as they stand in its library folder, a pack of its own beside
// the record; the record keeps the pack, disabled, with where its maps stood. One step, as
// UninstallPack's. The plan is the taking out; its recordAfter holds the pack disabled.
UninstallPlan PlanPackDisable(const GameDocument& document, const QString& name);
UninstallPlan DisablePack(GameDocument& document, const QString& name,
                          std::chrono::milliseconds lockWait = InstallLock::kDefaultWait,
                          const std::function<void(const UninstallPlan&)>& beforeCommit = {});
// Enabling installs a disabled pack from its library as InstallPack installs one (its
// conflicts and taken map names planned, refused or chosen alike), each map where it stood
// while the map before it is still there, and removes the library after the commit.
// The bytes of a disabled pack's library.
std::uint64_t PackLibrarySize(const GameDocument& document, const InstalledPack& pack);
InstallPlan PlanPackEnable(const GameDocument& document, const QString& name,
                           const ConflictChoices& choices);
InstallPlan EnablePack(GameDocument& document, const QString& name, const ConflictChoices& choices,
                       std::chrono::milliseconds lockWait = InstallLock::kDefaultWait,
                       PackProgress* progress = nullptr,
                       const std::function<void(const InstallPlan&)>& beforeCommit = {});

// What one pack step does: take out the packs named, then put in the packs given, each with its
// choices for conflicts (one whose name is installed updates it). Each plan is planned against
// the record as the plans before it leave it, and the files as they stand: a step whose plans
// touch the same pack, map, file or folder is refused (PackStepOverlaps).
struct PackStepOrder {
  struct In {
    const PackSource* pack = nullptr;
    ConflictChoices choices;
    // The pack is a disabled one's library, which this enables.
    bool enabling = false;
  };
  std::vector<QString> out;
  std::vector<In> in;
};
// The plans of a step, in the order it runs them: every uninstall, then every install.
struct PackStep {
  std::vector<UninstallPlan> out;
  std::vector<InstallPlan> in;
};
PackStep PlanPackStep(const GameDocument& document, const PackStepOrder& order);
// Runs the step as planned now, as InstallPack runs one install: under the lock, with one
// journal listing every file step of every plan in order, and one commit of the map list and
// the record; a failure anywhere before the commit undoes every plan's files. Returns what was
// done; beforeCommit is given the plans once they are checked, before anything is written.
PackStep RunPackStep(GameDocument& document, const PackStepOrder& order,
                     std::chrono::milliseconds lockWait = InstallLock::kDefaultWait,
                     PackProgress* progress = nullptr,
                     const std::function<void(const PackStep&)>& beforeCommit = {});
// The profiles of the install, in the order first saved, and which of them is current: the one
// whose packs, in order, are the packs enabled now (none when no profile is).
struct ProfileListing {
  std::vector<Profile> profiles;
  std::optional<std::size_t> current;
};
ProfileListing Profiles(const GameDocument& document);
// Saves the packs enabled now, in install order, with their choices, as the profile of that
// name, in its place when one of that name is saved already (returns true then). Writes the
// record alone, as a pack step writes it, under the install's lock. Throws ProfileNameUnfit, or
// ProfilePackUnfit for a pack whose name a profile cannot hold.
bool SaveProfile(GameDocument& document, const QString& name,
                 std::chrono::milliseconds lockWait = InstallLock::kDefaultWait);
// Forgets the profile of that name; its packs stay as they are. Throws ProfileMissing when
// there is none.
void DeleteProfile(GameDocument& document, const QString& name,
                   std::chrono::milliseconds lockWait = InstallLock::kDefaultWait);

// The change a plan makes to the map list, as its commit makes it: for a dry run's diff
// (GameDocument::ChangeDiff).
void ChangeMapList(MapList& maps, const InstallPlan& plan);
void ChangeMapList(MapList& maps, const UninstallPlan& plan);
void ChangeMapList(MapList& maps, const PackStep& step);

}  // namespace rostrel
