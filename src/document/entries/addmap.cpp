// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/addmap.h"

#include <QString>

#include "document/entries/mapentry.h"
#include "document/install/layout.h"
#include "document/install/paths.h"
#include "document/mapformat.h"
#include "document/text/linevalues.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

std::string Line(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view part : parts) line.append(part);
  return line;
}

constexpr std::string_view kNewDetailsSuffix = "-0";

}  // namespace

bool IsSafeMapName(std::string_view name) {
  // The name goes into single-quoted attributes and element texts as it stands, so XML must
  // hold it unescaped, and it names the databank file.
  return IsSafeFileName(name) &&
         name.size() + layout::BytesOf(layout::kDatabankExtension).size() <= kMaxFileNameBytes &&
         name.find_first_of("'&") == std::string_view::npos && EscapeXmlText(name) == name &&
         !UnstorableCharacter(name);
}

bool IsListableMapName(std::string_view name) {
  return !name.empty() && IsRawAttributeValue(name);
}

NameCheck CheckNewMapName(std::string_view name, const std::vector<std::string>& taken) {
  if (name.empty()) return NameCheck::Empty;
  const FoldedName folded(name);
  for (const std::string& other : taken)
    if (folded.SameAs(other)) return NameCheck::Taken;
  return IsSafeMapName(name) ? NameCheck::Accepted : NameCheck::Unsafe;
}

std::string NewDetailsId(std::string_view name) {
  return Line({name, kNewDetailsSuffix});
}

void AddEntryNamesOn(std::string_view line, std::vector<std::string>& names) {
  // A new map's blocks get the ids NAME and NAME-0, and the game finds every object of the
  // file by its id, whatever its element: so an element's id takes both the name it is and,
  // ending in the suffix, the name it would be made for.
  VisitIdsOn(line, [&](std::string_view id) {
    names.emplace_back(id);
    if (id.ends_with(kNewDetailsSuffix))
      names.emplace_back(id.substr(0, id.size() - kNewDetailsSuffix.size()));
  });
}

std::vector<std::string> NamesInEntries(const MapList& maps) {
  std::vector<std::string> names;
  maps.VisitMarkedLines(kId,
                        [&](std::size_t, std::string_view line) { AddEntryNamesOn(line, names); });
  return names;
}

std::size_t FindNewEntryPlace(const MapList& maps) {
  const std::size_t closing = maps.FindMarkedLine(kMapIndexFooter, 0);
  const std::string live = maps.LiveLine(closing);
  const std::string_view after =
      std::string_view(live).substr(live.find(kMapIndexFooter) + kMapIndexFooter.size());
  // The reference goes on a line of its own before the closing line and the entry after it;
  // neither may land inside a comment or inside markup that shares the closing line.
  if (maps.StateAt(closing) != TextState::Markup ||
      maps.StateAfterLine(closing) != TextState::Markup || !IsBlankText(after))
    throw Error(Failure::MapIndexCloseShared, {NumberValue(closing + 1)});
  return closing;
}

std::vector<std::string> NewEntryLines(std::string_view name, const MapRecord& record) {
  if (!IsSafeMapName(name)) throw Error(Failure::UnusableMapName, {QuotedBytesValue(name)});
  RequireWritableRecord(record, name);
  const std::string detailsId = NewDetailsId(name);
  std::vector<std::string> entry = {
      Line({"    ", kContainerHeader, " id='", name, "'>"}),
      Line({"      ", kValue, " href='", detailsId, "'/>"}),
      Line({"      <Name>", name, "</Name>"}),
      "      <Flags>80</Flags>",
      Line({"    ", kContainerFooter}),
      Line({"    ", kRecordHeader, " id='", detailsId, "'>"}),
  };
  for (Field field : kFields) entry.push_back(FieldLine(field, record[field]));
  entry.push_back(Line({"    ", kRecordFooter}));
  return entry;
}

void AddMapEntry(MapList& maps, std::string_view name, const MapRecord& record) {
  std::vector<std::string> entry = NewEntryLines(name, record);
  AddMapEntryLines(maps, name, std::move(entry));
}

void AddMapEntryLines(MapList& maps, std::string_view name, std::vector<std::string> entry) {
  if (!IsListableMapName(name)) throw Error(Failure::UnusableMapName, {QuotedBytesValue(name)});
  const std::size_t closing = FindNewEntryPlace(maps);
  // The entry goes in first, so the closing line's index still holds for the reference line.
  maps.Insert(closing + 1, std::move(entry));
  maps.Insert(closing, {ReferenceLine(name)});
}

}  // namespace rostrel
