// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "document/maplist.h"

namespace rostrel {

// Moves the map's reference line in the map index, which is the order the game lists the maps
// in, so that the map takes place position (1 for the first) among the listed maps: before the
// map there when it moves up, after it when it moves down. The line moves as it stands. Both
// the map's line and the one it moves next to must hold one reference and nothing else, so
// that no other map or markup moves with it; a map listed twice has no one place. Nothing
// changes when it stands there already.
void MoveMapReference(MapList& maps, std::string_view name, std::size_t position);

}  // namespace rostrel
