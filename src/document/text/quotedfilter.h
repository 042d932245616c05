// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rostrel {

// Which quoted values a stretch of text may hold: a Bloom filter over the text between every
// two consecutive quotes of one kind, so a value it says is absent is in none of the stretch's
// lines. A search by name reads only the stretches that may hold the name. The filter does not
// tell ASCII letters of either case apart, so that it also serves a search for a name as
// Windows compares names; a stretch holding a letter outside ASCII that Windows folds onto an
// ASCII one (dotless i, long s) may hold any value.
class QuotedFilter {
 public:
  explicit QuotedFilter(std::string_view text);
  bool MayHold(std::string_view value) const;

 private:
  static constexpr std::size_t kBits = 4096;
  void AddBetween(std::string_view text, char quote);
  void Add(std::string_view value);

  std::array<std::uint64_t, kBits / 64> bits_{};
  bool foldsOntoAscii_ = false;
};

}  // namespace rostrel
