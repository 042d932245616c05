#include "document/entries/mapcheck.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <QStringList>

#include "document/entries/mapentry.h"
#include "document/entries/maprecord.h"
#include "document/install/databank.h"
#include "document/install/folderlisting.h"
#include "document/mapformat.h"
#include "document/maplist.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

constexpr std::size_t kNone = std::size_t(-1);

// What the pass saw of one field while its record was open.
struct FieldSeen {
  std::size_t count = 0;
  std::size_t second = kNone;   // the line that gives it again
  std::size_t inexact = kNone;  // the first line the editor cannot rewrite
  std::string raw;              // the text the editor shows: its last line's
};

// A field problem a record holds in itself.
struct FieldFinding {
  ProblemKind kind;
  std::size_t line;
  Field field;
};

// A container block or a level record as the pass found it.
struct BlockSeen {
  std::string id;
  std::size_t header = 0;
  std::size_t footer = kNone;
  bool reached = false;
};

struct ContainerSeen : BlockSeen {
  // The first value line and the details id it names.
  std::size_t valueLine = kNone;
  std::string detailsId;
};

// The fields that name files, in the order they are looked for.
constexpr std::array<Field, 3> kFileFields = {Field::MapFile, Field::Image, Field::Scripts};

// What the check needs of a record once its closing line is found: only the texts of the
// fields that name files are kept, so that a large file's records take little memory.
struct RecordSeen : BlockSeen {
  bool fieldsOnHeaderLine = false;
  std::vector<FieldFinding> fieldFindings;
  std::array<std::optional<std::string>, kFileFields.size()> fileFields;
};

// Every container block and record of the file, in file order, found in one pass with the
// rules of a map's entry that the editor's look-ups use: a block found by its header's id
// (the first of that id counts), ending at its closing line before the next block's bound,
// its details id from its first value line up to that closing line.
class EntryScan {
 public:
  explicit EntryScan(const MapList& maps) : maps_(maps) {
    maps.VisitLiveLines(0, [this](std::size_t index, const LiveViews& line) {
      Visit(index, line);
      return true;
    });
  }

  // The block the editor's look-up finds for the id, or none.
  ContainerSeen* Container(std::string_view id) { return Find(containers_, id); }
  RecordSeen* Record(std::string_view id) { return Find(records_, id); }
  const std::deque<ContainerSeen>& Containers() const { return containers_.blocks; }
  const std::deque<RecordSeen>& Records() const { return records_.blocks; }

 private:
  // Blocks of one kind, and the first of each id; a deque, so that the ids' views stay valid.
  template <typename Seen>
  struct Blocks {
    std::deque<Seen> blocks;
    std::unordered_map<std::string_view, Seen*> firsts;
  };
  // A block whose closing line is still to come, and a record's fields so far.
  struct OpenBlock {
    ContainerSeen* container = nullptr;
    RecordSeen* record = nullptr;
    std::array<FieldSeen, kFieldCount> fields;
  };

  template <typename Seen>
  static Seen* Find(Blocks<Seen>& blocks, std::string_view id) {
    const auto found = id.empty() ? blocks.firsts.end() : blocks.firsts.find(id);
    return found == blocks.firsts.end() ? nullptr : found->second;
  }

  void Visit(std::size_t index, const LiveViews& live) {
    const std::string_view line = live.markup;
    if (line.find('<') == std::string_view::npos) return;
    // Each open block's search goes on; those that end here, at their closing line or at a
    // bound, leave.
    std::erase_if(open_, [&](OpenBlock& open) { return !Continue(open, index, live); });
    if (!Contains(line, kHeadersInCommon)) return;
    if (const auto id = HeaderId(line, kContainer)) {
      ContainerSeen& container = Open(containers_, index, *id);
      if (!Closes(container, line, kContainer)) open_.push_back({&container, nullptr, {}});
    }
    if (const auto id = HeaderId(line, kRecord)) {
      RecordSeen& record = Open(records_, index, *id);
      if (Closes(record, line, kRecord))
        record.fieldsOnHeaderLine = HoldsFieldsOnHeaderLine(line);
      else
        open_.push_back({nullptr, &record, {}});
    }
  }

  template <typename Seen>
  static Seen& Open(Blocks<Seen>& blocks, std::size_t index, std::string_view id) {
    Seen& block = blocks.blocks.emplace_back();
    block.id = id;
    block.header = index;
    blocks.firsts.emplace(block.id, &block);
    return block;
  }

  // Whether the block closes on its header's line.
  static bool Closes(BlockSeen& block, std::string_view line, const BlockMarkers& markers) {
    if (!ClosesOnHeaderLine(line, markers)) return false;
    block.footer = block.header;
    return true;
  }

  // Takes the line into the open block; false when the block's search ends on it.
  bool Continue(OpenBlock& open, std::size_t index, const LiveViews& live) {
    const std::string_view line = live.markup;
    ContainerSeen* container = open.container;
    if (container && container->valueLine == kNone) {
      if (const auto id = DetailsIdOn(line)) {
        container->valueLine = index;
        container->detailsId = *id;
      }
    }
    if (IsClosingLine(line, container ? kContainer : kRecord)) {
      if (container)
        container->footer = index;
      else
        CloseRecord(open, index);
      return false;
    }
    if (BoundsBlock(line)) return false;
    if (!container) ReadFields(index, live, open.fields);
    return true;
  }

  void ReadFields(std::size_t index, const LiveViews& line,
                  std::array<FieldSeen, kFieldCount>& fields) {
    // A line that shares its text with a comment is not the field's own line.
    const bool whole = line.text.size() == maps_.Line(index).size();
    const FieldSet opening = FieldsOpeningOn(line.markup);
    for (Field field : kFields) {
      if (!Holds(opening, field)) continue;
      const std::optional<FieldLineRead> read = ReadFieldLine(index, line, whole, field);
      FieldSeen& seen = fields[std::size_t(field)];
      if (++seen.count == 2) seen.second = index;
      if (!read->exact && seen.inexact == kNone) seen.inexact = index;
      seen.raw = read->raw;
    }
  }

  static void CloseRecord(OpenBlock& open, std::size_t footer) {
    RecordSeen& record = *open.record;
    record.footer = footer;
    for (Field field : kFields) {
      const FieldSeen& seen = open.fields[std::size_t(field)];
      if (seen.count == 0)
        record.fieldFindings.push_back({ProblemKind::MissingField, record.header, field});
      if (seen.second != kNone)
        record.fieldFindings.push_back({ProblemKind::RepeatedField, seen.second, field});
      if (seen.inexact != kNone)
        record.fieldFindings.push_back({ProblemKind::InexactField, seen.inexact, field});
    }
    for (std::size_t i = 0; i < kFileFields.size(); ++i) {
      FieldSeen& seen = open.fields[std::size_t(kFileFields[i])];
      if (seen.count > 0) record.fileFields[i] = std::move(seen.raw);
    }
  }

  const MapList& maps_;
  Blocks<ContainerSeen> containers_;
  Blocks<RecordSeen> records_;
  std::vector<OpenBlock> open_;
};

// The names of the files below folder, folded; in subfolders too when deep.
InstallFiles::Names FoldedFileNames(const QString& folder, bool deep) {
  InstallFiles::Names names;
  ListFileNames(folder, deep, [&](const QString& name) { names.insert(FoldedKey(name)); });
  return names;
}

class Checker {
 public:
  Checker(const MapList& maps, const InstallFiles& files, CheckProgress* progress)
      : scan_(maps), files_(files) {
    if (progress) VisitMapIndex(maps, [&](std::size_t, std::string_view) { ++progress->total; });
    VisitMapIndex(maps, [&](std::size_t index, std::string_view name) {
      if (progress) {
        if (progress->cancelled) throw CheckCancelled();
        ++progress->done;
      }
      CheckListed(index, std::string(name));
    });
    ReportLeftOvers(scan_.Containers(), ProblemKind::LeftOverContainer);
    ReportLeftOvers(scan_.Records(), ProblemKind::LeftOverRecord);
    check_.mapsChecked = listed_.size();
  }

  MapCheck Result() && { return std::move(check_); }

 private:
  void Report(const std::string& map, ProblemKind kind, std::size_t line, std::string detail = {}) {
    check_.problems.push_back(
        {map, SeverityOf(kind, detail), kind, line == kNone ? 0 : line + 1, std::move(detail)});
  }

  void CheckListed(std::size_t reference, const std::string& name) {
    if (!listed_.insert(name).second) return Report(name, ProblemKind::ListedTwice, reference);
    const auto [twin, isNew] = folded_.emplace(FoldedKey(TextFromBytes(name)), name);
    if (!isNew) Report(name, ProblemKind::CaseTwin, reference, twin->second);
    CheckEntry(reference, name);
  }

  void CheckEntry(std::size_t reference, const std::string& name) {
    ContainerSeen* container = scan_.Container(name);
    if (!container) return Report(name, ProblemKind::NoContainer, reference);
    container->reached = true;
    // The record a broken container names is still no left-over.
    RecordSeen* record =
        container->valueLine == kNone ? nullptr : scan_.Record(container->detailsId);
    if (record) record->reached = true;
    if (container->footer == kNone)
      return Report(name, ProblemKind::ContainerUnclosed, container->header);
    if (container->valueLine == kNone)
      return Report(name, ProblemKind::NoValueLine, container->header);
    if (!record)
      return Report(name, ProblemKind::NoRecord, container->valueLine, container->detailsId);
    if (record->footer == kNone) return Report(name, ProblemKind::RecordUnclosed, record->header);
    if (record->fieldsOnHeaderLine)
      return Report(name, ProblemKind::FieldsOnRecordLine, record->header);
    CheckFields(name, *record);
    CheckFiles(name, *record);
  }

  void CheckFields(const std::string& name, const RecordSeen& record) {
    for (const FieldFinding& finding : record.fieldFindings)
      Report(name, finding.kind, finding.line, std::string(ElementOf(finding.field)));
  }

  void RequireFile(const std::string& name, ProblemKind kind, const InstallFiles::Names& folder,
                   const QString& fileName) {
    if (!folder.contains(FoldedKey(fileName))) Report(name, kind, kNone, BytesFromText(fileName));
  }

  void CheckFiles(const std::string& name, const RecordSeen& record) {
    const auto& [mapFileField, image, scripts] = record.fileFields;
    if (mapFileField) {
      const std::string mapFile = DecodeXmlText(*mapFileField);
      RequireFile(name, ProblemKind::NoMapFile, files_.maps,
                  TextFromBytes(mapFile) + QStringLiteral(".xan"));
      if (!mapFile.empty())
        RequireFile(name, ProblemKind::NoDatabank, files_.databanks, DatabankFileName(mapFile));
    }
    if (image) RequireFile(name, ProblemKind::NoImage, files_.images, FieldForDisplay(*image));
    if (scripts) {
      for (const QString& script : FieldForDisplay(*scripts).split(u','))
        if (!script.trimmed().isEmpty())
          RequireFile(name, ProblemKind::NoScript, files_.scripts,
                      script.trimmed() + QStringLiteral(".lua"));
    }
  }

  template <typename Seen>
  void ReportLeftOvers(const std::deque<Seen>& blocks, ProblemKind kind) {
    for (const BlockSeen& block : blocks)
      if (!block.reached) Report(block.id, kind, block.header);
  }

  EntryScan scan_;
  const InstallFiles& files_;
  std::unordered_set<std::string> listed_;
  std::unordered_map<std::string, std::string> folded_;
  MapCheck check_;
};

}  // namespace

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
  std::unordered_set<std::string> maps;
  for (const MapProblem& problem : problems) maps.insert(problem.map);
  return maps.size();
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
