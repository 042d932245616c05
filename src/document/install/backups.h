#pragma once

#include <functional>

#include <QString>

#include "document/install/safewriter.h"

namespace rostrel {

// The backups kept beside a saved file: path.orig holds the file as it stood before the first
// save that Rostrel made of it, path.bak the version the last save replaced.
enum class Backup { Original, Previous };
QString BackupPath(const QString& path, Backup which);

// Saves path through a SafeWriter handed to write. Before anything is replaced, the file as it
// stands is copied to path.orig unless anything of that name exists, and to path.bak; both
// copies keep its bytes and identity. A backup that cannot be written stops the save.
void SaveWithBackups(const QString& path, FileKind what,
                     const std::function<void(SafeWriter&)>& write);

// Puts the backup of path, which holds what, back through SaveWithBackups, so the version it
// replaces becomes the new .bak.
void RestoreBackup(const QString& path, FileKind what, Backup which);

}  // namespace rostrel
