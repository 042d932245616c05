#pragma once

#include <string_view>

#include "document/maplist.h"

namespace rostrel {

// Removes the map's reference line, container block and level record. Every line is found
// before the first one is removed, so a failed delete leaves the document as it was.
void DeleteMapEntry(MapList& maps, std::string_view name);

}  // namespace rostrel
