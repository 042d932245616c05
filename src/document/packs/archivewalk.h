// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

#include "document/packs/packwalk.h"

namespace rostrel {

// A walk of a .zip, .7z, .tar, .tar.gz or .tar.xz archive through libarchive, which checks the
// archive's own sums as it reads.
std::unique_ptr<PackWalk> WalkArchive(const QString& path);
// A walk of a folder, in the order of its members' names, that follows no link.
std::unique_ptr<PackWalk> WalkFolder(const QString& path);

}  // namespace rostrel
