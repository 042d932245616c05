#include "document/linebreaks.h"

#include <algorithm>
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
    c.nul += p[i] == '\0';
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
    unsigned char lf[kLanes] = {}, cr[kLanes] = {}, crlf[kLanes] = {}, nul[kLanes] = {};
    for (std::size_t g = 0; g < kGroupsPerRound; ++g, i += kLanes)
      for (std::size_t j = 0; j < kLanes; ++j) {
        const unsigned char c = p[i + j], next = p[i + j + 1];
        lf[j] += c == '\n';
        cr[j] += c == '\r';
        crlf[j] += (c == '\r') & (next == '\n');
        nul[j] += c == '\0';
      }
    for (std::size_t j = 0; j < kLanes; ++j) {
      count.lf += lf[j];
      count.cr += cr[j];
      count.crlf += crlf[j];
      count.nul += nul[j];
    }
  }
  CountOneByOne(p, i, size, count);
  return count;
}

void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
  const char* start = text.data();
  const char* const end = text.data() + text.size();
  auto addLine = [&](const char* stop) { lines.emplace_back(start, std::size_t(stop - start)); };
  // Finds the next LF, then splits the stretch before it at lone CRs; a CR right before the
  // LF is the CR LF pair and makes one break.
  while (start < end) {
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', std::size_t(end - start)));
    const char* stop = lf ? lf : end;
    bool pairEnded = false;
    while (const char* cr =
               static_cast<const char*>(std::memchr(start, '\r', std::size_t(stop - start)))) {
      addLine(cr);
      start = cr + 1;
      if (start == lf) {
        pairEnded = true;
        break;
      }
    }
    if (!lf) {
      if (start < end) addLine(end);
      break;
    }
    if (!pairEnded) addLine(lf);
    start = lf + 1;
  }
}

std::size_t EndOfBreakFrom(std::string_view text, std::size_t from) {
  const std::size_t at = text.find_first_of("\r\n", from);
  if (at == std::string_view::npos) return text.size();
  const bool pair = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
  return at + (pair ? 2 : 1);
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
