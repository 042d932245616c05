// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/entries/mapcheck.h"

namespace rostrel {

// A check of a large install can name the same missing file for thousands of maps (one shared
// script): shown once, with the maps that use it below, the rest of the check stays readable.

// What the problem may share with others: a missing file, by its kind and its name folded as
// the game's file system compares names, so that two spellings of one file are one cause.
// None for every other problem, which stands for itself alone.
std::optional<std::string> SharedCause(const MapProblem& problem);

// The problems of a check, those of one cause together.
struct ProblemGroups {
  struct Group {
    std::size_t first = 0;  // where its problems start in problems
    std::size_t count = 0;
    std::size_t maps = 0;  // how many different maps (or blocks) they are of
  };
  // Each cause once, in the order of its first problem.
  std::vector<Group> groups;
  // Indexes into the check's problems, a group's contiguous and in the check's order.
  std::vector<std::size_t> problems;

  std::span<const std::size_t> Problems(const Group& group) const {
    return std::span(problems).subspan(group.first, group.count);
  }
};

ProblemGroups GroupProblems(const MapCheck& check);

}  // namespace rostrel
