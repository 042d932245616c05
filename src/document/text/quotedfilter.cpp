// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/quotedfilter.h"

#include <algorithm>
#include <cstring>

#include "document/text/linebreaks.h"
#include "document/text/namefolding.h"

namespace rostrel {

namespace {

// The length and the first and last eight bytes tell values apart well enough for a filter,
// at the same cost for every length; the hash's two halves pick the value's two bits.
std::uint64_t Hash(std::string_view value) {
  std::uint64_t head = 0, tail = 0;
  std::memcpy(&head, value.data(), std::min<std::size_t>(value.size(), sizeof head));
  if (value.size() > sizeof tail)
    std::memcpy(&tail, value.data() + value.size() - sizeof tail, sizeof tail);
  head = AsciiUpperWord(head);
  tail = AsciiUpperWord(tail);
  const std::uint64_t mixed =
      head * 0x9e3779b97f4a7c15 ^ (tail + value.size()) * 0xc2b2ae3d27d4eb4f;
  return mixed ^ mixed >> 29;
}

}  // namespace

QuotedFilter::QuotedFilter(std::string_view text) {
  // Values stand between single or between double quotes; every two consecutive quotes of
  // one kind may enclose one, so none is missed however the quotes pair up.
  for (const char quote : {'\'', '"'}) AddBetween(text, quote);
  foldsOntoAscii_ = HoldsLetterFoldingOntoAscii(text);
}

void QuotedFilter::AddBetween(std::string_view text, char quote) {
  const char* const end = text.data() + text.size();
  const char* open = static_cast<const char*>(std::memchr(text.data(), quote, text.size()));
  while (open) {
    const char* close =
        static_cast<const char*>(std::memchr(open + 1, quote, std::size_t(end - open - 1)));
    if (!close) break;
    // A value stands within one line: what runs over a break is no value.
    const std::string_view value(open + 1, std::size_t(close - open - 1));
    if (FindBreak(value, 0) == value.size()) Add(value);
    open = close;
  }
}

void QuotedFilter::Add(std::string_view value) {
  const std::uint64_t hash = Hash(value);
  for (std::uint64_t bit : {hash % kBits, (hash >> 32) % kBits})
    bits_[bit / 64] |= std::uint64_t(1) << (bit % 64);
}

bool QuotedFilter::MayHold(std::string_view value) const {
  if (foldsOntoAscii_) return true;
  const std::uint64_t hash = Hash(value);
  for (std::uint64_t bit : {hash % kBits, (hash >> 32) % kBits})
    if (!(bits_[bit / 64] & (std::uint64_t(1) << (bit % 64)))) return false;
  return true;
}

}  // namespace rostrel
