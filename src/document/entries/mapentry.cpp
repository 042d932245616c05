#include "document/entries/mapentry.h"

#include <algorithm>
#include <iterator>

#include "document/text/linevalues.h"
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

std::size_t FindReferenceLine(const MapList& maps, std::string_view name) {
  return maps.FindEntryLine(kReference, name);
}

std::size_t ReferenceEnd(std::string_view line) {
  const OpeningTag tag = FindOpeningTag(line, kReference);
  if (!tag.Ends()) return line.size();
  if (tag.selfClosing) return tag.end;
  const std::string closing = "</" + std::string(kReference.substr(1)) + ">";
  const std::size_t close = line.find(closing, tag.end);
  return close == std::string_view::npos ? tag.end : close + closing.size();
}

std::optional<std::string_view> HeaderId(std::string_view line, const BlockMarkers& block) {
  if (!Contains(line, block.header)) return std::nullopt;
  return NamedValue(line, block.header);
}

std::optional<std::string_view> DetailsIdOn(std::string_view line) {
  if (!Contains(line, kValue)) return std::nullopt;
  return NamedValue(line, kValue);
}

bool ClosesOnHeaderLine(std::string_view line, const BlockMarkers& block) {
  const OpeningTag tag = FindOpeningTag(line, block.header);
  return tag.Ends() &&
         (tag.selfClosing || line.find(block.footer, tag.end) != std::string_view::npos);
}

bool IsClosingLine(std::string_view line, const BlockMarkers& block) {
  return Contains(line, block.footer);
}

bool BoundsBlock(std::string_view line) {
  return std::any_of(std::begin(kBlockBounds), std::end(kBlockBounds),
                     [&](std::string_view bound) { return Contains(line, bound); });
}

std::size_t BlockEnd(std::string_view lastLine, bool oneLine, const BlockMarkers& block) {
  std::size_t from = 0;
  if (oneLine) {
    const OpeningTag tag = FindOpeningTag(lastLine, block.header);
    if (tag.selfClosing) return tag.end;
    from = tag.end;
  }
  return lastLine.find(block.footer, from) + block.footer.size();
}

bool HoldsFieldsOnHeaderLine(std::string_view line) {
  const OpeningTag tag = FindOpeningTag(line, kRecordHeader);
  if (!tag.Ends() || tag.selfClosing) return false;
  return !IsBlankText(line.substr(tag.end, line.find(kRecordFooter, tag.end) - tag.end));
}

std::size_t FindBlockFooter(const MapList& maps, std::size_t header, const BlockMarkers& block,
                            std::string_view name) {
  if (ClosesOnHeaderLine(maps.LiveLine(header), block)) return header;
  std::optional<std::size_t> found;
  maps.VisitLines(header + 1, [&](std::size_t index, std::string_view line) {
    if (IsClosingLine(line, block)) found = index;
    return !found && !BoundsBlock(line);
  });
  if (found) return *found;
  throw Error(Failure::BlockUnclosed, {QuotedBytesValue(block.header.substr(1)),
                                       QuotedBytesValue(name), QuotedBytesValue(block.footer)});
}

MapEntryLocation LocateMapEntry(const MapList& maps, std::string_view name) {
  MapEntryLocation at;
  at.containerHeader = maps.FindEntryLine(kContainerHeader, name);
  at.containerFooter = FindBlockFooter(maps, at.containerHeader, kContainer, name);
  // The details id belongs to this block: a value line past its end is another map's.
  std::optional<std::string> detailsId;
  maps.VisitLines(at.containerHeader + 1, [&](std::size_t index, std::string_view line) {
    if (index > at.containerFooter) return false;
    if (const auto id = DetailsIdOn(line)) detailsId = std::string(*id);
    return !detailsId;
  });
  if (at.containerHeader == at.containerFooter || !detailsId)
    throw Error(Failure::ContainerWithoutValue, {QuotedBytesValue(name), QuotedBytesValue(kValue)});
  at.detailsId = *detailsId;
  at.recordHeader = maps.FindEntryLine(kRecordHeader, at.detailsId);
  at.recordFooter = FindBlockFooter(maps, at.recordHeader, kRecord, name);
  return at;
}

}  // namespace rostrel
