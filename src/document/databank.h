#pragma once

#include <string_view>

#include <QString>

#include "document/folderset.h"

namespace rostrel {

// The name of the databank file of a map file, found in the databank folder itself.
QString DatabankFileName(std::string_view mapFileName);

// Writes the starter databank for a map file into the install's databank folder, unless a
// file of that name (in any letter case) is already there. An empty name writes nothing.
// Returns whether a file was written; throws for a name that would leave the folder or that
// the file system refuses, and when the file cannot be written.
// Throws when the databank folder cannot hold the databank file of the map file name: a name
// that would leave the folder, that Windows refuses, or that is too long.
void CheckDatabankName(const FolderSet& folders, std::string_view mapFileName);
bool CreateDatabank(const FolderSet& folders, std::string_view mapFileName);

}  // namespace rostrel
