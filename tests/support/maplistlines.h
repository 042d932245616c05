// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "document/maplist.h"

namespace rostrel::test {

// A map list's lines without their breaks, and a map list of such lines.
std::vector<std::string> LinesOf(const MapList& list);
MapList ListOf(const std::vector<std::string>& lines);

// A map's entry as a modder writes one by hand for a pack, every line ending in CR LF: its
// container block and its record of every field of the field table, the map file and the image
// named as the map.
std::string HandMadeEntry(const std::string& name);

}  // namespace rostrel::test
