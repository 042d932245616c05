// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "document/install/folderset.h"

namespace rostrel {

// The name of the databank file of a map file, found in the databank folder itself.
QString DatabankFileName(std::string_view mapFileName);

// Throws when the databank folder cannot hold the databank file of the map file name: a name
// that would leave the folder, that Windows refuses, or that is too long.
void CheckDatabankName(const FolderSet& folders, std::string_view mapFileName);
// The bytes of the starter databank, every line ending in CR LF.
std::string StarterDatabankBytes();
// Writes the starter databank for a map file into the install's databank folder, unless a
// file of that name (in any letter case) is already there. An empty name writes nothing.
// Returns the path of the file written, if one was; throws for a name CheckDatabankName
// refuses, and when the file cannot be written.
std::optional<QString> CreateDatabank(const FolderSet& folders, std::string_view mapFileName);

}  // namespace rostrel
