// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace rostrel {

// The temporary files that a save of path or of its backups left when it was stopped before its
// end: only names of Rostrel's own pattern (path.rostrel-save-XXXXXX), beside the file path is
// (through a link) and, for the backups, beside path.
QStringList LeftoverTemporaries(const QString& path);
// Removes those files. Throws when one of them cannot be removed.
void RemoveLeftoverTemporaries(const QString& path);

}  // namespace rostrel
