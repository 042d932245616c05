// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commandline.h"

// The commands on the maps of the map list, one a command row.
namespace rostrel::cli {

ExitStatus ListMaps(const Request& request);
ExitStatus ShowMap(const Request& request);
ExitStatus AddMap(const Request& request);
ExitStatus SetFields(const Request& request);
ExitStatus DeleteMaps(const Request& request);
ExitStatus RestoreMapList(const Request& request);
ExitStatus DuplicateMap(const Request& request);
ExitStatus RenameMap(const Request& request);
ExitStatus MoveMap(const Request& request);

}  // namespace rostrel::cli
