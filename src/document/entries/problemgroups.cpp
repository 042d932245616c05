// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/problemgroups.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

bool IsMissingFile(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::NoMapFile:
    case ProblemKind::NoImage:
    case ProblemKind::NoScript:
    case ProblemKind::NoDatabank:
      return true;
    default:
      return false;
  }
}

// The causes found so far: a table open to probing from a cause's hash to the first problem of
// that cause, so that a check of half a million problems makes no allocation for each. Causes
// of one hash are told apart by the cause of that first problem. A slot is small, as a large
// check fills many: no check holds 2^32 problems, which would take hundreds of gigabytes.
// The table grows with the causes found, never over half full, as many problems may share
// few causes.
class CauseTable {
 public:
  explicit CauseTable(const MapCheck& check) : check_(check), slots_(16) {}

  // The first problem of the cause of the problem at index: index itself when it is new.
  std::size_t FirstOf(const std::string& cause, std::size_t index) {
    const auto hash = std::uint32_t(std::hash<std::string>()(cause));
    for (std::size_t at = hash;; ++at) {
      Slot& slot = slots_[at & (slots_.size() - 1)];
      if (slot.firstPlusOne == 0) {
        slot = {hash, std::uint32_t(index + 1)};
        if (2 * ++used_ > slots_.size()) Grow();
        return index;
      }
      const std::size_t first = slot.firstPlusOne - 1;
      if (slot.hash == hash && SharedCause(check_.problems[first]) == cause) return first;
    }
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t firstPlusOne = 0;  // 0 for a free slot
  };

  // The causes are all different: each goes to the first free slot of its hash.
  void Grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
    for (const Slot& slot : old) {
      if (slot.firstPlusOne == 0) continue;
      std::size_t at = slot.hash;
      while (slots_[at & (slots_.size() - 1)].firstPlusOne != 0) ++at;
      slots_[at & (slots_.size() - 1)] = slot;
    }
  }

  const MapCheck& check_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// The group of each problem, numbered in the order of each cause's first problem; in 32 bits,
// as the table's slots are.
std::vector<std::uint32_t> GroupOfEach(const MapCheck& check, std::size_t& groupCount) {
  CauseTable causes(check);
  std::vector<std::uint32_t> groupOf;
  groupOf.reserve(check.problems.size());
  std::size_t index = 0;
  for (const MapProblem& problem : check.problems) {
    const std::optional<std::string> cause = SharedCause(problem);
    const std::size_t first = cause ? causes.FirstOf(*cause, index) : index;
    groupOf.push_back(first == index ? std::uint32_t(groupCount++) : groupOf[first]);
    ++index;
  }
  return groupOf;
}

// How many different maps the problems are of, each map marked in seen by its name's index as
// it is met; seen is left clear for the next group.
std::size_t DistinctMaps(const MapCheck& check, std::span<const std::size_t> problems,
                         std::vector<bool>& seen) {
  if (problems.size() == 1) return 1;
  std::size_t maps = 0;
  for (std::size_t index : problems) {
    const std::size_t name = check.problems[index].name;
    if (name >= seen.size()) seen.resize(name + 1);
    if (!seen[name]) ++maps;
    seen[name] = true;
  }
  for (std::size_t index : problems) seen[check.problems[index].name] = false;
  return maps;
}

}  // namespace

std::optional<std::string> SharedCause(const MapProblem& problem) {
  if (!IsMissingFile(problem.kind)) return std::nullopt;
  // The kind in one byte, then the folded name. An ASCII name, nearly every one, folds byte by
  // byte to what FoldedKey makes of it, with no text built: a large check has many.
  std::string cause(1, char('A' + int(problem.kind)));
  const std::string_view name = problem.detail;
  if (std::any_of(name.begin(), name.end(), [](char c) { return (unsigned char)c >= 0x80; }))
    return cause + FoldedKey(TextFromBytes(name));
  for (const char c : name) cause += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  return cause;
}

ProblemGroups GroupProblems(const MapCheck& check) {
  std::size_t groupCount = 0;
  const std::vector<std::uint32_t> groupOf = GroupOfEach(check, groupCount);
  ProblemGroups grouped;
  grouped.groups.resize(groupCount);
  for (std::size_t group : groupOf) ++grouped.groups[group].count;
  std::size_t first = 0;
  for (ProblemGroups::Group& group : grouped.groups) {
    group.first = first;
    first += group.count;
  }
  // Each problem goes to the next free place of its group, which keeps the check's order; the
  // places taken are counted in maps until the maps are counted.
  grouped.problems.resize(groupOf.size());
  for (std::size_t index = 0; index < groupOf.size(); ++index) {
    ProblemGroups::Group& group = grouped.groups[groupOf[index]];
    grouped.problems[group.first + group.maps++] = index;
  }
  std::vector<bool> seen;
  for (ProblemGroups::Group& group : grouped.groups)
    group.maps = DistinctMaps(check, grouped.Problems(group), seen);
  return grouped;
}

}  // namespace rostrel
