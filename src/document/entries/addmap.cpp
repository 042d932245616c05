#include "document/entries/addmap.h"

#include <algorithm>

#include <QString>

#include "document/install/databank.h"
#include "document/install/paths.h"
#include "document/mapformat.h"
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

QString FoldedName(std::string_view name) {
  return WindowsFolded(TextFromBytes(name));
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Whether other is name to Windows, folded being name folded. Two ASCII names, nearly all of
// them, are compared as they stand, so that checking 100,000 names builds no text; any other
// name may still fold onto an ASCII one (dotless i onto I), so it is folded in full.
bool FoldsTogether(std::string_view name, bool nameIsAscii, const QString& folded,
                   std::string_view other) {
  if (nameIsAscii && IsAsciiBytes(other))
    return std::equal(name.begin(), name.end(), other.begin(), other.end(),
                      [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  return FoldedName(other) == folded;
}

}  // namespace

bool IsSafeMapName(std::string_view name) {
  // The name goes into single-quoted attributes and element texts as it stands, so XML must
  // hold it unescaped, and it names the databank file.
  return IsSafeFileName(name) && name.size() + kDatabankExtension.size() <= kMaxFileNameBytes &&
         name.find_first_of("'&") == std::string_view::npos && EscapeXmlText(name) == name;
}

NameCheck CheckNewMapName(std::string_view name, const std::vector<std::string>& taken) {
  if (name.empty()) return NameCheck::Empty;
  const QString folded = FoldedName(name);
  const bool ascii = IsAsciiBytes(name);
  for (const std::string& other : taken)
    if (FoldsTogether(name, ascii, folded, other)) return NameCheck::Taken;
  return IsSafeMapName(name) ? NameCheck::Accepted : NameCheck::Unsafe;
}

std::string NewDetailsId(std::string_view name) {
  return Line({name, kNewDetailsSuffix});
}

void AddEntryNamesOn(std::string_view line, std::vector<std::string>& names) {
  if (Contains(line, kContainerHeader)) names.emplace_back(NamedValue(line, kContainerHeader));
  if (!Contains(line, kRecordHeader)) return;
  const std::string_view id = NamedValue(line, kRecordHeader);
  if (id.ends_with(kNewDetailsSuffix))
    names.emplace_back(id.substr(0, id.size() - kNewDetailsSuffix.size()));
}

std::vector<std::string> NamesInEntries(const MapList& maps) {
  std::vector<std::string> names;
  maps.VisitMarkedLines(kHeadersInCommon,
                        [&](std::size_t, std::string_view line) { AddEntryNamesOn(line, names); });
  return names;
}

MapRecord StarterRecord(std::string_view name) {
  return {std::string(name),
          "1",
          "CarpetCapers.tga",
          "stdvs,wormpot",
          std::string(name),
          "",
          "3",
          "0",
          "0",
          "5",
          "0",
          "600"};
}

std::size_t FindNewEntryPlace(const MapList& maps) {
  const std::size_t closing = maps.FindMarkedLine(kMapIndexFooter, 0);
  const std::string live = maps.LiveLine(closing);
  const std::string_view after =
      std::string_view(live).substr(live.find(kMapIndexFooter) + kMapIndexFooter.size());
  // The reference goes on a line of its own before the closing line and the entry after it;
  // neither may land inside a comment or inside markup that shares the closing line.
  if (maps.InCommentAt(closing) || maps.InCommentAfterLine(closing) || !IsBlankText(after))
    throw Error(Failure::MapIndexCloseShared, {NumberValue(closing + 1)});
  return closing;
}

void AddMapEntry(MapList& maps, std::string_view name) {
  if (!IsSafeMapName(name)) throw Error(Failure::UnusableMapName, {QuotedBytesValue(name)});
  const std::size_t closing = FindNewEntryPlace(maps);
  const std::string detailsId = NewDetailsId(name);
  std::vector<std::string> entry = {
      Line({"    ", kContainerHeader, " id='", name, "'>"}),
      Line({"      ", kValue, " href='", detailsId, "'/>"}),
      Line({"      <Name>", name, "</Name>"}),
      "      <Flags>80</Flags>",
      Line({"    ", kContainerFooter}),
      Line({"    ", kRecordHeader, " id='", detailsId, "'>"}),
  };
  const MapRecord starter = StarterRecord(name);
  for (std::size_t f = 0; f < kFieldCount; ++f) entry.push_back(FieldLine(f, starter[f]));
  entry.push_back(Line({"    ", kRecordFooter}));
  // The entry goes in first, so the closing line's index still holds for the reference line.
  maps.Insert(closing + 1, std::move(entry));
  maps.Insert(closing, {Line({"      ", kReference, " href='", name, "'/>"})});
}

}  // namespace rostrel
