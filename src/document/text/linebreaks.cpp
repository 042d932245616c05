// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/linebreaks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

namespace rostrel {

namespace {

// Groups of kLanes bytes, counted in byte-wide lanes that cannot overflow within
// kGroupsPerRound groups: a loop of fixed shape that compilers turn into vector code.
constexpr std::size_t kLanes = 16;
constexpr std::size_t kGroupsPerRound = 255;

void CountOneByOne(const unsigned char* p, std::size_t from, std::size_t size, BreakCount& c) {
  for (std::size_t i = from; i < size; ++i) {
    c.lf += p[i] == '\n';
    c.cr += p[i] == '\r';
    c.crlf += p[i] == '\r' && i + 1 < size && p[i + 1] == '\n';
  }
}

}  // namespace

BreakCount CountBreaks(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  BreakCount count;
  std::size_t i = 0;
  // Each round reads one byte past its groups, for the LF of a pair.
  while (i + kLanes * kGroupsPerRound < size) {
    unsigned char lf[kLanes] = {}, cr[kLanes] = {}, crlf[kLanes] = {};
    for (std::size_t g = 0; g < kGroupsPerRound; ++g, i += kLanes)
      for (std::size_t j = 0; j < kLanes; ++j) {
        const unsigned char c = p[i + j], next = p[i + j + 1];
        lf[j] += c == '\n';
        cr[j] += c == '\r';
        crlf[j] += (c == '\r') & (next == '\n');
      }
    for (std::size_t j = 0; j < kLanes; ++j) {
      count.lf += lf[j];
      count.cr += cr[j];
      count.crlf += crlf[j];
    }
  }
  CountOneByOne(p, i, size, count);
  return count;
}

std::size_t FindBreak(std::string_view text, std::size_t from) {
  // Eight bytes at a time: a byte equal to CR or LF makes a zero byte after the exclusive
  // or, and the lowest zero byte is found exactly (on a little-endian machine).
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    for (std::uint64_t word; from + sizeof word <= text.size(); from += sizeof word) {
      std::memcpy(&word, text.data() + from, sizeof word);
      const std::uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
      const std::uint64_t zeros = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
      if (zeros) return from + std::size_t(std::countr_zero(zeros)) / 8;
    }
  }
  while (from < text.size() && !IsBreak(text[from])) ++from;
  return from;
}

std::size_t LineStartBefore(std::string_view text, std::size_t at) {
  while (at > 0 && !IsBreak(text[at - 1])) --at;
  return at;
}

std::size_t AfterBreak(std::string_view text, std::size_t at) {
  const bool pair = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
  return at + (pair ? 2 : 1);
}

std::size_t EndOfBreakFrom(std::string_view text, std::size_t from) {
  const std::size_t at = FindBreak(text, from);
  return at == text.size() ? at : AfterBreak(text, at);
}

void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = FindBreak(text, start);
    lines.push_back(text.substr(start, end - start));
    start = end == text.size() ? end : AfterBreak(text, end);
  }
}

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  const char* begin = text.data() + from;
  const char* const end = text.data() + text.size();
#ifdef __GLIBC__
  // glibc's search is several times faster than the standard library's on long texts.
  const void* at = memmem(begin, std::size_t(end - begin), needle.data(), needle.size());
  return at ? std::size_t(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
#else
  const char* at =
      std::search(begin, end, std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return at == end && !needle.empty() ? std::string_view::npos : std::size_t(at - text.data());
#endif
}

}  // namespace rostrel
