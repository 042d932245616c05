#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "document/maplist.h"

namespace rostrel {

// The map a line of the map index lists, if any: a reference on the closing line still
// belongs to the index when it comes first.
std::optional<std::string_view> ListedNameOn(std::string_view line);
// Hands each map name of the map index to onName in file order, with the index of its
// reference line; throws when the index or its closing line is missing, after handing on the
// names found before. A missing closing line's failure names the marker; whoever knows the
// file adds its path.
void VisitMapIndex(const MapList& maps,
                   const std::function<void(std::size_t, std::string_view)>& onName);

}  // namespace rostrel
