// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "document/maplist.h"

namespace rostrel::test {

// A map list's lines without their breaks, and a map list of such lines.
std::vector<std::string> LinesOf(const MapList& list);
MapList ListOf(const std::vector<std::string>& lines);

}  // namespace rostrel::test
