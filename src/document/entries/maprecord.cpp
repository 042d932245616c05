#include "document/entries/maprecord.h"

#include <algorithm>
#include <optional>

#include "document/mapformat.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

std::string_view Indentation(std::string_view line) {
  return line.substr(0, std::min(line.find_first_not_of(" \t"), line.size()));
}

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") + 1 - first);
}

// Where the field's element opens on the line: "<Name" followed by the end of the name.
std::size_t ElementStart(std::string_view line, std::string_view name) {
  for (std::size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
    if (line.substr(at + 1, name.size()) != name) continue;
    const std::size_t after = at + 1 + name.size();
    if (after == line.size() ||
        std::string_view(" \t/>").find(line[after]) != std::string_view::npos)
      return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::bitset<kFieldCount> FieldsOpeningOn(std::string_view line) {
  std::bitset<kFieldCount> fields;
  for (std::size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
    const std::size_t end = std::min(line.find_first_of(" \t/>", at + 1), line.size());
    const std::size_t field = FieldIndex(line.substr(at + 1, end - at - 1));
    if (field < kFieldCount) fields.set(field);
  }
  return fields;
}

std::optional<FieldLineRead> ReadFieldLine(std::size_t index, std::string_view line, bool whole,
                                           const MapField& field) {
  const std::size_t start = ElementStart(line, field.name);
  if (start == std::string_view::npos) return std::nullopt;
  FieldLineRead read;
  read.line = index;
  const std::size_t tagEnd = TagEnd(line, start);
  if (tagEnd == std::string_view::npos) {
    read.raw = line.substr(start);
    return read;
  }
  const std::string_view tag = line.substr(start, tagEnd - start);
  std::string_view element;
  if (tag.ends_with("/>")) {
    element = tag;
  } else {
    const std::size_t close = line.find(field.closeTag, tagEnd);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    read.raw = line.substr(tagEnd, end - tagEnd);
    if (close != std::string_view::npos)
      element = line.substr(start, close + field.closeTag.size() - start);
  }
  const bool plain = read.raw.find('<') == std::string::npos;
  const bool selfClosed = tag.ends_with("/>");
  const bool bare = selfClosed ? Trimmed(tag.substr(0, tag.size() - 2)).substr(1) == field.name
                               : tag == field.openTag;
  read.exact = whole && plain && bare && !element.empty() && Trimmed(line) == element;
  read.indentation = Indentation(line);
  read.trailing = line.substr(line.find_last_not_of(" \t") + 1);
  return read;
}

namespace {

// Every line of the record's body on which each field opens, in file order.
using FieldLines = std::array<std::vector<FieldLineRead>, kFieldCount>;

// A record standing on one line: its header closes itself or holds its footer.
bool IsOneLineRecord(const MapRecordLocation& at) {
  return at.recordHeader == at.recordFooter;
}

FieldLines ReadFieldLines(const MapList& maps, const MapRecordLocation& at, std::string_view name) {
  FieldLines fields;
  if (IsOneLineRecord(at)) {
    if (HoldsFieldsOnHeaderLine(maps.LiveLine(at.recordHeader)))
      throw Error(Failure::FieldsOnRecordLine, {QuotedBytesValue(name)});
    return fields;
  }
  maps.VisitLines(at.recordHeader + 1, [&](std::size_t index, std::string_view live) {
    if (index >= at.recordFooter) return false;
    // A line that shares its text with a comment is not the field's own line.
    const bool whole = live.size() == maps.Line(index).size();
    const std::bitset<kFieldCount> opening = FieldsOpeningOn(live);
    for (std::size_t f = 0; f < kFieldCount; ++f)
      if (opening[f]) fields[f].push_back(*ReadFieldLine(index, live, whole, MapFields()[f]));
    return true;
  });
  return fields;
}

std::string_view CurrentText(const std::vector<FieldLineRead>& lines) {
  return lines.empty() ? std::string_view() : std::string_view(lines.back().raw);
}

[[noreturn]] void RefuseField(Failure why, std::size_t field, std::string_view name,
                              FailureValues more = {}) {
  FailureValues values = {TextFromBytes(MapFields()[field].name), QuotedBytesValue(name)};
  values.insert(values.end(), more.begin(), more.end());
  throw Error(why, std::move(values));
}

void CheckWritable(std::size_t field, std::string_view text, std::string_view name) {
  if (text.find_first_of("<\r\n") != std::string_view::npos)
    RefuseField(Failure::FieldTextUnfit, field, name);
}

std::string RewrittenLine(const FieldLineRead& read, std::size_t field, std::string_view text) {
  std::string line(read.indentation);
  line.append(MapFields()[field].openTag).append(text).append(MapFields()[field].closeTag);
  line.append(read.trailing);
  return line;
}

// The edits for one changed field that the record already holds.
void PlanFieldChange(const std::vector<FieldLineRead>& lines, std::size_t field,
                     std::string_view text, std::string_view name, std::vector<LineEdit>& edits) {
  for (const FieldLineRead& read : lines)
    if (!read.exact)
      RefuseField(Failure::FieldLineInexact, field, name, {NumberValue(read.line + 1)});
  // Earlier lines of the field go, so every reader of the record sees the new text.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) edits.push_back({lines[i].line, 1, {}});
  edits.push_back({lines.back().line, 1, {RewrittenLine(lines.back(), field, text)}});
}

// A record on one line becomes a full record: header, the twelve fields, footer.
LineEdit ExpandOneLineRecord(const MapList& maps, const MapRecordLocation& at,
                             const MapRecord& record, std::string_view name) {
  const std::string_view line = maps.Line(at.recordHeader);
  if (maps.LiveLine(at.recordHeader).size() != line.size())
    throw Error(Failure::RecordSharesComment, {QuotedBytesValue(name)});
  const std::size_t end = TagEnd(line, line.find(kRecordHeader));
  const bool closed = line[end - 2] == '/';
  LineEdit edit{at.recordHeader, 1, {}};
  edit.lines.push_back(closed ? std::string(line.substr(0, end - 2)) + ">"
                              : std::string(line.substr(0, end)));
  for (std::size_t f = 0; f < kFieldCount; ++f) edit.lines.push_back(FieldLine(f, record[f]));
  const std::string_view tail =
      closed ? line.substr(end) : line.substr(line.find(kRecordFooter, end) + kRecordFooter.size());
  edit.lines.push_back(std::string(Indentation(line)) + std::string(kRecordFooter) +
                       std::string(tail));
  return edit;
}

}  // namespace

const std::array<MapField, kFieldCount>& MapFields() {
  static const std::array<std::string, 2 * kFieldCount> tags = [] {
    std::array<std::string, 2 * kFieldCount> all;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      all[2 * f] = "<" + std::string(kFieldNames[f]) + ">";
      all[2 * f + 1] = "</" + std::string(kFieldNames[f]) + ">";
    }
    return all;
  }();
  static const std::array<MapField, kFieldCount> fields = [] {
    std::array<MapField, kFieldCount> all;
    for (std::size_t f = 0; f < kFieldCount; ++f)
      all[f] = {kFieldNames[f], tags[2 * f], tags[2 * f + 1]};
    return all;
  }();
  return fields;
}

std::size_t FieldIndex(std::string_view name) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (MapFields()[i].name == name) return i;
  return kFieldCount;
}

bool BoundsBlock(std::string_view line) {
  return std::any_of(std::begin(kBlockBounds), std::end(kBlockBounds),
                     [&](std::string_view bound) { return Contains(line, bound); });
}

bool HoldsFieldsOnHeaderLine(std::string_view line) {
  const std::size_t end = TagEnd(line, line.find(kRecordHeader));
  const bool closed = line[end - 2] == '/';
  return !closed && !IsBlankText(line.substr(end, line.find(kRecordFooter, end) - end));
}

std::size_t FindBlockFooter(const MapList& maps, std::size_t header, std::string_view marker,
                            std::string_view footer, std::string_view name) {
  if (ClosesOnItsLine(maps.LiveLine(header), marker, footer)) return header;
  std::optional<std::size_t> found;
  maps.VisitLines(header + 1, [&](std::size_t index, std::string_view line) {
    if (Contains(line, footer)) found = index;
    return !found && !BoundsBlock(line);
  });
  if (found) return *found;
  throw Error(Failure::BlockUnclosed, {QuotedBytesValue(marker.substr(1)), QuotedBytesValue(name),
                                       QuotedBytesValue(footer)});
}

MapRecordLocation LocateMapRecord(const MapList& maps, std::string_view name) {
  MapRecordLocation at;
  at.containerHeader = maps.FindEntryLine(kContainerHeader, name);
  at.containerFooter =
      FindBlockFooter(maps, at.containerHeader, kContainerHeader, kContainerFooter, name);
  // The details id belongs to this block: a value line past its end is another map's.
  std::optional<std::string> detailsId;
  maps.VisitLines(at.containerHeader + 1, [&](std::size_t index, std::string_view line) {
    if (index > at.containerFooter) return false;
    if (Contains(line, kValue)) detailsId = NamedValue(line, kValue);
    return !detailsId;
  });
  if (at.containerHeader == at.containerFooter || !detailsId)
    throw Error(Failure::ContainerWithoutValue, {QuotedBytesValue(name), QuotedBytesValue(kValue)});
  at.detailsId = *detailsId;
  at.recordHeader = maps.FindEntryLine(kRecordHeader, at.detailsId);
  at.recordFooter = FindBlockFooter(maps, at.recordHeader, kRecordHeader, kRecordFooter, name);
  return at;
}

MapRecord ReadMapRecord(const MapList& maps, std::string_view name) {
  const MapRecordLocation at = LocateMapRecord(maps, name);
  const FieldLines lines = ReadFieldLines(maps, at, name);
  MapRecord record;
  for (std::size_t f = 0; f < kFieldCount; ++f) record[f] = CurrentText(lines[f]);
  return record;
}

std::vector<LineEdit> PlanRecordWrite(const MapList& maps, std::string_view name,
                                      const MapRecord& record) {
  const MapRecordLocation at = LocateMapRecord(maps, name);
  const FieldLines lines = ReadFieldLines(maps, at, name);
  std::vector<LineEdit> edits;
  LineEdit missing{at.recordFooter, 0, {}};
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    if (record[f] == CurrentText(lines[f])) continue;
    CheckWritable(f, record[f], name);
    if (IsOneLineRecord(at)) continue;
    if (lines[f].empty())
      missing.lines.push_back(FieldLine(f, record[f]));
    else
      PlanFieldChange(lines[f], f, record[f], name, edits);
  }
  if (IsOneLineRecord(at)) {
    if (record != MapRecord{}) edits.push_back(ExpandOneLineRecord(maps, at, record, name));
    return edits;
  }
  if (!missing.lines.empty()) edits.push_back(std::move(missing));
  std::sort(edits.begin(), edits.end(),
            [](const LineEdit& a, const LineEdit& b) { return a.first > b.first; });
  return edits;
}

void ApplyLineEdits(MapList& maps, const std::vector<LineEdit>& edits) {
  for (const LineEdit& edit : edits) {
    maps.Erase(edit.first, edit.count);
    maps.Insert(edit.first, edit.lines);
  }
}

bool WriteMapRecord(MapList& maps, std::string_view name, const MapRecord& record) {
  const std::vector<LineEdit> edits = PlanRecordWrite(maps, name, record);
  ApplyLineEdits(maps, edits);
  return !edits.empty();
}

std::string MapFileName(const MapRecord& record) {
  return DecodeXmlText(record[kMapFileField]);
}

std::string FieldLine(std::size_t field, std::string_view text) {
  std::string line = "      ";
  line.append(MapFields()[field].openTag);
  line.append(text);
  line.append(MapFields()[field].closeTag);
  return line;
}

}  // namespace rostrel
