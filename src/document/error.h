// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "document/failure.h"

namespace rostrel {

// Every failure of the program is one of these: its kind and the values it names (the file,
// the map, the line, the system's reason). The edge words it in the user's language; what()
// gives the kind's name only, for logs.
class Error : public std::runtime_error {
 public:
  explicit Error(Failure kind, FailureValues values = {})
      : std::runtime_error(std::string(FailureName(kind))),
        kind_(kind),
        values_(std::move(values)) {}
  Failure Kind() const { return kind_; }
  const FailureValues& Values() const { return values_; }
  // A value only a caller knows, such as the file a map list was read from.
  void Add(FailureValue value) { values_.push_back(std::move(value)); }

 private:
  Failure kind_;
  FailureValues values_;
};

// Runs work, reporting a failed allocation as a failure of kind (not enough memory to load,
// to add a map...) with values, never as the allocator's own word.
template <typename Work>
decltype(auto) WithMemoryFor(Failure kind, FailureValues values, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    throw Error(kind, std::move(values));
  }
}

}  // namespace rostrel
