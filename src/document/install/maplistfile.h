#pragma once

#include <cstddef>

#include <QString>

#include "document/install/backups.h"
#include "document/maplist.h"

namespace rostrel {

// The largest file taken for a map list; no real one comes near.
inline constexpr std::size_t kMaxMapListBytes = std::size_t(1) << 30;

// Reads the map list file at path whole; throws when it cannot be read or is too large.
MapList LoadMapListFile(const QString& path);
// Writes every line followed by CR LF, keeping the backups; the previous file stays whole if
// anything fails.
void SaveMapListFile(const MapList& maps, const QString& path);
// Puts a backup of the map list file back in its place, as a save would.
void RestoreMapListFile(const QString& path, Backup which);

}  // namespace rostrel
