// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QString>

namespace rostrel {

class GameDocument;

// The files an export of maps writes, and those their fields name that the install lacks.
struct ExportPlan {
  struct File {
    std::string member;  // its path in the pack
    QString source;      // where it is in the install
  };
  std::vector<File> files;
  struct Missing {
    std::string map;
    QString file;  // as the field names it, from the game folder
  };
  std::vector<Missing> missing;
};
ExportPlan PlanMapExport(const GameDocument& document, const std::vector<std::string>& maps);
// Writes the maps as a zip pack at output: their entries in the pack's own map list, the files
// their fields name and a description naming the pack packName. Throws, writing nothing, when
// a named file is missing unless told to go on without, when anything stands at output unless
// told to replace it, and when output is a place of the install (RequireExportOutsideInstall).
ExportPlan ExportMaps(const GameDocument& document, const std::vector<std::string>& maps,
                      const QString& output, const QString& packName, bool allowMissing,
                      bool replaceOutput);
// Throws when output is a place no export may write, found as the file system finds it, through
// links, ".." and letter case: in the install's data folder or any folder of the install's, its
// executable (a .exe of the game folder), or its map list and the files kept beside it.
void RequireExportOutsideInstall(const GameDocument& document, const QString& output);

}  // namespace rostrel
