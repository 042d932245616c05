// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include <QLatin1String>

namespace rostrel::layout {

// Where the game keeps each kind of file, from the game folder: '/' separators, folders ending
// in '/', in the letter case the game's own data spells them (Windows finds them in any case).
inline constexpr QLatin1String kData("data/");
inline constexpr QLatin1String kMaps("data/maps/");
inline constexpr QLatin1String kDatabanks("data/databanks/");
inline constexpr QLatin1String kTweak("data/tweak/");
inline constexpr QLatin1String kLevels("data/frontend/levels/");
inline constexpr QLatin1String kScripts("data/scripts/");
inline constexpr QLatin1String kMapList("data/tweak/scripts.xml");
// The map list's own name in the tweak folder, which the copies kept beside it begin with.
inline constexpr QLatin1String kMapListName("scripts.xml");
// What follows a map's name in its map file's name, and a map file's name in its databank
// file's.
inline constexpr QLatin1String kMapFileExtension(".xan");
inline constexpr QLatin1String kDatabankExtension(".xml");
// What follows each name of a map's list of scripts in its script file's name.
inline constexpr QLatin1String kScriptExtension(".lua");
// A name of the layout as bytes, for the code that takes file names as the map list spells them.
constexpr std::string_view BytesOf(QLatin1String name) {
  return {name.data(), std::size_t(name.size())};
}
// What the names of Rostrel's own files in the tweak folder begin with.
inline constexpr QLatin1String kOwnFilePrefix("rostrel-");

}  // namespace rostrel::layout
