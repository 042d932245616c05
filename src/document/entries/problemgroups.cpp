#include "document/entries/problemgroups.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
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

// The group of each problem, numbered in the order of each cause's first problem.
std::vector<std::size_t> GroupOfEach(const MapCheck& check, std::size_t& groupCount) {
  std::vector<std::size_t> groupOf;
  groupOf.reserve(check.problems.size());
  std::unordered_map<std::string, std::size_t> causes;
  for (const MapProblem& problem : check.problems) {
    std::optional<std::string> cause = SharedCause(problem);
    if (!cause) {
      groupOf.push_back(groupCount++);
      continue;
    }
    const auto [found, isNew] = causes.try_emplace(std::move(*cause), groupCount);
    if (isNew) ++groupCount;
    groupOf.push_back(found->second);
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
