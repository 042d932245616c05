// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packplan.h"

#include <algorithm>

#include "document/text/namefolding.h"

namespace rostrel {

ConflictChoice ConflictChoices::For(const QString& path) const {
  for (const auto& [file, choice] : perFile)
    if (SameFileName(file, path)) return choice;
  return all;
}

std::size_t InstallPlan::Conflicts(ConflictChoice choice) const {
  return std::size_t(std::count_if(files.begin(), files.end(), [&](const PlannedFile& file) {
    return file.kind == PlannedFile::Kind::Conflict && file.choice == choice;
  }));
}

}  // namespace rostrel
