#include "document/mapcheck.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <QDirIterator>
#include <QStringList>

#include "document/databank.h"
#include "document/gamedocument.h"
#include "document/mapformat.h"
#include "document/maplist.h"
#include "document/maprecord.h"
#include "document/paths.h"
#include "document/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

constexpr std::size_t kNone = std::size_t(-1);

constexpr std::size_t kImageField = 2;
constexpr std::size_t kScriptsField = 3;

// What the pass saw of one field in a record.
struct FieldSeen {
  std::size_t count = 0;
  std::size_t second = kNone;   // the line that gives it again
  std::size_t inexact = kNone;  // the first line the editor cannot rewrite
  std::string raw;              // the text the editor shows: its last line's
};

// A container block or a level record as the pass found it.
struct BlockSeen {
  std::string id;
  std::size_t header = 0;
  std::size_t footer = kNone;
  bool reached = false;
  // A container's first value line and the details id it names.
  std::size_t valueLine = kNone;
  std::string detailsId;
  // A record's fields.
  bool fieldsOnHeaderLine = false;
  std::array<FieldSeen, kFieldCount> fields;
};

// Every container block and record of the file, in file order, found in one pass with the
// rules the editor's look-ups use: a block found by its header's naming value (the first of
// that value counts), ending at its closing line before the next block's bound, its details
// id from its first value line up to that closing line.
class EntryScan {
 public:
  explicit EntryScan(const MapList& maps) : maps_(maps) {
    maps.VisitLines(0, [this](std::size_t index, std::string_view line) {
      Visit(index, line);
      return true;
    });
  }

  // The block the editor's look-up finds for the id, or none.
  BlockSeen* Container(std::string_view id) { return Find(containerIds_, containers_, id); }
  BlockSeen* Record(std::string_view id) { return Find(recordIds_, records_, id); }
  std::vector<BlockSeen>& Containers() { return containers_; }
  std::vector<BlockSeen>& Records() { return records_; }

 private:
  using Ids = std::unordered_map<std::string, std::size_t>;
  // A block whose closing line is still to come, by kind and place in its list.
  struct OpenBlock {
    bool container;
    std::size_t block;
  };

  static BlockSeen* Find(const Ids& ids, std::vector<BlockSeen>& blocks, std::string_view id) {
    if (id.empty()) return nullptr;
    const auto found = ids.find(std::string(id));
    return found == ids.end() ? nullptr : &blocks[found->second];
  }

  void Visit(std::size_t index, std::string_view line) {
    if (line.find('<') == std::string_view::npos) return;
    // Each open block's search goes on; those that end here, at their closing line or at a
    // bound, leave.
    std::erase_if(open_, [&](const OpenBlock& open) { return !Continue(open, index, line); });
    if (!Contains(line, kHeadersInCommon)) return;
    if (Contains(line, kContainerHeader)) Open(index, line, true);
    if (Contains(line, kRecordHeader)) Open(index, line, false);
  }

  void Open(std::size_t index, std::string_view line, bool container) {
    const std::string_view marker = container ? kContainerHeader : kRecordHeader;
    std::vector<BlockSeen>& blocks = container ? containers_ : records_;
    Ids& ids = container ? containerIds_ : recordIds_;
    BlockSeen& block = blocks.emplace_back();
    block.id = NamedValue(line, marker);
    block.header = index;
    ids.emplace(block.id, blocks.size() - 1);
    if (ClosesOnItsLine(line, marker, container ? kContainerFooter : kRecordFooter)) {
      block.footer = index;
      block.fieldsOnHeaderLine = !container && HoldsFieldsOnHeaderLine(line);
      return;
    }
    open_.push_back({container, blocks.size() - 1});
  }

  // Takes the line into the open block; false when the block's search ends on it.
  bool Continue(const OpenBlock& open, std::size_t index, std::string_view line) {
    BlockSeen& block = open.container ? containers_[open.block] : records_[open.block];
    if (open.container && block.valueLine == kNone && Contains(line, kValue)) {
      block.valueLine = index;
      block.detailsId = NamedValue(line, kValue);
    }
    if (Contains(line, open.container ? kContainerFooter : kRecordFooter)) {
      block.footer = index;
      return false;
    }
    if (BoundsBlock(line)) return false;
    if (!open.container) ReadFields(index, line, block);
    return true;
  }

  void ReadFields(std::size_t index, std::string_view line, BlockSeen& record) {
    // A line that shares its text with a comment is not the field's own line.
    const bool whole = line.size() == maps_.Line(index).size();
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      const std::optional<FieldLineRead> read = ReadFieldLine(index, line, whole, MapFields()[f]);
      if (!read) continue;
      FieldSeen& seen = record.fields[f];
      if (++seen.count == 2) seen.second = index;
      if (!read->exact && seen.inexact == kNone) seen.inexact = index;
      seen.raw = read->raw;
    }
  }

  const MapList& maps_;
  std::vector<BlockSeen> containers_;
  std::vector<BlockSeen> records_;
  Ids containerIds_;
  Ids recordIds_;
  std::vector<OpenBlock> open_;
};

QString Folded(std::string_view bytes) {
  return WindowsFolded(TextFromBytes(bytes));
}

// The names of the files below folder, folded; in subfolders too when deep.
QSet<QString> FoldedFileNames(const QString& folder, bool deep) {
  QSet<QString> names;
  QDirIterator it(folder, QDir::Files | QDir::Hidden,
                  deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    it.next();
    names.insert(WindowsFolded(it.fileName()));
  }
  return names;
}

class Checker {
 public:
  Checker(const GameDocument& document, const InstallFiles& files)
      : scan_(document.Maps()), files_(files) {
    document.ListMapReferences([this](std::size_t index, std::string_view name) {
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
    const auto [twin, isNew] = folded_.emplace(Folded(name), name);
    if (!isNew) Report(name, ProblemKind::CaseTwin, reference, twin->second);
    CheckEntry(reference, name);
  }

  void CheckEntry(std::size_t reference, const std::string& name) {
    BlockSeen* container = scan_.Container(name);
    if (!container) return Report(name, ProblemKind::NoContainer, reference);
    container->reached = true;
    // The record a broken container names is still no left-over.
    BlockSeen* record =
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

  void CheckFields(const std::string& name, const BlockSeen& record) {
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      const FieldSeen& seen = record.fields[f];
      const std::string field(MapFields()[f].name);
      if (seen.count == 0) Report(name, ProblemKind::MissingField, record.header, field);
      if (seen.second != kNone) Report(name, ProblemKind::RepeatedField, seen.second, field);
      if (seen.inexact != kNone) Report(name, ProblemKind::InexactField, seen.inexact, field);
    }
  }

  void RequireFile(const std::string& name, ProblemKind kind, const QSet<QString>& folder,
                   const QString& fileName) {
    if (!folder.contains(WindowsFolded(fileName)))
      Report(name, kind, kNone, BytesFromText(fileName));
  }

  void CheckFiles(const std::string& name, const BlockSeen& record) {
    const auto& fields = record.fields;
    if (fields[kMapFileField].count > 0) {
      const std::string mapFile = DecodeXmlText(fields[kMapFileField].raw);
      RequireFile(name, ProblemKind::NoMapFile, files_.maps,
                  TextFromBytes(mapFile) + QStringLiteral(".xan"));
      if (!mapFile.empty())
        RequireFile(name, ProblemKind::NoDatabank, files_.databanks, DatabankFileName(mapFile));
    }
    if (fields[kImageField].count > 0)
      RequireFile(name, ProblemKind::NoImage, files_.images,
                  FieldForDisplay(fields[kImageField].raw));
    if (fields[kScriptsField].count > 0) {
      const QStringList scripts = FieldForDisplay(fields[kScriptsField].raw).split(u',');
      for (const QString& script : scripts)
        if (!script.trimmed().isEmpty())
          RequireFile(name, ProblemKind::NoScript, files_.scripts,
                      script.trimmed() + QStringLiteral(".lua"));
    }
  }

  void ReportLeftOvers(const std::vector<BlockSeen>& blocks, ProblemKind kind) {
    for (const BlockSeen& block : blocks)
      if (!block.reached) Report(block.id, kind, block.header);
  }

  EntryScan scan_;
  const InstallFiles& files_;
  std::unordered_set<std::string> listed_;
  std::unordered_map<QString, std::string> folded_;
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
      return field == MapFields()[kMapFileField].name ? Severity::Error : Severity::Warning;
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

MapCheck CheckMaps(const GameDocument& document, const InstallFiles& files) {
  return WithMemoryFor(QStringLiteral("to check the maps"),
                       [&] { return Checker(document, files).Result(); });
}

MapCheck CheckMaps(const GameDocument& document) {
  return CheckMaps(document, ListInstallFiles(document.Folders()));
}

}  // namespace rostrel
