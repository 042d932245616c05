// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/maprecord.h"

#include <algorithm>
#include <optional>

#include "document/mapformat.h"
#include "document/text/linevalues.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

// Blanks are looked for by loops of their own: find_first_not_of and its kin search their set
// once a character, which costs a field line more than the rest of its reading.
constexpr auto IsBlank = [](char c) { return c == ' ' || c == '\t'; };

std::size_t IndentationSize(std::string_view line) {
  return std::size_t(std::find_if_not(line.begin(), line.end(), IsBlank) - line.begin());
}

// Where the text after the line's last character that is no blank starts.
std::size_t TrailingStart(std::string_view line) {
  return std::size_t(std::find_if_not(line.rbegin(), line.rend(), IsBlank).base() - line.begin());
}

std::string_view Indentation(std::string_view line) {
  return line.substr(0, IndentationSize(line));
}

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = IndentationSize(line);
  if (first == line.size()) return {};
  return line.substr(first, TrailingStart(line) - first);
}

constexpr auto EndsElementName = [](char c) { return IsBlank(c) || c == '/' || c == '>'; };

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

FieldSet FieldsOpeningOn(std::string_view line) {
  FieldSet fields;
  for (std::size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
    const std::size_t end = std::size_t(
        std::find_if(line.begin() + at + 1, line.end(), EndsElementName) - line.begin());
    if (const auto field = FieldNamed(line.substr(at + 1, end - at - 1)))
      fields.set(std::size_t(*field));
  }
  return fields;
}

FieldLineView ViewFieldLine(const LiveViews& live, bool whole, Field field, std::size_t start) {
  // The element's bounds are found in the markup, its text taken at the same places.
  const std::string_view line = live.markup;
  const std::string_view text = live.text;
  const FieldInfo& info = InfoOf(field);
  FieldLineView view;
  // A bare opening tag, as nearly every field has, holds no quote before its ">".
  const bool bareOpening = line.substr(start).starts_with(info.openTag);
  const std::size_t tagEnd = bareOpening ? start + info.openTag.size() : TagEnd(line, start);
  if (tagEnd == std::string_view::npos) {
    view.raw = text.substr(start);
    return view;
  }
  const std::string_view tag = line.substr(start, tagEnd - start);
  // Where the element ends on the line, when it does.
  std::size_t elementEnd = std::string_view::npos;
  const bool selfClosed = ClosesItself(line, tagEnd);
  if (selfClosed) {
    elementEnd = tagEnd;
  } else {
    const std::size_t close = line.find(info.closeTag, tagEnd);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    view.raw = text.substr(tagEnd, end - tagEnd);
    if (close != std::string_view::npos) elementEnd = close + info.closeTag.size();
  }
  const bool plain = view.raw.find('<') == std::string_view::npos;
  const bool bare =
      selfClosed ? Trimmed(tag.substr(0, tag.size() - 2)).substr(1) == info.element : bareOpening;
  const std::size_t indentation = IndentationSize(text);
  const std::size_t trailing = TrailingStart(text);
  // The element starts with "<", so the line less its blanks is the element exactly when the
  // blanks end where the element starts and start where it ends.
  view.exact = whole && plain && bare && elementEnd != std::string_view::npos &&
               indentation == start && trailing == elementEnd;
  view.indentation = text.substr(0, indentation);
  view.trailing = text.substr(trailing);
  return view;
}

std::optional<FieldLineRead> ReadFieldLine(std::size_t index, const LiveViews& live, bool whole,
                                           Field field) {
  const std::size_t start = ElementStart(live.markup, InfoOf(field).element);
  if (start == std::string_view::npos) return std::nullopt;
  const FieldLineView view = ViewFieldLine(live, whole, field, start);
  return FieldLineRead{index, std::string(view.raw), view.exact, std::string(view.indentation),
                       std::string(view.trailing)};
}

namespace {

// Every line of the record's body on which each field opens, in file order.
struct FieldLines {
  std::array<std::vector<FieldLineRead>, kFieldCount> lines;

  std::vector<FieldLineRead>& operator[](Field field) { return lines[std::size_t(field)]; }
  const std::vector<FieldLineRead>& operator[](Field field) const {
    return lines[std::size_t(field)];
  }
};

FieldLines ReadFieldLines(const MapList& maps, const MapEntryLocation& at, std::string_view name) {
  FieldLines fields;
  if (at.OneLineRecord()) {
    if (HoldsFieldsOnHeaderLine(maps.LiveLine(at.recordHeader)))
      throw Error(Failure::FieldsOnRecordLine, {QuotedBytesValue(name)});
    return fields;
  }
  maps.VisitLiveLines(at.recordHeader + 1, [&](std::size_t index, const LiveViews& live) {
    if (index >= at.recordFooter) return false;
    // A line that shares its text with a comment is not the field's own line.
    const bool whole = live.text.size() == maps.Line(index).size();
    const FieldSet opening = FieldsOpeningOn(live.markup);
    for (Field field : kFields)
      if (Holds(opening, field)) fields[field].push_back(*ReadFieldLine(index, live, whole, field));
    return true;
  });
  return fields;
}

std::string_view CurrentText(const std::vector<FieldLineRead>& lines) {
  return lines.empty() ? std::string_view() : std::string_view(lines.back().raw);
}

[[noreturn]] void RefuseField(Failure why, Field field, std::string_view name,
                              FailureValues more = {}) {
  FailureValues values = {TextFromBytes(ElementOf(field)), QuotedBytesValue(name)};
  values.insert(values.end(), more.begin(), more.end());
  throw Error(why, std::move(values));
}

void CheckWritable(Field field, std::string_view text, std::string_view name) {
  if (text.find_first_of("<\r\n") != std::string_view::npos)
    RefuseField(Failure::FieldTextUnfit, field, name);
  if (const auto character = UnstorableCharacter(text))
    RefuseField(Failure::FieldCharacterUnfit, field, name, {CodePointText(*character)});
}

std::string RewrittenLine(const FieldLineRead& read, Field field, std::string_view text) {
  std::string line(read.indentation);
  line.append(InfoOf(field).openTag).append(text).append(InfoOf(field).closeTag);
  line.append(read.trailing);
  return line;
}

// The edits for one changed field that the record already holds.
void PlanFieldChange(const std::vector<FieldLineRead>& lines, Field field, std::string_view text,
                     std::string_view name, std::vector<LineEdit>& edits) {
  for (const FieldLineRead& read : lines)
    if (!read.exact)
      RefuseField(Failure::FieldLineInexact, field, name, {NumberValue(read.line + 1)});
  // Earlier lines of the field go, so every reader of the record sees the new text.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) edits.push_back({lines[i].line, 1, {}});
  edits.push_back({lines.back().line, 1, {RewrittenLine(lines.back(), field, text)}});
}

// A record on one line becomes a full record: header, the twelve fields, footer.
LineEdit ExpandOneLineRecord(const MapList& maps, const MapEntryLocation& at,
                             const MapRecord& record, std::string_view name) {
  const std::string_view line = maps.Line(at.recordHeader);
  // The markup is as long as the line when no comment shares it, so its places are the line's.
  const std::string markup = maps.LiveLine(at.recordHeader);
  if (markup.size() != line.size())
    throw Error(Failure::RecordSharesComment, {QuotedBytesValue(name)});
  const OpeningTag header = FindOpeningTag(markup, kRecordHeader);
  LineEdit edit{at.recordHeader, 1, {}};
  edit.lines.push_back(header.selfClosing ? std::string(line.substr(0, header.end - 2)) + ">"
                                          : std::string(line.substr(0, header.end)));
  for (Field field : kFields) edit.lines.push_back(FieldLine(field, record[field]));
  const std::string_view tail = line.substr(BlockEnd(markup, true, kRecord));
  edit.lines.push_back(std::string(Indentation(line)) + std::string(kRecordFooter) +
                       std::string(tail));
  return edit;
}

MapRecord ReadMapRecordAt(const MapList& maps, std::string_view name, const MapEntryLocation& at) {
  const FieldLines lines = ReadFieldLines(maps, at, name);
  MapRecord record;
  for (Field field : kFields) record[field] = CurrentText(lines[field]);
  return record;
}

}  // namespace

MapRecord ReadMapRecord(const MapList& maps, std::string_view name) {
  return ReadMapRecordAt(maps, name, LocateMapEntry(maps, name));
}

void VisitMapRecords(
    const MapList& maps,
    const std::function<bool(std::string_view name, const MapRecord* record)>& onMap) {
  std::vector<std::string> names;
  VisitMapIndex(maps, [&](std::size_t, std::string_view name) { names.emplace_back(name); });
  const EntryIndex entries(maps, EntryIndex::Headers);
  const EntryLineFinder findLine = entries.Finder();
  for (const std::string& name : names) {
    std::optional<MapRecord> record;
    try {
      record = ReadMapRecordAt(maps, name, LocateMapEntry(maps, name, findLine));
    } catch (const Error&) {
      // A map whose entry cannot be read is handed on without its record.
    }
    if (!onMap(name, record ? &*record : nullptr)) return;
  }
}

std::vector<LineEdit> PlanRecordWrite(const MapList& maps, std::string_view name,
                                      const MapRecord& record) {
  const MapEntryLocation at = LocateMapEntry(maps, name);
  const FieldLines lines = ReadFieldLines(maps, at, name);
  std::vector<LineEdit> edits;
  LineEdit missing{at.recordFooter, 0, {}};
  for (Field field : kFields) {
    if (record[field] == CurrentText(lines[field])) continue;
    CheckWritable(field, record[field], name);
    if (at.OneLineRecord()) continue;
    if (lines[field].empty())
      missing.lines.push_back(FieldLine(field, record[field]));
    else
      PlanFieldChange(lines[field], field, record[field], name, edits);
  }
  if (at.OneLineRecord()) {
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

void RequireWritableRecord(const MapRecord& record, std::string_view name) {
  for (Field field : kFields) CheckWritable(field, record[field], name);
}

std::string MapFileName(const MapRecord& record) {
  return DecodeXmlText(record[Field::MapFile]);
}

std::string FieldLine(Field field, std::string_view text) {
  std::string line = "      ";
  line.append(InfoOf(field).openTag);
  line.append(text);
  line.append(InfoOf(field).closeTag);
  return line;
}

}  // namespace rostrel
