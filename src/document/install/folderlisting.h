// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

namespace rostrel {

// Calls onFile with the name of each regular file in folder (a link to one too) and, when deep,
// in every folder below it. Links to folders are followed, as a modder links a pack's folder
// in; a folder reached twice, through links or a loop of them, is listed once. Throws, naming
// the folder, when one cannot be read, since its files would otherwise seem missing.
void ListFileNames(const QString& folder, bool deep,
                   const std::function<void(const QString& name)>& onFile);

}  // namespace rostrel
