// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/maplist.h"

namespace rostrel {

// Removes the map's references in the map index (every one, when it is listed twice), its
// container block and its level record. Refuses when another listed map's container block
// names the record too. Every line is found before the first one is removed, so a failed
// delete leaves the document as it was.
void DeleteMapEntry(MapList& maps, std::string_view name);
// Deletes each of the maps, whose names are all different, as DeleteMapEntry one after another
// would, to the same bytes: every entry is found and checked first, then every line goes in one
// pass. A failure of any leaves the document as it was.
void DeleteMapEntries(MapList& maps, const std::vector<std::string>& names);

}  // namespace rostrel
