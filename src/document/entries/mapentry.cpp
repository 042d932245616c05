// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/mapentry.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "document/text/linevalues.h"
#include "document/text/textbytes.h"

namespace rostrel {

using namespace format;

namespace {

// Where the reference element opening at start ends, and whether it closes on its line: after
// its "/>" or its closing tag, else at the end of its opening tag or of the line.
std::pair<std::size_t, bool> ReferenceEnd(std::string_view line, std::size_t start) {
  const std::size_t tagEnd = TagEnd(line, start);
  if (tagEnd == std::string_view::npos) return {line.size(), false};
  if (ClosesItself(line, tagEnd)) return {tagEnd, true};
  const std::string closing = "</" + std::string(kReference.substr(1)) + ">";
  const std::size_t close = line.find(closing, tagEnd);
  if (close == std::string_view::npos) return {tagEnd, false};
  return {close + closing.size(), true};
}

}  // namespace

std::optional<ListedReference> ListedReferenceOn(std::string_view line, std::size_t from) {
  const std::size_t start = line.find(kReference, from);
  if (start == std::string_view::npos || start > line.find(kMapIndexFooter)) return {};
  const auto [end, closes] = ReferenceEnd(line, start);
  return ListedReference{start, end, HrefValue(line.substr(start, end - start)), closes};
}

std::vector<std::string_view> NamesListedOn(std::string_view line) {
  std::vector<std::string_view> names;
  for (auto listed = ListedReferenceOn(line); listed; listed = ListedReferenceOn(line, listed->end))
    names.push_back(listed->name);
  return names;
}

std::string NameOfReference(const MapList& maps, std::size_t index, const ListedReference& listed) {
  std::string tag = maps.LiveLine(index).substr(listed.start);
  if (TagEnd(tag, 0) != std::string_view::npos) return std::string(listed.name);
  // A line break is a blank between attributes, as a space is.
  maps.VisitLines(index + 1, [&](std::size_t, std::string_view line) {
    tag.append(" ").append(line);
    return TagEnd(tag, 0) == std::string_view::npos && !BoundsBlock(line);
  });
  return std::string(HrefValue(std::string_view(tag).substr(0, TagEnd(tag, 0))));
}

void VisitMapIndex(const MapList& maps,
                   const std::function<void(std::size_t, std::string_view)>& onName) {
  VisitIndexReferences(
      maps, [&](std::size_t index, const ListedReference& listed) { onName(index, listed.name); });
}

void VisitIndexReferences(
    const MapList& maps,
    const std::function<void(std::size_t, const ListedReference&)>& onReference) {
  const std::size_t opening = maps.FindMarkedLine(kMapIndexHeader, 0);
  bool closed = false;
  maps.VisitLines(opening + 1, [&](std::size_t index, std::string_view line) {
    for (auto listed = ListedReferenceOn(line); listed;
         listed = ListedReferenceOn(line, listed->end))
      onReference(index, *listed);
    closed = Contains(line, kMapIndexFooter);
    return !closed;
  });
  if (!closed) throw Error(Failure::MapIndexUnclosed, {QuotedBytesValue(kMapIndexFooter)});
}

std::vector<ReferenceAt> FindReferences(const MapList& maps, std::string_view name) {
  const std::size_t opening = maps.FindMarkedLine(kMapIndexHeader, 0);
  const std::size_t closing = maps.FindMarkedLine(kMapIndexFooter, opening + 1);
  std::vector<ReferenceAt> found;
  // A reference holds its name between quotes, so only the chunks that may hold it are read.
  maps.VisitLinesThatMayHold({name}, [&](std::size_t index, std::string_view line) {
    if (index <= opening || index > closing) return;
    for (auto listed = ListedReferenceOn(line); listed;
         listed = ListedReferenceOn(line, listed->end))
      if (listed->name == name)
        found.push_back({index, listed->start, listed->end, listed->closes});
  });
  return found;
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

static_assert(std::all_of(std::begin(kBlockBounds), std::end(kBlockBounds),
                          [](std::string_view bound) { return bound.starts_with('<'); }));

bool BoundsBlock(std::string_view line) {
  // Every bound starts a tag, so each tag of the line is tried against them all: one pass over
  // the line, where a search for each bound would read it once a bound.
  for (std::size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
    const std::string_view tag = line.substr(at);
    if (std::any_of(std::begin(kBlockBounds), std::end(kBlockBounds),
                    [&](std::string_view bound) { return tag.starts_with(bound); }))
      return true;
  }
  return false;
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

namespace {

bool IsBlankOrBreak(std::string_view text) {
  return text.find_first_not_of(" \t\n") == std::string_view::npos;
}

// The name of the element whose tag's text (after its "<" or "</") starts text.
std::string_view ElementName(std::string_view text) {
  return text.substr(0, std::min(text.find_first_of(" \t\n/>"), text.size()));
}

constexpr std::string_view kProcessingOpen = "<?";
constexpr std::string_view kProcessingClose = "?>";

}  // namespace

std::optional<std::size_t> LineBeyondBlock(const MapList& maps, std::size_t header,
                                           std::size_t footer, const BlockMarkers& block) {
  // The block's markup as one text, its lines joined by breaks, so that an element or a tag
  // over lines is read as one.
  std::string text;
  std::vector<std::size_t> starts;
  maps.VisitLines(header, [&](std::size_t index, std::string_view line) {
    starts.push_back(text.size());
    text.append(line).push_back('\n');
    return index < footer;
  });
  const auto lineOf = [&](std::size_t at) {
    return header +
           std::size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
  };
  const std::size_t first = text.find(block.header);
  if (first == std::string::npos || !IsBlankText(std::string_view(text).substr(0, first)))
    return header;
  // The elements open at a place, the block's own first; once it closes, only blanks may follow.
  std::vector<std::string_view> open;
  bool closed = false;
  std::size_t at = first;
  for (std::size_t tag; (tag = text.find('<', at)) != std::string::npos;) {
    const std::string_view rest = std::string_view(text).substr(tag);
    if (closed) return lineOf(tag);
    if (rest.starts_with(kCdataOpen)) {
      // Its text is masked in the markup, and its end is text to the element around it.
      at = tag + kCdataOpen.size();
      continue;
    }
    if (rest.starts_with(kProcessingOpen)) {
      const std::size_t end = text.find(kProcessingClose, tag);
      if (end == std::string::npos) return lineOf(tag);
      at = end + kProcessingClose.size();
      continue;
    }
    const std::size_t end = TagEnd(text, tag);
    if (end == std::string::npos || rest[1] == '!' ||
        rest.substr(1, end - tag - 1).find('<') != std::string_view::npos)
      return lineOf(tag);
    if (rest[1] == '/') {
      if (open.empty() || open.back() != ElementName(rest.substr(2))) return lineOf(tag);
      open.pop_back();
    } else if (const std::string_view name = ElementName(rest.substr(1)); name.empty()) {
      return lineOf(tag);
    } else if (text[end - 2] != '/') {
      open.push_back(name);
    }
    closed = open.empty();
    at = end;
  }
  if (!closed) return footer;
  if (!IsBlankOrBreak(std::string_view(text).substr(at))) return lineOf(at);
  return std::nullopt;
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

namespace {

ContainerLocation LocateContainer(const MapList& maps, std::string_view name,
                                  const EntryLineFinder& findLine) {
  ContainerLocation at;
  at.header = findLine(kContainerHeader, name);
  at.footer = FindBlockFooter(maps, at.header, kContainer, name);
  // The details id belongs to this block: a value line past its end is another map's.
  std::optional<std::string> detailsId;
  maps.VisitLines(at.header + 1, [&](std::size_t index, std::string_view line) {
    if (index > at.footer) return false;
    if (const auto id = DetailsIdOn(line)) detailsId = std::string(*id);
    return !detailsId;
  });
  if (at.header == at.footer || !detailsId)
    throw Error(Failure::ContainerWithoutValue, {QuotedBytesValue(name), QuotedBytesValue(kValue)});
  at.detailsId = std::move(*detailsId);
  return at;
}

EntryLineFinder SearchingFinder(const MapList& maps) {
  return [&maps](std::string_view marker, std::string_view name) {
    return maps.FindEntryLine(marker, name);
  };
}

}  // namespace

ContainerLocation LocateContainer(const MapList& maps, std::string_view name) {
  return LocateContainer(maps, name, SearchingFinder(maps));
}

MapEntryLocation LocateMapEntry(const MapList& maps, std::string_view name) {
  return LocateMapEntry(maps, name, SearchingFinder(maps));
}

MapEntryLocation LocateMapEntry(const MapList& maps, std::string_view name,
                                const EntryLineFinder& findLine) {
  ContainerLocation container = LocateContainer(maps, name, findLine);
  MapEntryLocation at;
  at.containerHeader = container.header;
  at.containerFooter = container.footer;
  at.detailsId = std::move(container.detailsId);
  at.recordHeader = findLine(kRecordHeader, at.detailsId);
  at.recordFooter = FindBlockFooter(maps, at.recordHeader, kRecord, name);
  return at;
}

namespace {

// The id of the container block whose header comes first going back from the line, unless
// another block's bound or a container's closing line comes before it.
std::optional<std::string> ContainerIdBefore(const MapList& maps, std::size_t line) {
  for (std::size_t index = line; index-- > 0;) {
    // Only a line whose text holds a marker can hold it in its markup.
    const std::string_view text = maps.Line(index);
    if (!BoundsBlock(text) && !IsClosingLine(text, kContainer)) continue;
    const std::string markup = maps.LiveLine(index);
    if (const auto id = HeaderId(markup, kContainer)) return std::string(*id);
    if (BoundsBlock(markup) || IsClosingLine(markup, kContainer)) return std::nullopt;
  }
  return std::nullopt;
}

// Whether the map's entry, as the editor finds it, takes the record of detailsId.
bool EntryTakesRecord(const MapList& maps, std::string_view name, std::string_view detailsId) {
  try {
    return LocateContainer(maps, name).detailsId == detailsId;
  } catch (const Error&) {
    // A container block the editor cannot read takes no record.
    return false;
  }
}

}  // namespace

namespace {

// The name of another listed map whose container block holds the value line at index, naming
// the record of name's entry at, and takes that record; nothing when there is none.
std::optional<std::string> OtherOwner(const MapList& maps, std::string_view name,
                                      const MapEntryLocation& at, std::size_t index) {
  if (index > at.containerHeader && index <= at.containerFooter) return std::nullopt;
  std::optional<std::string> owner = ContainerIdBefore(maps, index);
  if (owner && *owner != name && !FindReferences(maps, *owner).empty() &&
      EntryTakesRecord(maps, *owner, at.detailsId))
    return owner;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> OtherMapOfRecord(const MapList& maps, std::string_view name,
                                            const MapEntryLocation& at) {
  // Every other value line naming the record, found through the chunks that may hold it, is
  // looked at for the map whose container block it stands in.
  std::optional<std::string> other;
  maps.VisitLinesThatMayHold({at.detailsId}, [&](std::size_t index, std::string_view line) {
    if (!other && DetailsIdOn(line) == at.detailsId) other = OtherOwner(maps, name, at, index);
  });
  return other;
}

std::optional<std::string> OtherMapOfRecord(const MapList& maps, std::string_view name,
                                            const MapEntryLocation& at, const EntryIndex& entries) {
  for (const std::size_t index : entries.ValueLines(at.detailsId))
    if (std::optional<std::string> other = OtherOwner(maps, name, at, index)) return other;
  return std::nullopt;
}

EntryIndex::EntryIndex(const MapList& maps, Contents contents) {
  maps.VisitLiveLines(0, [&](std::size_t index, const LiveViews& live) {
    const std::string_view line = live.markup;
    // Every marker starts a tag.
    if (line.find('<') == std::string_view::npos) return true;
    for (auto [marker, firsts] :
         {std::pair{kContainerHeader, &containers_}, std::pair{kRecordHeader, &records_}})
      if (Contains(line, marker))
        if (const std::string_view id = NamedValue(line, marker); !id.empty() && !firsts->count(id))
          firsts->emplace(Kept(id, live), index);
    if (contents == HeadersAndValues)
      if (const auto id = DetailsIdOn(line)) {
        const auto known = values_.find(*id);
        (known != values_.end() ? known->second : values_[Kept(*id, live)]).push_back(index);
      }
    return true;
  });
}

std::string_view EntryIndex::Kept(std::string_view id, const LiveViews& line) {
  if (line.text.data() == line.markup.data()) return id;
  return copies_.emplace_back(id);
}

std::size_t EntryIndex::FindLine(std::string_view marker, std::string_view name) const {
  if (marker == kContainerHeader || marker == kRecordHeader) {
    const auto& firsts = marker == kContainerHeader ? containers_ : records_;
    if (const auto found = firsts.find(name); found != firsts.end()) return found->second;
  }
  throw Error(Failure::EntryLineNotFound, {QuotedBytesValue(marker), QuotedBytesValue(name)});
}

EntryLineFinder EntryIndex::Finder() const {
  return [this](std::string_view marker, std::string_view name) { return FindLine(marker, name); };
}

const std::vector<std::size_t>& EntryIndex::ValueLines(std::string_view detailsId) const {
  static const std::vector<std::size_t> kNone;
  const auto found = values_.find(detailsId);
  return found == values_.end() ? kNone : found->second;
}

}  // namespace rostrel
