#include "document/entries/problemgroups.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_set>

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
class CauseTable {
 public:
  CauseTable(const MapCheck& check, std::size_t causes)
      : check_(check), slots_(std::bit_ceil(causes + causes / 2 + 1)) {}

  // The first problem of the cause of the problem at index: index itself when it is new.
  std::size_t FirstOf(const std::string& cause, std::size_t index) {
    const auto hash = std::uint32_t(std::hash<std::string>()(cause));
    for (std::size_t at = hash;; ++at) {
      Slot& slot = slots_[at & (slots_.size() - 1)];
      if (slot.firstPlusOne == 0) {
        slot = {hash, std::uint32_t(index + 1)};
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
  const MapCheck& check_;
  std::vector<Slot> slots_;
};

// The group of each problem, numbered in the order of each cause's first problem.
std::vector<std::size_t> GroupOfEach(const MapCheck& check, std::size_t& groupCount) {
  const auto fileProblems =
      std::count_if(check.problems.begin(), check.problems.end(),
                    [](const MapProblem& p) { return IsMissingFile(p.kind); });
  CauseTable causes(check, std::size_t(fileProblems));
  std::vector<std::size_t> groupOf;
  groupOf.reserve(check.problems.size());
  for (std::size_t index = 0; index < check.problems.size(); ++index) {
    const std::optional<std::string> cause = SharedCause(check.problems[index]);
    const std::size_t first = cause ? causes.FirstOf(*cause, index) : index;
    groupOf.push_back(first == index ? groupCount++ : groupOf[first]);
  }
  return groupOf;
}

std::size_t DistinctMaps(const MapCheck& check, std::span<const std::size_t> problems) {
  if (problems.size() == 1) return 1;
  std::unordered_set<std::string_view> maps;
  for (std::size_t index : problems) maps.insert(check.MapName(check.problems[index]));
  return maps.size();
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
  const std::vector<std::size_t> groupOf = GroupOfEach(check, groupCount);
  ProblemGroups grouped;
  grouped.groups.resize(groupCount);
  for (std::size_t group : groupOf) ++grouped.groups[group].count;
  std::size_t first = 0;
  for (ProblemGroups::Group& group : grouped.groups) {
    group.first = first;
    first += group.count;
  }
  // Each problem goes to the next free place of its group, which keeps the check's order.
  grouped.problems.resize(groupOf.size());
  std::vector<std::size_t> next(groupCount);
  for (std::size_t index = 0; index < groupOf.size(); ++index) {
    const ProblemGroups::Group& group = grouped.groups[groupOf[index]];
    grouped.problems[group.first + next[groupOf[index]]++] = index;
  }
  for (ProblemGroups::Group& group : grouped.groups)
    group.maps = DistinctMaps(check, grouped.Problems(group));
  return grouped;
}

}  // namespace rostrel
