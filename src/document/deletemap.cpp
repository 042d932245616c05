#include "document/deletemap.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/maprecord.h"

namespace rostrel {

void DeleteMapEntry(MapList& maps, std::string_view name) {
  const std::size_t reference = maps.FindEntryLine("<ContainerResources", name);
  const MapRecordLocation at = LocateMapRecord(maps, name);
  // Inclusive ranges, removed from the last to the first so earlier indexes stay valid;
  // ranges that overlap in an oddly laid out file are merged first.
  std::vector<std::pair<std::size_t, std::size_t>> ranges = {
      {reference, reference},
      {at.containerHeader, at.containerFooter},
      {at.recordHeader, at.recordFooter}};
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (const auto& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, range.second);
    else
      merged.push_back(range);
  }
  for (auto it = merged.rbegin(); it != merged.rend(); ++it)
    maps.Erase(it->first, it->second - it->first + 1);
}

}  // namespace rostrel
