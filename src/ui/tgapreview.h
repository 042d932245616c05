// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace rostrel {

// The preview image file of that name in the levels folder or one of its subfolders, names
// compared as Windows does; empty when there is none.
QString FindLevelImage(const QString& levelsDir, const QString& imageName);
// The tooltip of the editor's image box: the picture itself, or its name and why it is missing.
QString TgaPreviewToolTip(const QString& levelsDir, const QString& imageName);

}  // namespace rostrel
