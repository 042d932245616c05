// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QString>

#include "document/error.h"
#include "document/install/filestamp.h"
#include "document/install/safewriter.h"

namespace rostrel {

// The backups kept beside a saved file: path.orig holds the file as it stood before the first
// save that Rostrel made of it, path.bak the version the last save replaced. Both are entries
// of path's own folder, even where path is a link to a file elsewhere.
enum class Backup { Original, Previous };
QString BackupPath(const QString& path, Backup which);

// A save refused because the file changed on disk since it was loaded or saved.
class FileChangedElsewhere : public Error {
 public:
  using Error::Error;
};

// What a save does with a file that is read-only (see IsReadOnlyFile): refuses it, or replaces it
// all the same by a new file that keeps its permissions, and so is read-only as it was.
enum class AtReadOnly { Refuse, Replace };

// Saves path through a SafeWriter handed to write. A read-only file is refused, replacing
// nothing, unless atReadOnly says to replace it. The new file is written and flushed first;
// then the file as it stands is checked against expected (its size and hash), when given, and
// becomes path.bak, the same file under a second name where the file system allows it, else a
// copy with its identity, and path.orig unless anything of that name exists, always a copy. Just
// before the backups and the new file are put in place, the file is checked to be still the one the
// backups hold; throws FileChangedElsewhere, replacing nothing, when it is not. A backup that
// cannot be made stops the save. A file whose version is expected's is not read to be checked;
// known, when given, are the bytes expected stands for, which a copy is then made from and
// expected's hash taken from when a read must be compared with it (expected's own hash is not
// looked at). Returns what was written.
FileStamp SaveWithBackups(const QString& path, FileKind what,
                          const std::function<void(SafeWriter&)>& write,
                          const std::optional<FileStamp>& expected,
                          std::optional<std::string_view> known = std::nullopt,
                          AtReadOnly atReadOnly = AtReadOnly::Refuse);

}  // namespace rostrel
