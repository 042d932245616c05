// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/maplist.h"

namespace rostrel {

// Gives a map a new list name everywhere its entry names it: each reference in the map index,
// its container block's id and the container's name line when it holds the name alone. The
// record is renamed with it only where its id follows the rule of a new map's, "NAME-0", and no
// other listed map's container names it: then the container's value line and the record's
// header name "NEWNAME-0". A record of any other id keeps it, and the container keeps naming
// it, so the entry stays whole and another map sharing the record keeps it; the fields (the
// name the game shows, the map file name) are the record's own and stay as they are. Only the
// quoted names change, byte for byte; every line is found and checked before the first one
// changes. newName is taken as checked: safe and new to the list. Returns the id the record
// keeps when it is not "NEWNAME-0", for the front ends to say: the rule is this function's.
std::optional<std::string> RenameMapEntry(MapList& maps, std::string_view name,
                                          std::string_view newName);

}  // namespace rostrel
