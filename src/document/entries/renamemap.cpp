// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/renamemap.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "document/entries/addmap.h"
#include "document/entries/mapentry.h"
#include "document/entries/maprecord.h"
#include "document/mapformat.h"
#include "document/text/linevalues.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

// The names a rename replaces, by line, and what each becomes.
class LineRenames {
 public:
  LineRenames(const MapList& maps, std::string_view name) : maps_(maps), name_(name) {}

  // The line's markup, which must be all the line is, so that a place on it is a place in the
  // file.
  std::string_view Whole(std::size_t index) const {
    if (maps_.LiveLine(index).size() != maps_.Line(index).size())
      throw Error(Failure::RenameLineHoldsComment,
                  {QuotedBytesValue(name_), NumberValue(index + 1)});
    return maps_.Line(index);
  }

  void Add(std::size_t index, std::string_view line, std::string_view value,
           std::string replacement) {
    spans_[index].push_back(
        {std::size_t(value.data() - line.data()), value.size(), std::move(replacement)});
  }

  std::vector<LineEdit> Edits() const {
    std::vector<LineEdit> edits;
    for (const auto& [index, spans] : spans_) {
      std::string line(maps_.Line(index));
      std::vector<Span> ordered = spans;
      std::sort(ordered.begin(), ordered.end(),
                [](const Span& a, const Span& b) { return a.at > b.at; });
      for (const Span& span : ordered) line.replace(span.at, span.size, span.replacement);
      edits.push_back({index, 1, {std::move(line)}});
    }
    // From the last line to the first, as ApplyLineEdits takes them.
    std::reverse(edits.begin(), edits.end());
    return edits;
  }

 private:
  struct Span {
    std::size_t at;
    std::size_t size;
    std::string replacement;
  };
  const MapList& maps_;
  std::string_view name_;
  std::map<std::size_t, std::vector<Span>> spans_;
};

// The container's first value line, which names the record, within the block.
std::size_t ValueLine(const MapList& maps, const ContainerLocation& container) {
  std::size_t found = container.header;
  maps.VisitLines(container.header + 1, [&](std::size_t index, std::string_view line) {
    if (index > container.footer) return false;
    if (DetailsIdOn(line)) found = index;
    return found == container.header;
  });
  return found;
}

// Whether the record is the map's own under the rule of a new map's id.
bool RecordNamedByRule(const MapList& maps, std::string_view name,
                       const ContainerLocation& container) {
  if (container.detailsId != NewDetailsId(name)) return false;
  const MapEntryLocation at = LocateMapEntry(maps, name);
  return !OtherMapOfRecord(maps, name, at);
}

constexpr std::string_view kNameOpen = "<Name>";
constexpr std::string_view kNameClose = "</Name>";

// The container's name lines that hold the map's name alone: "<Name>NAME</Name>".
std::vector<std::size_t> NameLines(const MapList& maps, const ContainerLocation& container,
                                   std::string_view name) {
  std::vector<std::size_t> lines;
  maps.VisitLines(container.header, [&](std::size_t index, std::string_view markup) {
    if (index > container.footer) return false;
    const std::size_t open = markup.find(kNameOpen);
    if (open != std::string_view::npos &&
        markup.substr(open + kNameOpen.size())
            .starts_with(std::string(name) + std::string(kNameClose)))
      lines.push_back(index);
    return true;
  });
  return lines;
}

}  // namespace

std::optional<std::string> RenameMapEntry(MapList& maps, std::string_view name,
                                          std::string_view newName) {
  if (!IsSafeMapName(newName)) throw Error(Failure::UnusableMapName, {QuotedBytesValue(newName)});
  const std::vector<ReferenceAt> references = FindReferences(maps, name);
  if (references.empty())
    throw Error(Failure::EntryLineNotFound, {QuotedBytesValue(kReference), QuotedBytesValue(name)});
  LineRenames renames(maps, name);
  for (const ReferenceAt& reference : references) {
    const std::string_view line = renames.Whole(reference.line);
    const auto listed = ListedReferenceOn(line, reference.start);
    renames.Add(reference.line, line, listed->name, std::string(newName));
  }
  const ContainerLocation container = LocateContainer(maps, name);
  const std::string_view header = renames.Whole(container.header);
  const auto id = HeaderId(header, kContainer);
  // The header was found as one that names the map; its id must be that name, or the renamed
  // entry would not be found by its new one.
  if (!id || *id != name)
    throw Error(Failure::EntryLineNotFound,
                {QuotedBytesValue(kContainerHeader), QuotedBytesValue(name)});
  renames.Add(container.header, header, *id, std::string(newName));
  for (const std::size_t index : NameLines(maps, container, name)) {
    const std::string_view line = renames.Whole(index);
    const std::size_t open = line.find(kNameOpen) + kNameOpen.size();
    renames.Add(index, line, line.substr(open, name.size()), std::string(newName));
  }
  const std::string newId = NewDetailsId(newName);
  const bool recordRenamed = RecordNamedByRule(maps, name, container);
  if (recordRenamed) {
    const std::size_t valueIndex = ValueLine(maps, container);
    const std::string_view value = renames.Whole(valueIndex);
    renames.Add(valueIndex, value, *DetailsIdOn(value), newId);
    const std::size_t recordIndex = maps.FindEntryLine(kRecordHeader, container.detailsId);
    const std::string_view record = renames.Whole(recordIndex);
    renames.Add(recordIndex, record, *HeaderId(record, kRecord), newId);
  }
  ApplyLineEdits(maps, renames.Edits());
  if (recordRenamed || container.detailsId == newId) return std::nullopt;
  return container.detailsId;
}

}  // namespace rostrel
