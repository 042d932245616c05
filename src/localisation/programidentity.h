// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>

namespace rostrel {

// Who the program is: the names its settings are stored under, and the names it gives Qt.
inline constexpr QLatin1StringView kOrganisationName{"Quorin"};
inline constexpr QLatin1StringView kApplicationName{"Rostrel"};
// The name of the desktop entry and icon an install provides, so that the desktop puts the
// running editor with them.
inline constexpr QLatin1StringView kDesktopFileName{"org.quorin.Rostrel"};
// The release, the project's version as the build gives it.
inline constexpr QLatin1StringView kVersion{ROSTREL_VERSION};

}  // namespace rostrel
