// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "document/failure.h"

namespace rostrel {

// The folders of a game install. Folders end in a separator.
struct FolderSet {
  QString GameDir;
  QString MapsDir;
  QString DatabanksDir;
  QString TweakDir;
  QString LevelsDir;
  QString ScriptsDir;
  QString MapListFile;
};

// The install's paths as Windows spells them: lower-cased, with backslashes.
FolderSet WindowsFolderSet(const QString& executablePath);
// The install's paths on this system. On Windows the lower-cased set above; elsewhere the
// executable's folder as it stands, with each folder found on disk as Windows would find it.
FolderSet DeriveFolderSet(const QString& executablePath);
// The first folder or file of the install that is missing, or an empty string when all are there.
QString MissingInstallPart(const FolderSet& folders);
// What is wrong with that part: it is missing, not a folder or not a regular file.
PartProblem InstallPartProblem(const QString& part);

}  // namespace rostrel
