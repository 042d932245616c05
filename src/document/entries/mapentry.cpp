#include "document/entries/mapentry.h"

#include "document/mapformat.h"
#include "document/text/textbytes.h"

namespace rostrel {

using namespace format;

std::optional<std::string_view> ListedNameOn(std::string_view line) {
  const std::size_t reference = line.find(kReference);
  if (reference == std::string_view::npos || reference > line.find(kMapIndexFooter)) return {};
  return HrefValue(line);
}

void VisitMapIndex(const MapList& maps,
                   const std::function<void(std::size_t, std::string_view)>& onName) {
  const std::size_t opening = maps.FindMarkedLine(kMapIndexHeader, 0);
  bool closed = false;
  maps.VisitLines(opening + 1, [&](std::size_t index, std::string_view line) {
    if (const auto name = ListedNameOn(line)) onName(index, *name);
    closed = Contains(line, kMapIndexFooter);
    return !closed;
  });
  if (!closed) throw Error(Failure::MapIndexUnclosed, {QuotedBytesValue(kMapIndexFooter)});
}

}  // namespace rostrel
