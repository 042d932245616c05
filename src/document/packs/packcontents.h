// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "document/entries/mapentry.h"
#include "document/maplist.h"
#include "document/packs/packplan.h"
#include "document/packs/packrecord.h"

namespace rostrel {

class PackSource;
struct PackMember;

// What a pack holds, read with no install at hand: its description, its maps and its files'
// names, and the entries' hashes the record keeps.

// The pack's own description, beside its data folder; never installed.
inline constexpr std::string_view kPackInfoMember = "rostrel-pack.json";

// A member's path, as a pack spells it (UTF-8), as text.
QString MemberPathText(std::string_view path);
// The pack's own map list, none when it has none.
const PackMember* PackMapListMember(const PackSource& pack);

// The pack's own description, or its fallback name alone; throws when it cannot be read.
PackInfo ReadPackInfo(const PackSource& pack);
// Which of the pack's files the install leaves out: everything outside data/, and the files
// Rostrel keeps beside the map list, which no pack may write.
std::optional<SkippedMember::Why> SkipReason(const QString& path);
// The maps a pack adds: those of its own map list, or one for each map file without one; each
// map's record id and map file name are appended to detailsIds and mapFiles. Throws, naming
// the map and the line, when an entry cannot be taken whole.
std::vector<PlannedMap> MapsOfPack(const PackSource& pack, std::vector<std::string>& detailsIds,
                                   std::vector<std::string>& mapFiles);
// The hash of the pack's members' paths and bytes, which tells the same pack again.
std::uint64_t HashOfMembers(const PackSource& pack);

// An entry's hashes as the record keeps them, each line without its line break: of all its
// lines and of its record's fields alone.
PackMapRecord EntryAt(const MapList& maps, const std::string& name, const MapEntryLocation& at);
PackMapRecord EntryNow(const MapList& maps, const std::string& name);
// The listed map, none of those named, whose record holds entry's fields: the pack's map under
// a name the user gave it.
std::optional<std::string> RenamedTo(const MapList& maps, const PackMapRecord& entry,
                                     const std::set<std::string>& named);
// The entries a pack's install wrote, read again from the pack it came from while that still
// holds the very members installed; none when it does not.
std::vector<PackMapRecord> EntriesFromSource(const InstalledPack& pack);

// A minimal map list holding the given entries, as a pack carries its maps.
std::string PackMapListBytes(const std::vector<std::string>& names,
                             const std::vector<std::string>& entryLines);

}  // namespace rostrel
