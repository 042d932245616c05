// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <QString>

#include "document/install/folderset.h"
#include "document/text/largearrays.h"

namespace rostrel {

class MapList;

// Error: the game cannot load the map. Warning: it will look or behave oddly.
enum class Severity : std::uint8_t { Error, Warning };

enum class ProblemKind : std::uint8_t {
  // The entry.
  NoContainer,
  NoValueLine,
  NoRecord,
  ContainerUnclosed,
  RecordUnclosed,
  LeftOverContainer,
  LeftOverRecord,
  CaseTwin,
  ListedTwice,
  IdHeldTwice,
  // The files.
  NoMapFile,
  NoImage,
  NoScript,
  NoDatabank,
  // The fields.
  MissingField,
  RepeatedField,
  InexactField,
  FieldsOnRecordLine,
};
inline constexpr std::size_t kProblemKindCount = std::size_t(ProblemKind::FieldsOnRecordLine) + 1;
// The kind's name in machine-read output ("noMapFile").
std::string_view ProblemKindName(ProblemKind kind);
Severity SeverityOf(ProblemKind kind, std::string_view field = {});

// One thing wrong with a map, whose name the check holds: MapCheck::MapName. Small, as a large
// install's check has many: its numbers fit in 32 bits, as no map list in memory holds 2^32
// lines.
struct MapProblem {
  // Which of the check's names: a map's problems all share one, so a name is held once.
  std::uint32_t name = 0;
  // The 1-based line of the map list it stands on; 0 for a missing file.
  std::uint32_t line = 0;
  Severity severity = Severity::Error;
  ProblemKind kind = ProblemKind::NoContainer;
  // What the problem names: the missing file, the field, the details id of a missing record,
  // the other listed name equal to this one, or the earlier element's id equal to this one's.
  std::string detail;
};

class MapCheck {
 public:
  std::size_t mapsChecked = 0;
  // In blocks, so that a check of many problems grows without copying them, from an arena of
  // huge pages, which a large check fills quickly.
  std::deque<MapProblem, ArenaAllocator<MapProblem>> problems;

  // The listed name, or block id, the problem is of.
  const std::string& MapName(const MapProblem& problem) const { return names_[problem.name]; }

  std::size_t MapsWithProblems() const;
  std::size_t Count(Severity severity) const;

 private:
  friend class Checker;
  // Each listed name and left-over block id once, in the order met.
  std::vector<std::string, LargeArrayAllocator<std::string>> names_;
};

// The file names below the install's folders, folded as Windows compares names. Maps, images
// and scripts are found in subfolders too, as the editor's browse buttons find them; a
// databank file in the databank folder itself, where the editor writes it; folders linked in
// count. Each name is held as UTF-8. Throws, naming the folder, when one cannot be read.
struct InstallFiles {
  using Names = std::unordered_set<std::string>;
  Names maps;
  Names images;
  Names scripts;
  Names databanks;
};
InstallFiles ListInstallFiles(const FolderSet& folders);

// Lets another thread follow a check and stop it. total is set once the map index is read,
// before done moves; done then counts up to total through the scan of the lines and the pass
// over the listed names, never back and never past it. The check ends by throwing
// CheckCancelled within a few milliseconds of cancelled being set. One a check.
struct CheckProgress {
  std::atomic<std::size_t> done = 0;
  std::atomic<std::size_t> total = 0;
  std::atomic<bool> cancelled = false;
};
struct CheckCancelled {};

// Checks every listed map's entry, fields and files, and reports the blocks no listed name
// reaches. One pass over the map list and one look-up per file, so the time grows with the
// size of the file. Throws when the map index cannot be read.
MapCheck CheckMaps(const MapList& maps, const InstallFiles& files,
                   CheckProgress* progress = nullptr);

}  // namespace rostrel
