#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/common.h"
#include "document/maprecord.h"

namespace rostrel {

enum class NameCheck { Accepted, Empty, Taken, Unsafe };

// Whether name can become a new map beside the listed ones. Names are compared with ASCII
// letter case folded. A name is unsafe when writing it would break the file's lines or the
// databank file's name.
NameCheck CheckNewMapName(std::string_view name, const std::vector<std::string>& listed);
bool IsSafeMapName(std::string_view name);

// The starter values of a new map's record.
MapRecord StarterRecord(std::string_view name);
// Writes a complete new entry: the reference line before the databank block's closing line,
// the container block and the record directly after it. Throws, changing nothing, when the
// block's closing line is missing or the name is unsafe.
void AddMapEntry(MapList& maps, std::string_view name);

}  // namespace rostrel
