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
FileStamp SaveMapListFile(const MapList& maps, const QString& path,
                          const std::optional<FileStamp>& expected = std::nullopt,
                          std::optional<std::string_view> known = std::nullopt,
                          WrittenBytes which = WrittenBytes::Lines);

}  // namespace rostrel
