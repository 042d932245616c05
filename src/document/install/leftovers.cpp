// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "document/error.h"
#include "document/install/backups.h"
#include "document/install/files.h"
#include "document/install/safewriter.h"

namespace rostrel {

QStringList LeftoverTemporaries(const QString& path) {
  QStringList found;
  // The file's own temporaries stand beside the file it is, those of its backups beside path:
  // a link named as a backup points at nothing of Rostrel's.
  for (const QString& saved :
       {LinkedFile(path), BackupPath(path, Backup::Original), BackupPath(path, Backup::Previous)}) {
    const QFileInfo target(saved);
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName() + kTemporaryMark) + "[A-Za-z0-9]{6}"));
    const QDir folder = target.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
      if (leftover.match(name).hasMatch()) found << folder.filePath(name);
  }
  return found;
}

void RemoveLeftoverTemporaries(const QString& path) {
  for (const QString& leftover : LeftoverTemporaries(path)) {
    QFile file(leftover);
    if (!file.remove())
      throw Error(Failure::LeftoverNotRemoved, {PathValue(file.fileName()), file.errorString()});
  }
}

}  // namespace rostrel
