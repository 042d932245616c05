// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "document/maplist.h"

namespace rostrel {

// Removes the map's references in the map index (every one, when it is listed twice), its
// container block and its level record. Refuses when another listed map's container block
// names the record too. Every line is found before the first one is removed, so a failed
// delete leaves the document as it was.
void DeleteMapEntry(MapList& maps, std::string_view name);

}  // namespace rostrel
