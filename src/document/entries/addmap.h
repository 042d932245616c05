// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/entries/maprecord.h"
#include "document/maplist.h"

namespace rostrel {

enum class NameCheck { Accepted, Empty, Taken, Unsafe };

// Whether name can become a new map beside the names taken. Names are compared as Windows
// compares file names, letter case folded, since each names a databank file. A name is unsafe
// when writing it would break the file's lines or the databank file's name.
NameCheck CheckNewMapName(std::string_view name, const std::vector<std::string>& taken);
bool IsSafeMapName(std::string_view name);
// Whether name, as the file holds it, can be listed by a reference line of its own: a map
// that comes with its entry lines and files, as a pack's does, needs no more of its name.
bool IsListableMapName(std::string_view name);
// The names the file already holds besides the listed ones: those whose new blocks' ids (NAME
// and NAME-0) an element of the file has already, either way round, since an id names one
// object in the whole file. So every element's id, and every one that ends as a new record's
// ("NAME-0") less its suffix.
std::vector<std::string> NamesInEntries(const MapList& maps);
// The id of a new map's record: "NAME-0".
std::string NewDetailsId(std::string_view name);
// Adds the names the ids of the elements on line hold, as NamesInEntries takes them.
void AddEntryNamesOn(std::string_view line, std::vector<std::string>& names);

// The line that closes the map index, where a new entry goes; throws when there is
// none or when lines written around it would not stand on their own.
std::size_t FindNewEntryPlace(const MapList& maps);
// Writes a complete new entry whose record holds record: the reference line before the map
// index's closing line, the container block and the record directly after it. Throws,
// changing nothing, when the index's closing line cannot take it, the name is unsafe or a
// field's text cannot stand on its line.
void AddMapEntry(MapList& maps, std::string_view name, const MapRecord& record);
// The container block and record lines of a new entry holding record, as AddMapEntry writes
// them.
std::vector<std::string> NewEntryLines(std::string_view name, const MapRecord& record);
// Writes an entry of given lines (its container block and record) where AddMapEntry writes
// one, with a reference line of its own for name, which must be listable.
void AddMapEntryLines(MapList& maps, std::string_view name, std::vector<std::string> entry);

}  // namespace rostrel
