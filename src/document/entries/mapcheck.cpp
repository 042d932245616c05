// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/mapcheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <QStringList>

#include "document/entries/mapentry.h"
#include "document/entries/maprecord.h"
#include "document/install/folderlisting.h"
#include "document/install/layout.h"
#include "document/mapformat.h"
#include "document/maplist.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

constexpr std::size_t kNone = std::size_t(-1);

// The check's arrays of one item a map or a line.
template <typename T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;

// A line's index as a block keeps it, small as a large file has many blocks; kNoLine for none.
using LineIndex = std::uint32_t;
constexpr LineIndex kNoLine = LineIndex(-1);

// What the pass saw of one field while its record was open.
struct FieldSeen {
  std::size_t count = 0;
  std::size_t second = kNone;   // the line that gives it again
  std::size_t inexact = kNone;  // the first line the editor cannot rewrite
  std::string_view raw;         // a file field's text as the editor shows it: its last line's
};

// A field problem a record holds in itself.
struct FieldFinding {
  ProblemKind kind;
  std::size_t line;
  Field field;
};

// A container block or a level record as the pass found it. Its texts are views of the map
// list's lines, which the check only reads, so that a large file's blocks take little memory.
struct BlockSeen {
  std::string_view id;
  LineIndex header = 0;
  LineIndex footer = kNoLine;
  bool reached = false;
};

// An element's id and the line its element opens on.
struct IdSeen {
  std::string_view id;
  LineIndex line = 0;
};

struct ContainerSeen : BlockSeen {
  // The first value line and the details id it names.
  LineIndex valueLine = kNoLine;
  std::string_view detailsId;
};

// The fields that name files, in the order they are looked for.
constexpr std::array<Field, 3> kFileFields = {Field::MapFile, Field::Image, Field::Scripts};

bool NamesFiles(Field field) {
  return std::find(kFileFields.begin(), kFileFields.end(), field) != kFileFields.end();
}

// What the check needs of a record once its closing line is found: its field problems, kept
// together for all records, and the texts of the fields that name files.
struct RecordSeen : BlockSeen {
  bool fieldsOnHeaderLine = false;
  std::uint32_t firstFinding = 0;
  std::uint32_t findings = 0;
  std::uint8_t fileFieldsGiven = 0;  // a bit for each of kFileFields the record gives
  std::array<std::string_view, kFileFields.size()> fileFields;

  std::optional<std::string_view> FileField(std::size_t i) const {
    if (!(fileFieldsGiven & (1u << i))) return std::nullopt;
    return fileFields[i];
  }
};

// What one line's markup holds of the tags the scan looks for, found in one walk over its "<"s:
// every marker starts a tag, so a marker stands on the line exactly when one of its tags
// starts with it.
struct LineTags {
  bool any = false;
  bool containerHeader = false;
  bool recordHeader = false;
  bool containerFooter = false;
  bool recordFooter = false;
  bool value = false;
  bool bound = false;       // a tag that ends the search for a block's closing line
  bool attributes = false;  // a tag whose name attributes follow, an id among them maybe
  // The fields that open on the line, each once, where it first opens, in the order met.
  struct FieldOpening {
    Field field;
    std::size_t start;
  };
  FieldSet fields;
  std::size_t openings = 0;
  std::array<FieldOpening, kFieldCount> opening;
};

constexpr auto EndsElementName = [](char c) {
  return c == ' ' || c == '\t' || c == '/' || c == '>';
};

// A tag is told by the character after its "<" first.
static_assert(kContainerHeader[1] == 'X' && kMapIndexHeader[1] == 'X' && kRecordHeader[1] == 'W' &&
              kValue[1] == 'V' && kReference[1] == 'C');
static_assert(kContainerFooter[1] == '/' && kRecordFooter[1] == '/' && kMapIndexFooter[1] == '/' &&
              kObjectsFooter[1] == '/');

LineTags TagsOn(std::string_view line) {
  LineTags tags;
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* at = begin;
       (at = static_cast<const char*>(std::memchr(at, '<', std::size_t(end - at)))) != nullptr;
       ++at) {
    tags.any = true;
    const std::string_view tag(at, std::size_t(end - at));
    if (tag.size() < 2) break;
    switch (tag[1]) {
      case 'X':
        if (tag.starts_with(kContainerHeader)) tags.containerHeader = tags.bound = true;
        if (tag.starts_with(kMapIndexHeader)) tags.bound = true;
        break;
      case 'W':
        if (tag.starts_with(kRecordHeader)) tags.recordHeader = tags.bound = true;
        break;
      case 'V':
        if (tag.starts_with(kValue)) tags.value = true;
        break;
      case 'C':
        if (tag.starts_with(kReference)) tags.bound = true;
        break;
      case '/':
        if (tag.starts_with(kContainerFooter)) tags.containerFooter = true;
        if (tag.starts_with(kRecordFooter)) tags.recordFooter = true;
        if (tag.starts_with(kMapIndexFooter) || tag.starts_with(kObjectsFooter)) tags.bound = true;
        // A closing tag opens no field.
        continue;
      default:
        break;
    }
    const std::size_t name =
        std::size_t(std::find_if(tag.begin() + 1, tag.end(), EndsElementName) - tag.begin()) - 1;
    // Attributes stand apart from the element's name.
    if (name + 1 < tag.size() && (tag[name + 1] == ' ' || tag[name + 1] == '\t'))
      tags.attributes = true;
    if (const auto field = FieldNamed(tag.substr(1, name)); field && !Holds(tags.fields, *field)) {
      tags.fields.set(std::size_t(*field));
      tags.opening[tags.openings++] = {*field, std::size_t(at - begin)};
    }
  }
  return tags;
}

// Moves a check's progress on and stops the check once it is cancelled. The shared counters
// are touched once a step of work only, so that following a check costs it next to nothing,
// and a step is short, a fraction of a millisecond of scanning and about a millisecond of
// checking names, so that a cancel is seen soon.
class Steps {
 public:
  explicit Steps(CheckProgress* progress) : progress_(progress) {}

  // The work to come, known before any of it is done.
  void Start(std::size_t total) {
    if (progress_) progress_->total = total;
  }
  // One unit of the work counted: a line scanned, a listed name checked.
  void Step() {
    if (++pending_ == kStep) Flush();
  }
  // Work that is not counted, reading the map index and the left-overs, still heeds a cancel.
  void Poll() {
    if (++polled_ % kStep == 0) StopWhenCancelled();
  }
  // Hands on the units counted so far.
  void Flush() {
    if (!progress_) return;
    StopWhenCancelled();
    progress_->done += pending_;
    pending_ = 0;
  }

 private:
  static constexpr std::size_t kStep = 256;

  void StopWhenCancelled() const {
    if (progress_ && progress_->cancelled) throw CheckCancelled();
  }

  CheckProgress* progress_;
  std::size_t pending_ = 0;
  std::size_t polled_ = 0;
};

// Items found by a key each of them holds, through open addressing in one array of slots that
// keep an item's index and its key's hash: a look-up reads a slot and the item, where a map of
// nodes reads three places scattered over the memory, which tells in a file of many maps. The
// item is read only when its hash is the key's.
class IndexByKey {
 public:
  void Reserve(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (size > slots_.size()) Rehash(size);
  }
  // The item of the key, keyOf(index) giving the key of the item at index; none when no item
  // has it.
  template <typename KeyOf>
  std::optional<std::size_t> Find(std::string_view key, const KeyOf& keyOf) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[SlotOf(key, Hash(key), keyOf)];
    return slot.item == 0 ? std::nullopt : std::optional(slot.item - 1);
  }
  // Takes in the item at index unless an item of its key is in already; the index of the item
  // of its key.
  template <typename KeyOf>
  std::size_t Add(std::size_t index, const KeyOf& keyOf) {
    if (2 * (used_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    const std::string_view key = keyOf(index);
    const std::uint32_t hash = Hash(key);
    Slot& slot = slots_[SlotOf(key, hash, keyOf)];
    if (slot.item != 0) return slot.item - 1;
    slot = {hash, std::uint32_t(index + 1)};
    ++used_;
    return index;
  }

 private:
  // Small, as a large file fills many: no check holds 2^32 items, each of them a line at least.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t item = 0;  // the item's index + 1; 0 in an empty slot
  };

  static std::uint32_t Hash(std::string_view key) {
    return std::uint32_t(std::hash<std::string_view>()(key));
  }

  // The slot of the key's item, or the empty one where it would go.
  template <typename KeyOf>
  std::size_t SlotOf(std::string_view key, std::uint32_t hash, const KeyOf& keyOf) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.item == 0 || (slot.hash == hash && keyOf(slot.item - 1) == key)) return at;
    }
  }

  // The items are all of different keys: each goes to the first empty slot of its hash.
  void Rehash(std::size_t size) {
    LargeArray<Slot> old = std::exchange(slots_, LargeArray<Slot>(size));
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (slot.item == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].item != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  // A power of two long, never more than half full, so that a search ends soon at an empty slot.
  LargeArray<Slot> slots_;
  std::size_t used_ = 0;
};

// Every container block and record of the file, in file order, found in one pass with the
// rules of a map's entry that the editor's look-ups use: a block found by its header's id
// (the first of that id counts), ending at its closing line before the next block's bound,
// its details id from its first value line up to that closing line. Each line's tags are found
// in one walk over it, and only a line that holds a tag the scan wants is read further.
class EntryScan {
 public:
  // A map has a block of each kind, so the listed names tell how many blocks to make room for.
  EntryScan(const MapList& maps, Steps& steps, std::size_t listedNames) : maps_(maps) {
    for (auto* blocks : {&containers_.firsts, &records_.firsts}) blocks->Reserve(listedNames);
    containers_.blocks.reserve(listedNames);
    records_.blocks.reserve(listedNames);
    ids_.reserve(2 * listedNames);
    maps.VisitLiveLines(0, [&](std::size_t index, const LiveViews& line) {
      steps.Step();
      Visit(index, line);
      return true;
    });
    steps.Flush();
  }

  // The block the editor's look-up finds for the id, or none.
  ContainerSeen* Container(std::string_view id) { return Find(containers_, id); }
  RecordSeen* Record(std::string_view id) { return Find(records_, id); }
  const LargeArray<ContainerSeen>& Containers() const { return containers_.blocks; }
  const LargeArray<RecordSeen>& Records() const { return records_.blocks; }
  // Every element's id, in file order.
  const LargeArray<IdSeen>& Ids() const { return ids_; }
  std::span<const FieldFinding> Findings(const RecordSeen& record) const {
    return std::span(findings_).subspan(record.firstFinding, record.findings);
  }

 private:
  // Blocks of one kind, and the first of each id.
  template <typename Seen>
  struct Blocks {
    LargeArray<Seen> blocks;
    IndexByKey firsts;
    std::string_view IdOf(std::size_t index) const { return blocks[index].id; }
  };
  // A block whose closing line is still to come, by its index, and a record's fields so far.
  struct OpenBlock {
    std::size_t container = kNone;
    std::size_t record = kNone;
    std::array<FieldSeen, kFieldCount> fields;
  };

  template <typename Seen>
  static Seen* Find(Blocks<Seen>& blocks, std::string_view id) {
    if (id.empty()) return nullptr;
    const auto found =
        blocks.firsts.Find(id, [&](std::size_t index) { return blocks.IdOf(index); });
    return found ? &blocks.blocks[*found] : nullptr;
  }

  // The text of a line kept beyond it: a view of the line itself where the line is its own
  // views, else a copy, as a line shared with a comment or a CDATA section has its views in
  // storage that the next line takes.
  std::string_view Kept(std::string_view text, const LiveViews& live) {
    if (live.text.data() == live.markup.data()) return text;
    return copies_.emplace_back(text);
  }

  void Visit(std::size_t index, const LiveViews& live) {
    const std::string_view line = live.markup;
    const LineTags tags = TagsOn(line);
    if (!tags.any) return;
    if (tags.attributes)
      VisitIdsOn(line, [&](std::string_view id) {
        ids_.push_back({Kept(id, live), LineIndex(index)});
      });
    // Each open block's search goes on; those that end here, at their closing line or at a
    // bound, leave.
    if (!open_.empty())
      std::erase_if(open_, [&](OpenBlock& open) { return !Continue(open, index, live, tags); });
    if (tags.containerHeader) {
      ContainerSeen& container = Open(containers_, index, NamedValue(line, kContainerHeader), live);
      if (!Closes(container, line, kContainer))
        open_.push_back({containers_.blocks.size() - 1, kNone, {}});
    }
    if (tags.recordHeader) {
      RecordSeen& record = Open(records_, index, NamedValue(line, kRecordHeader), live);
      if (Closes(record, line, kRecord)) {
        record.fieldsOnHeaderLine = HoldsFieldsOnHeaderLine(line);
        record.firstFinding = std::uint32_t(findings_.size());
      } else {
        open_.push_back({kNone, records_.blocks.size() - 1, {}});
      }
    }
  }

  template <typename Seen>
  Seen& Open(Blocks<Seen>& blocks, std::size_t index, std::string_view id, const LiveViews& live) {
    Seen& block = blocks.blocks.emplace_back();
    block.id = Kept(id, live);
    block.header = LineIndex(index);
    blocks.firsts.Add(blocks.blocks.size() - 1,
                      [&](std::size_t index) { return blocks.IdOf(index); });
    return block;
  }

  // Whether the block closes on its header's line.
  static bool Closes(BlockSeen& block, std::string_view line, const BlockMarkers& markers) {
    if (!ClosesOnHeaderLine(line, markers)) return false;
    block.footer = block.header;
    return true;
  }

  // Takes the line into the open block; false when the block's search ends on it.
  bool Continue(OpenBlock& open, std::size_t index, const LiveViews& live, const LineTags& tags) {
    ContainerSeen* container =
        open.container == kNone ? nullptr : &containers_.blocks[open.container];
    if (container && container->valueLine == kNoLine && tags.value) {
      container->valueLine = LineIndex(index);
      container->detailsId = Kept(NamedValue(live.markup, kValue), live);
    }
    if (container ? tags.containerFooter : tags.recordFooter) {
      if (container)
        container->footer = LineIndex(index);
      else
        CloseRecord(open, index);
      return false;
    }
    if (tags.bound) return false;
    if (!container && tags.openings > 0) ReadFields(index, live, tags, open.fields);
    return true;
  }

  void ReadFields(std::size_t index, const LiveViews& line, const LineTags& tags,
                  std::array<FieldSeen, kFieldCount>& fields) {
    // A line that shares its text with a comment is not the field's own line. A line without
    // comment or CDATA section is its own views, which a look-up of the line confirms for the
    // others.
    const bool whole =
        line.text.data() == line.markup.data() || line.text.size() == maps_.Line(index).size();
    // Each field's findings are its own, so the fields are taken in the order met.
    for (std::size_t i = 0; i < tags.openings; ++i) {
      const auto [field, start] = tags.opening[i];
      const FieldLineView read = ViewFieldLine(line, whole, field, start);
      FieldSeen& seen = fields[std::size_t(field)];
      if (++seen.count == 2) seen.second = index;
      if (!read.exact && seen.inexact == kNone) seen.inexact = index;
      if (NamesFiles(field)) seen.raw = Kept(read.raw, line);
    }
  }

  void CloseRecord(OpenBlock& open, std::size_t footer) {
    RecordSeen& record = records_.blocks[open.record];
    record.footer = LineIndex(footer);
    record.firstFinding = std::uint32_t(findings_.size());
    for (Field field : kFields) {
      const FieldSeen& seen = open.fields[std::size_t(field)];
      if (seen.count == 0) findings_.push_back({ProblemKind::MissingField, record.header, field});
      if (seen.second != kNone)
        findings_.push_back({ProblemKind::RepeatedField, seen.second, field});
      if (seen.inexact != kNone)
        findings_.push_back({ProblemKind::InexactField, seen.inexact, field});
    }
    record.findings = std::uint32_t(findings_.size() - record.firstFinding);
    for (std::size_t i = 0; i < kFileFields.size(); ++i) {
      const FieldSeen& seen = open.fields[std::size_t(kFileFields[i])];
      if (seen.count == 0) continue;
      record.fileFields[i] = seen.raw;
      record.fileFieldsGiven |= std::uint8_t(1u << i);
    }
  }

  const MapList& maps_;
  Blocks<ContainerSeen> containers_;
  Blocks<RecordSeen> records_;
  std::vector<FieldFinding> findings_;
  LargeArray<IdSeen> ids_;
  // The texts of lines whose views do not last, which few lines are.
  std::deque<std::string> copies_;
  std::vector<OpenBlock> open_;
};

// The names of the files below folder, folded; in subfolders too when deep.
InstallFiles::Names FoldedFileNames(const QString& folder, bool deep) {
  InstallFiles::Names names;
  ListFileNames(folder, deep, [&](const QString& name) { names.insert(FoldedKey(name)); });
  return names;
}

// The bytes as TextFromBytes shows them, in UTF-8: a missing file is named as the editor
// shows it.
std::string ShownBytes(std::string_view bytes) {
  return IsAsciiBytes(bytes) ? std::string(bytes) : BytesFromText(TextFromBytes(bytes));
}

// The blanks QString::trimmed takes off an ASCII text.
bool IsAsciiBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimmedAscii(std::string_view text) {
  while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Builds a check's result: the map index read first, so that the work to come is known, then
// the lines scanned and every listed name checked against what the scan found.
class Checker {
 public:
  Checker(const MapList& maps, const InstallFiles& files, CheckProgress* progress)
      : files_(files),
        steps_(progress),
        listed_(ReadIndex(maps)),
        scan_(maps, steps_, check_.mapsChecked) {
    checked_.resize(check_.mapsChecked);
    foldedAt_.resize(check_.mapsChecked);
    // An ASCII name's key is as long as the name, and nearly every name is ASCII.
    std::size_t nameBytes = 0;
    for (const std::string& name : check_.names_) nameBytes += name.size();
    foldedKeys_.reserve(nameBytes);
    folded_.Reserve(check_.mapsChecked);
    for (const Listing& listing : listed_) {
      steps_.Step();
      CheckListed(listing);
    }
    steps_.Flush();
    ReportLeftOvers(scan_.Containers(), ProblemKind::LeftOverContainer);
    ReportLeftOvers(scan_.Records(), ProblemKind::LeftOverRecord);
    ReportIdsHeldTwice(scan_.Ids());
  }

  MapCheck Result() && { return std::move(check_); }

 private:
  // A name as the map index lists it: the line of its reference and which name it is.
  struct Listing {
    std::size_t line;
    std::size_t name;
  };

  // The key of the name at an index, for the look-up of names.
  auto NameAt() const {
    return [this](std::size_t index) { return std::string_view(check_.names_[index]); };
  }

  LargeArray<Listing> ReadIndex(const MapList& maps) {
    LargeArray<Listing> listed;
    VisitMapIndex(maps, [&](std::size_t line, std::string_view name) {
      steps_.Poll();
      listed.push_back({line, NameIndex(name)});
    });
    check_.mapsChecked = check_.names_.size();
    steps_.Start(maps.Count() + listed.size());
    // The names and the listing stay through the check as they are: no room kept for more.
    check_.names_.shrink_to_fit();
    listed.shrink_to_fit();
    return listed;
  }

  // The name's index among the check's names, the name taken in when it is new.
  std::size_t NameIndex(std::string_view name) {
    // Taken in first, so that one look-up keys the name by the copy the check keeps; a name met
    // again gives its copy back.
    check_.names_.emplace_back(name);
    const std::size_t index = nameIndex_.Add(check_.names_.size() - 1, NameAt());
    if (index != check_.names_.size() - 1) check_.names_.pop_back();
    return index;
  }

  void Report(std::size_t name, ProblemKind kind, std::size_t line, std::string detail = {}) {
    check_.problems.push_back({std::uint32_t(name), std::uint32_t(line == kNone ? 0 : line + 1),
                               SeverityOf(kind, detail), kind, std::move(detail)});
  }

  void CheckListed(const Listing& listing) {
    const auto [reference, name] = listing;
    if (checked_[name]) return Report(name, ProblemKind::ListedTwice, reference);
    checked_[name] = true;
    const std::size_t start = foldedKeys_.size();
    keys_.AppendKey(foldedKeys_, check_.names_[name]);
    foldedAt_[name] = {std::uint32_t(start), std::uint32_t(foldedKeys_.size() - start)};
    const std::size_t twin = folded_.Add(name, [this](std::size_t index) {
      return std::string_view(foldedKeys_).substr(foldedAt_[index].start, foldedAt_[index].size);
    });
    if (twin != name) Report(name, ProblemKind::CaseTwin, reference, check_.names_[twin]);
    CheckEntry(reference, name);
  }

  void CheckEntry(std::size_t reference, std::size_t name) {
    ContainerSeen* container = scan_.Container(check_.names_[name]);
    if (!container) return Report(name, ProblemKind::NoContainer, reference);
    container->reached = true;
    // The record a broken container names is still no left-over.
    RecordSeen* record =
        container->valueLine == kNoLine ? nullptr : scan_.Record(container->detailsId);
    if (record) record->reached = true;
    if (container->footer == kNoLine)
      return Report(name, ProblemKind::ContainerUnclosed, container->header);
    if (container->valueLine == kNoLine)
      return Report(name, ProblemKind::NoValueLine, container->header);
    if (!record)
      return Report(name, ProblemKind::NoRecord, container->valueLine,
                    std::string(container->detailsId));
    if (record->footer == kNoLine) return Report(name, ProblemKind::RecordUnclosed, record->header);
    if (record->fieldsOnHeaderLine)
      return Report(name, ProblemKind::FieldsOnRecordLine, record->header);
    CheckFields(name, *record);
    CheckFiles(name, *record);
  }

  void CheckFields(std::size_t name, const RecordSeen& record) {
    for (const FieldFinding& finding : scan_.Findings(record))
      Report(name, finding.kind, finding.line, std::string(ElementOf(finding.field)));
  }

  // The file is the bytes, shown as text, and the extension.
  void RequireFile(std::size_t name, ProblemKind kind, const InstallFiles::Names& folder,
                   std::string_view bytes, std::string_view extension = {}) {
    key_.clear();
    keys_.AppendKey(key_, bytes);
    keys_.AppendKey(key_, extension);
    if (!folder.contains(key_)) Report(name, kind, kNone, ShownBytes(bytes).append(extension));
  }

  void CheckFiles(std::size_t name, const RecordSeen& record) {
    const auto mapFileField = record.FileField(0), image = record.FileField(1),
               scripts = record.FileField(2);
    if (mapFileField) {
      const std::string_view mapFile = Decoded(*mapFileField, decoded_);
      RequireFile(name, ProblemKind::NoMapFile, files_.maps, mapFile,
                  layout::BytesOf(layout::kMapFileExtension));
      // Named as DatabankFileName names it.
      if (!mapFile.empty())
        RequireFile(name, ProblemKind::NoDatabank, files_.databanks, mapFile,
                    layout::BytesOf(layout::kDatabankExtension));
    }
    if (image) RequireFile(name, ProblemKind::NoImage, files_.images, Decoded(*image, decoded_));
    if (scripts) CheckScripts(name, Decoded(*scripts, decoded_));
  }

  // The field's text with its references resolved: the raw text itself when it holds none,
  // as nearly every one does, else decoded into storage, which the next call takes.
  static std::string_view Decoded(std::string_view raw, std::string& storage) {
    if (raw.find('&') == std::string_view::npos) return raw;
    storage = DecodeXmlText(raw);
    return storage;
  }

  // Each name of the comma-separated list is looked for less its blanks, as QString's split
  // and trimmed cut the text the editor shows: an ASCII list by its bytes, any other as text,
  // since more characters than ASCII's count as blanks there.
  void CheckScripts(std::size_t name, std::string_view list) {
    const auto require = [&](std::string_view script) {
      if (!script.empty())
        RequireFile(name, ProblemKind::NoScript, files_.scripts, script,
                    layout::BytesOf(layout::kScriptExtension));
    };
    if (!IsAsciiBytes(list)) {
      for (const QString& script : TextFromBytes(list).split(u','))
        require(BytesFromText(script.trimmed()));
      return;
    }
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      require(TrimmedAscii(list.substr(start, comma - start)));
      start = comma + 1;
    }
  }

  template <typename Seen>
  void ReportLeftOvers(const LargeArray<Seen>& blocks, ProblemKind kind) {
    for (const BlockSeen& block : blocks) {
      steps_.Poll();
      if (!block.reached) Report(NameIndex(block.id), kind, block.header);
    }
  }

  // Every id an earlier element holds already, letter case folded as the game folds it: the
  // game finds one object by it, whichever the other is.
  void ReportIdsHeldTwice(const LargeArray<IdSeen>& ids) {
    std::string keys;
    std::size_t idBytes = 0;
    for (const IdSeen& seen : ids) idBytes += seen.id.size();
    keys.reserve(idBytes);
    LargeArray<KeyAt> keyAt(ids.size());
    IndexByKey firsts;
    firsts.Reserve(ids.size());
    const auto keyOf = [&](std::size_t index) {
      return std::string_view(keys).substr(keyAt[index].start, keyAt[index].size);
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
      steps_.Poll();
      const std::size_t start = keys.size();
      keys_.AppendKey(keys, ids[i].id);
      keyAt[i] = {std::uint32_t(start), std::uint32_t(keys.size() - start)};
      if (const std::size_t first = firsts.Add(i, keyOf); first != i)
        Report(NameIndex(ids[i].id), ProblemKind::IdHeldTwice, ids[i].line,
               std::string(ids[first].id));
    }
  }

  MapCheck check_;
  const InstallFiles& files_;
  Steps steps_;
  IndexByKey nameIndex_;
  LargeArray<Listing> listed_;
  EntryScan scan_;
  std::vector<bool> checked_;
  FoldedKeys keys_;
  std::string key_;      // the key being looked up, its storage kept from one to the next
  std::string decoded_;  // a file field's decoded text, where it has references
  // The listed names' folded keys one after another, where each stands by the name's index,
  // and the first name of each key.
  struct KeyAt {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
  };
  std::string foldedKeys_;
  LargeArray<KeyAt> foldedAt_;
  IndexByKey folded_;
};

std::string_view ProblemKindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::NoContainer:
      return "noContainer";
    case ProblemKind::NoValueLine:
      return "noValueLine";
    case ProblemKind::NoRecord:
      return "noRecord";
    case ProblemKind::ContainerUnclosed:
      return "containerUnclosed";
    case ProblemKind::RecordUnclosed:
      return "recordUnclosed";
    case ProblemKind::LeftOverContainer:
      return "leftOverContainer";
    case ProblemKind::LeftOverRecord:
      return "leftOverRecord";
    case ProblemKind::CaseTwin:
      return "caseTwin";
    case ProblemKind::ListedTwice:
      return "listedTwice";
    case ProblemKind::IdHeldTwice:
      return "idHeldTwice";
    case ProblemKind::NoMapFile:
      return "noMapFile";
    case ProblemKind::NoImage:
      return "noImage";
    case ProblemKind::NoScript:
      return "noScript";
    case ProblemKind::NoDatabank:
      return "noDatabank";
    case ProblemKind::MissingField:
      return "missingField";
    case ProblemKind::RepeatedField:
      return "repeatedField";
    case ProblemKind::InexactField:
      return "inexactField";
    case ProblemKind::FieldsOnRecordLine:
      return "fieldsOnRecordLine";
  }
  return {};
}

Severity SeverityOf(ProblemKind kind, std::string_view field) {
  switch (kind) {
    // The game finds the entry and loads the map, but shows or lists it oddly.
    case ProblemKind::LeftOverContainer:
    case ProblemKind::LeftOverRecord:
    case ProblemKind::ListedTwice:
    case ProblemKind::NoImage:
    case ProblemKind::RepeatedField:
    case ProblemKind::InexactField:
    case ProblemKind::FieldsOnRecordLine:
      return Severity::Warning;
    // Without its map file name the game has no map to load; any other field has a default.
    case ProblemKind::MissingField:
      return field == ElementOf(Field::MapFile) ? Severity::Error : Severity::Warning;
    default:
      return Severity::Error;
  }
}

std::size_t MapCheck::MapsWithProblems() const {
  std::vector<bool> named(names_.size());
  for (const MapProblem& problem : problems) named[problem.name] = true;
  return std::size_t(std::count(named.begin(), named.end(), true));
}

std::size_t MapCheck::Count(Severity severity) const {
  return std::size_t(std::count_if(problems.begin(), problems.end(),
                                   [&](const MapProblem& p) { return p.severity == severity; }));
}

InstallFiles ListInstallFiles(const FolderSet& folders) {
  return {FoldedFileNames(folders.MapsDir, true), FoldedFileNames(folders.LevelsDir, true),
          FoldedFileNames(folders.ScriptsDir, true), FoldedFileNames(folders.DatabanksDir, false)};
}

MapCheck CheckMaps(const MapList& maps, const InstallFiles& files, CheckProgress* progress) {
  return WithMemoryFor(Failure::NoMemoryToCheckMaps, {},
                       [&] { return Checker(maps, files, progress).Result(); });
}

}  // namespace rostrel
