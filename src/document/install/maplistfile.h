// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include <QString>

#include "document/install/backups.h"
#include "document/maplist.h"

namespace rostrel {

// The largest file taken for a map list; no real one comes near.
inline constexpr std::size_t kMaxMapListBytes = std::size_t(1) << 30;

// Reads the map list file at path whole; throws when it cannot be read or is too large.
MapList LoadMapListFile(const QString& path);
// Reads a backup of the map list file the same way, only when it is a regular file of the
// map list's folder: a link there is never read through.
MapList LoadMapListBackup(const QString& path, Backup which);
// What a save of a map list writes: its lines, each with the break a save gives it, or the text
// as it was loaded, byte for byte (a backup put back).
enum class WrittenBytes { Lines, AsLoaded };
// Writes the map list, keeping the backups; the previous file stays whole if anything fails.
// Given expected, the file must still be what it was then, and known are its bytes when at hand
// (see SaveWithBackups). Returns what was written.
// A read-only file is replaced only as atReadOnly says.
FileStamp SaveMapListFile(const MapList& maps, const QString& path,
                          const std::optional<FileStamp>& expected = std::nullopt,
                          std::optional<std::string_view> known = std::nullopt,
                          WrittenBytes which = WrittenBytes::Lines,
                          AtReadOnly atReadOnly = AtReadOnly::Refuse);
// Whether path names the map list file at mapListFile or one of the files saves keep beside it
// (its backups, its lock, their temporaries), as the folder's entries are named whatever the
// way to the folder, and with ASCII letter case folded, as Windows reads names.
bool IsMapListFileOrKept(const QString& mapListFile, const QString& path);
// Writes the lines of maps as a save of the map list file would, with its safe writer, to
// copy, a file that is no part of the install's saves: it takes no backups and no lock, and a
// link at copy is replaced rather than written through. Refuses the map list file at
// mapListFile and the files kept beside it.
void SaveMapListCopy(const MapList& maps, const QString& mapListFile, const QString& copy);

}  // namespace rostrel
