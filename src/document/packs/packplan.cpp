// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packplan.h"

#include <algorithm>

#include "document/error.h"
#include "document/text/namefolding.h"

namespace rostrel {

// The first per-file choice whose path matches under file-name folding wins; with none, the choice
// for all applies. Keys that differ only in letter case can both match, and then the one first in
// the map's order is taken.
ConflictChoice ConflictChoices::For(const QString& path) const {
  for (const auto& [file, choice] : perFile)
    if (SameFileName(file, path)) return choice;
  return all;
}

std::size_t InstallPlan::Conflicts(ConflictChoice choice) const {
  return std::size_t(std::count_if(files.begin(), files.end(), [&](const PlannedFile& file) {
    return file.kind == PlannedFile::Kind::Conflict && file.choice == choice;
  }));
}

namespace {

// A path listed both as replaced and as kept by the user ends up KeepMine, because the second loop
// writes over the first. The choice for all stays Undecided.
ConflictChoices ChoicesOf(const ProfilePack& pack) {
  ConflictChoices choices;
  for (const QString& path : pack.replaced) choices.perFile[path] = ConflictChoice::TakePack;
  for (const QString& path : pack.keptByUser) choices.perFile[path] = ConflictChoice::KeepMine;
  return choices;
}

}  // namespace

// Example: with A, B, C enabled and a profile of A, C, the loop below lets A and C stay, so only B
// is disabled and nothing is enabled. With A, C, B enabled and a profile of A, B, C, C is out of
// place, so only A stays: B and C are disabled and B, C enabled.
ProfileSwitch SwitchOrder(const PackRecord& record, const Profile& profile) {
  for (const ProfilePack& pack : profile.packs)
    if (!record.Find(pack.name)) throw Error(Failure::ProfilePackGone, {profile.name, pack.name});
  std::vector<const InstalledPack*> enabled;
  for (const InstalledPack& pack : record.packs)
    if (IsEnabled(pack)) enabled.push_back(&pack);
  // The enabled packs of the profile, in install order, that already stand where it has them.
  std::size_t staying = 0;
  // An enabled pack the profile does not hold is stepped over, since it will be disabled anyway.
  // The first profile pack found out of order ends the run of staying packs.
  for (const InstalledPack* pack : enabled)
    if (staying < profile.packs.size() &&
        SameFileName(pack->info.name, profile.packs[staying].name))
      ++staying;
    else if (std::any_of(profile.packs.begin(), profile.packs.end(), [&](const ProfilePack& held) {
               return SameFileName(held.name, pack->info.name);
             }))
      break;
  ProfileSwitch change;
  for (auto pack = enabled.rbegin(); pack != enabled.rend(); ++pack) {
    const auto kept = profile.packs.begin() + qsizetype(staying);
    if (std::none_of(profile.packs.begin(), kept, [&](const ProfilePack& held) {
          return SameFileName(held.name, (*pack)->info.name);
        }))
      change.disable.push_back((*pack)->info.name);
  }
  // Find cannot return nullptr here, since the check at the top threw for any missing pack. The
  // name is taken as the record spells it.
  for (std::size_t i = staying; i < profile.packs.size(); ++i)
    change.enable.push_back(
        {record.Find(profile.packs[i].name)->info.name, ChoicesOf(profile.packs[i])});
  return change;
}

}  // namespace rostrel
