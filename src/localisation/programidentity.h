#pragma once

#include <QLatin1StringView>

namespace rostrel {

// Who the program is: the names its settings are stored under, and the names it gives Qt.
inline constexpr QLatin1StringView kOrganisationName{"Quorin"};
inline constexpr QLatin1StringView kApplicationName{"Rostrel"};

}  // namespace rostrel
