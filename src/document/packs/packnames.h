// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "document/install/folderset.h"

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

// Whether path starts with folder (ending in '/') and goes on below it, letter case folded as
// in file names.
bool StartsFolded(const QString& path, const QString& folder);
// Whether path, from the game folder, names one of the files Rostrel keeps beside the map list
// (the map list itself, its backups, the record, the journal, Rostrel's folder), in any letter
// case: no pack writes there, and no path read back from the record or the journal may name it.
bool IsRostrelsOwnPath(const QString& path);

// The first link on the way from the game folder to path (from the game folder, '/'
// separators, spelled as on disk), path itself included, as the full path of the link; empty
// when there is none. The install's own folders may be links: the user chose them.
QString LinkOnTheWay(const FolderSet& folders, const QString& path);
// Why a path read back from Rostrel's own files (the record, the journal) is none of the
// install's: it is not as Rostrel writes one (relative, '/' separators, no ".", ".." or empty
// component, no drive, no name Windows cannot hold), it names one of Rostrel's own files or it
// leads through a link. Empty when it is one.
QString WhyNoInstallPath(const FolderSet& folders, const QString& path);
// Why a path read back from the record or the journal as a copy of a replaced file is none of
// Rostrel's: it is not as Rostrel writes one, is no file directly in Rostrel's folder of kept
// files or leads through a link. Empty when it is one. What stands there is checked where the
// copy is used: an uninstall refuses one that is not as kept.
QString WhyNoKeptCopy(const FolderSet& folders, const QString& path);
// The same for a disabled pack's library folder (a folder directly in Rostrel's library folder)
// or, unless whole, a file or folder below one.
QString WhyNoLibraryPath(const FolderSet& folders, const QString& path, bool whole);

}  // namespace rostrel
