// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace rostrel {

// The endings that make a file a map pack archive, longest first so that ".tar.gz" is taken
// whole; letter case does not count.
bool IsPackArchiveName(const QString& fileName);
// The file or folder name without its archive ending: "Isle.tar.gz" gives "Isle".
QString PackNameWithoutEnding(const QString& fileName);

// A member's name as a pack spells it (UTF-8), cleaned: backslashes are separators and "." and
// empty components go. Empty for the pack's own root (a folder entry "./"). Throws, naming the
// member of the pack at packPath, when the name climbs out with "..", is absolute, names a drive
// or holds a component Windows cannot hold as a file name.
std::string CleanMemberPath(std::string_view name, const QString& packPath);

}  // namespace rostrel
