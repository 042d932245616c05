// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/programfiles.h"

#include <QDir>
#include <QFileInfo>

namespace rostrel {

QString ExecutableFolder() {
  // Asks Qt for the folder only while an application object exists; without one the result is
  // empty.
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QStringList ProgramFolders(const QString& executableFolder) {
  // With no executable folder there are no program folders, so FindProgramFile and
  // ShippedLanguageFolder go straight to their last return.
  if (executableFolder.isEmpty()) return {};
  // The build names where the install puts the shared files, relative to the executable.
  return {executableFolder,
          QDir::cleanPath(executableFolder + QStringLiteral("/" ROSTREL_SHARED_FILES_FROM_BIN))};
}

QString FindProgramFile(const QString& fileName, const QString& executableFolder) {
  for (const QString& folder : ProgramFolders(executableFolder)) {
    const QString path = QDir(folder).filePath(fileName);
    if (QFileInfo(path).isFile()) return path;
  }
  // No folder holds the file, so the path beside the executable is returned even though nothing is
  // there.
  return QDir(executableFolder).filePath(fileName);
}

QString ShippedLanguageFolder(const QString& executableFolder) {
  for (const QString& folder : ProgramFolders(executableFolder)) {
    const QStringList languages =
        QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable);
    if (!languages.isEmpty()) return folder;
  }
  return executableFolder;
}

}  // namespace rostrel
