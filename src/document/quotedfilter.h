#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rostrel {

// Which single-quoted values a stretch of text may hold: a Bloom filter over the text between
// every two consecutive quotes, so a value it says is absent is in none of the stretch's
// lines. A search by name reads only the stretches that may hold the name.
class QuotedFilter {
 public:
  explicit QuotedFilter(std::string_view text);
  bool MayHold(std::string_view value) const;

 private:
  static constexpr std::size_t kBits = 4096;
  void Add(std::string_view value);

  std::array<std::uint64_t, kBits / 64> bits_{};
};

}  // namespace rostrel
