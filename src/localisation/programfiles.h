// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace rostrel {

// The executable's folder, or none without an application object (as in a test of the core).
QString ExecutableFolder();

// The folders the program's own files (help text, language files) ship in, in the order they
// are searched: beside the executable, as on Windows, then ../share/rostrel, as an installed
// program on Linux has them.
QStringList ProgramFolders(const QString& executableFolder = ExecutableFolder());

// The first existing file of that name among the program's folders, or else the path beside
// the executable, so that a message about the missing file still names where it belongs.
QString FindProgramFile(const QString& fileName,
                        const QString& executableFolder = ExecutableFolder());

// The first program folder that holds language files (*.lng), else the executable's folder.
QString ShippedLanguageFolder(const QString& executableFolder = ExecutableFolder());

}  // namespace rostrel
