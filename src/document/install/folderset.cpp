// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/folderset.h"

#include <QDir>
#include <QFileInfo>

#include "document/install/layout.h"
#include "document/install/paths.h"
#include "document/install/platformfiles.h"
#include "document/text/namefolding.h"

namespace rostrel {

namespace {

// Builds every path from the game folder; locate turns a relative path spelled with "/" and
// ending in "/" for folders into a path of this system.
template <typename Locate>
FolderSet FromGameDir(const QString& gameDir, Locate locate) {
  FolderSet set;
  set.GameDir = gameDir;
  set.MapsDir = locate(layout::kMaps);
  set.DatabanksDir = locate(layout::kDatabanks);
  set.TweakDir = locate(layout::kTweak);
  set.LevelsDir = locate(layout::kLevels);
  set.ScriptsDir = locate(layout::kScripts);
  set.MapListFile = locate(layout::kMapList);
  return set;
}

}  // namespace

FolderSet WindowsFolderSet(const QString& executablePath) {
  QString gameDir = CutAfterLastSeparator(AsciiLower(executablePath));
  gameDir.replace(u'/', u'\\');
  return FromGameDir(gameDir,
                     [&](QString relative) { return gameDir + relative.replace(u'/', u'\\'); });
}

FolderSet DeriveFolderSet(const QString& executablePath) {
  if (SystemFoldsLetterCase()) return WindowsFolderSet(QDir::toNativeSeparators(executablePath));
  // Linux folds no letter case, so the folder is kept as it stands and the install's own
  // folders are found as Windows would find them.
  const QString gameDir = CutAfterLastSeparator(QFileInfo(executablePath).absoluteFilePath());
  return FromGameDir(gameDir,
                     [&](const QString& relative) { return ResolveFolded(gameDir, relative); });
}

QString MissingInstallPart(const FolderSet& folders) {
  for (const QString& dir : {folders.MapsDir, folders.DatabanksDir, folders.TweakDir,
                             folders.LevelsDir, folders.ScriptsDir})
    if (!QFileInfo(dir).isDir()) return dir;
  if (!QFileInfo(folders.MapListFile).isFile()) return folders.MapListFile;
  return {};
}

PartProblem InstallPartProblem(const QString& part) {
  const QFileInfo info(part);
  if (!info.exists() && !info.isSymLink()) return PartProblem::Missing;
  return IsSeparator(part.back()) ? PartProblem::NotFolder : PartProblem::NotRegularFile;
}

}  // namespace rostrel
