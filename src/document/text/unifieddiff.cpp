// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/unifieddiff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rostrel {
namespace {

constexpr std::size_t kContext = 3;
// Stretches without a line that occurs once in each side are matched by the longest common
// subsequence up to this many pairs of lines; larger ones are shown as replaced whole, which
// is still a diff that patch applies.
constexpr std::size_t kMostPairsMatched = 1 << 20;

using Lines = std::vector<std::string_view>;

// The lines of text, each with its LF when it has one.
void AppendLines(std::string_view text, Lines& lines) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t lf = text.find('\n', begin);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(begin, end - begin));
    begin = end;
  }
}

// Which lines of each side are not matched with a line of the other: the lines that changed.
class LineMatcher {
 public:
  LineMatcher(const Lines& a, const Lines& b)
      : a_(a), b_(b), changedA_(a.size(), true), changedB_(b.size(), true) {}

  void Match(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
    while (a0 < a1 && b0 < b1 && a_[a0] == b_[b0]) Pair(a0++, b0++);
    while (a0 < a1 && b0 < b1 && a_[a1 - 1] == b_[b1 - 1]) Pair(--a1, --b1);
    if (a0 == a1 || b0 == b1) return;
    const std::vector<std::pair<std::size_t, std::size_t>> anchors = UniqueAnchors(a0, a1, b0, b1);
    if (anchors.empty()) return MatchCommonSubsequence(a0, a1, b0, b1);
    for (const auto& [a, b] : anchors) {
      Match(a0, a, b0, b);
      Pair(a, b);
      a0 = a + 1;
      b0 = b + 1;
    }
    Match(a0, a1, b0, b1);
  }

  const std::vector<bool>& ChangedA() const { return changedA_; }
  const std::vector<bool>& ChangedB() const { return changedB_; }

 private:
  void Pair(std::size_t a, std::size_t b) {
    changedA_[a] = false;
    changedB_[b] = false;
  }

  // The lines that occur once on each side, in the longest run that keeps both orders.
  std::vector<std::pair<std::size_t, std::size_t>> UniqueAnchors(std::size_t a0, std::size_t a1,
                                                                 std::size_t b0,
                                                                 std::size_t b1) const {
    struct Seen {
      std::uint32_t inA = 0;
      std::uint32_t inB = 0;
      std::size_t a = 0;
      std::size_t b = 0;
    };
    std::unordered_map<std::string_view, Seen> seen;
    seen.reserve(a1 - a0);
    for (std::size_t a = a0; a < a1; ++a) {
      Seen& line = seen[a_[a]];
      ++line.inA;
      line.a = a;
    }
    for (std::size_t b = b0; b < b1; ++b) {
      const auto found = seen.find(b_[b]);
      if (found == seen.end()) continue;
      ++found->second.inB;
      found->second.b = b;
    }
    std::vector<std::pair<std::size_t, std::size_t>> unique;
    for (std::size_t a = a0; a < a1; ++a) {
      const Seen& line = seen.find(a_[a])->second;
      if (line.inA == 1 && line.inB == 1) unique.emplace_back(a, line.b);
    }
    return LongestIncreasingRun(unique);
  }

  // Of pairs in the order of their first, the longest run whose seconds increase too.
  static std::vector<std::pair<std::size_t, std::size_t>> LongestIncreasingRun(
      const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    std::vector<std::size_t> tails;  // index into pairs of the smallest tail of each length
    std::vector<std::size_t> before(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto place =
          std::lower_bound(tails.begin(), tails.end(), pairs[i].second,
                           [&](std::size_t tail, std::size_t b) { return pairs[tail].second < b; });
      before[i] = place == tails.begin() ? std::size_t(-1) : *(place - 1);
      if (place == tails.end())
        tails.push_back(i);
      else
        *place = i;
    }
    std::vector<std::pair<std::size_t, std::size_t>> run;
    for (std::size_t i = tails.empty() ? std::size_t(-1) : tails.back(); i != std::size_t(-1);
         i = before[i])
      run.push_back(pairs[i]);
    std::reverse(run.begin(), run.end());
    return run;
  }

  void MatchCommonSubsequence(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
    const std::size_t n = a1 - a0;
    const std::size_t m = b1 - b0;
    if (n * m > kMostPairsMatched) return;
    // lengths[i][j]: the longest common subsequence of the lines from a0 + i and b0 + j on.
    std::vector<std::uint32_t> lengths((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
      return lengths[i * (m + 1) + j];
    };
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        at(i, j) =
            a_[a0 + i] == b_[b0 + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
      if (a_[a0 + i] == b_[b0 + j]) {
        Pair(a0 + i++, b0 + j++);
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  }

  const Lines& a_;
  const Lines& b_;
  std::vector<bool> changedA_;
  std::vector<bool> changedB_;
};

// Lines of each side that changed, between equal ones, by their index among the lines the
// matcher was given.
struct ChangeRun {
  std::size_t a0, a1, b0, b1;
};

std::vector<ChangeRun> ChangeRuns(const std::vector<bool>& changedA,
                                  const std::vector<bool>& changedB) {
  std::vector<ChangeRun> runs;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < changedA.size() || j < changedB.size()) {
    if (i < changedA.size() && j < changedB.size() && !changedA[i] && !changedB[j]) {
      ++i;
      ++j;
      continue;
    }
    ChangeRun run{i, i, j, j};
    while (run.a1 < changedA.size() && changedA[run.a1]) ++run.a1;
    while (run.b1 < changedB.size() && changedB[run.b1]) ++run.b1;
    runs.push_back(run);
    i = run.a1;
    j = run.b1;
  }
  return runs;
}

// Changed lines of the whole texts: the lines [aLine, aLine + aCount) of before, at the bytes
// [aBegin, aEnd), are replaced by those of after.
struct Change {
  std::size_t aLine, aCount, aBegin, aEnd;
  std::size_t bLine, bCount, bBegin, bEnd;
};

std::size_t CountLines(std::string_view text) {
  return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

std::size_t LineEnd(std::string_view text, std::size_t at) {
  const std::size_t lf = text.find('\n', at);
  return lf == std::string_view::npos ? text.size() : lf + 1;
}

// Up to count lines of text from at on, and whether they reach its end.
struct LinesAhead {
  Lines lines;
  bool toEnd = false;
};
LinesAhead ReadAhead(std::string_view text, std::size_t at, std::size_t count) {
  LinesAhead ahead;
  while (ahead.lines.size() < count && at < text.size()) {
    const std::size_t end = LineEnd(text, at);
    ahead.lines.push_back(text.substr(at, end - at));
    at = end;
  }
  ahead.toEnd = at == text.size();
  return ahead;
}

std::size_t Bytes(const Lines& lines, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) bytes += lines[i].size();
  return bytes;
}

// A change is taken to end where kSyncLines lines agree again on both sides (or both texts
// end), looked for first the fewest lines away; a change whose end lies further than
// kLookAhead lines is left to the line matcher.
constexpr std::size_t kSyncLines = 3;
constexpr std::size_t kLookAhead = 4096;

class ChangeFinder {
 public:
  ChangeFinder(std::string_view before, std::string_view after) : a_(before), b_(after) {}

  std::vector<Change> Find() {
    while (true) {
      SkipEqualLines();
      if (pa_ == a_.size() && pb_ == b_.size()) break;
      if (!TakeNearChange()) {
        MatchRest();
        break;
      }
    }
    return changes_;
  }

 private:
  // Over the equal bytes from here, back to the start of the line where they differ.
  void SkipEqualLines() {
    const std::string_view restA = a_.substr(pa_);
    const std::string_view restB = b_.substr(pb_);
    const std::size_t most = std::min(restA.size(), restB.size());
    std::size_t equal = std::size_t(
        std::mismatch(restA.begin(), restA.begin() + std::ptrdiff_t(most), restB.begin()).first -
        restA.begin());
    if (equal < restA.size() || equal < restB.size())
      while (equal > 0 && restA[equal - 1] != '\n') --equal;
    const std::size_t lines = CountLines(restA.substr(0, equal));
    pa_ += equal;
    pb_ += equal;
    lineA_ += lines;
    lineB_ += lines;
  }

  bool Synced(const LinesAhead& a, const LinesAhead& b, std::size_t p, std::size_t k) const {
    for (std::size_t r = 0; r < kSyncLines; ++r) {
      const bool endA = p + r == a.lines.size();
      const bool endB = k + r == b.lines.size();
      if (endA || endB) return endA && endB && a.toEnd && b.toEnd;
      if (a.lines[p + r] != b.lines[k + r]) return false;
    }
    return true;
  }

  bool TakeNearChange() {
    const LinesAhead a = ReadAhead(a_, pa_, kLookAhead + kSyncLines);
    const LinesAhead b = ReadAhead(b_, pb_, kLookAhead + kSyncLines);
    for (std::size_t d = 1; d <= 2 * kLookAhead; ++d) {
      for (std::size_t p = d > kLookAhead ? d - kLookAhead : 0; p <= std::min(d, kLookAhead); ++p) {
        const std::size_t k = d - p;
        if (p > a.lines.size() || k > b.lines.size() || !Synced(a, b, p, k)) continue;
        const std::size_t bytesA = Bytes(a.lines, p);
        const std::size_t bytesB = Bytes(b.lines, k);
        changes_.push_back({lineA_, p, pa_, pa_ + bytesA, lineB_, k, pb_, pb_ + bytesB});
        pa_ += bytesA;
        pb_ += bytesB;
        lineA_ += p;
        lineB_ += k;
        return true;
      }
    }
    return false;
  }

  // The rest of both texts, matched line by line.
  void MatchRest() {
    Lines a;
    Lines b;
    AppendLines(a_.substr(pa_), a);
    AppendLines(b_.substr(pb_), b);
    LineMatcher matcher(a, b);
    matcher.Match(0, a.size(), 0, b.size());
    const auto offset = [](std::string_view text, const Lines& lines, std::size_t i) {
      return i < lines.size() ? std::size_t(lines[i].data() - text.data()) : text.size();
    };
    for (const ChangeRun& run : ChangeRuns(matcher.ChangedA(), matcher.ChangedB()))
      changes_.push_back({lineA_ + run.a0, run.a1 - run.a0, offset(a_, a, run.a0),
                          offset(a_, a, run.a1), lineB_ + run.b0, run.b1 - run.b0,
                          offset(b_, b, run.b0), offset(b_, b, run.b1)});
  }

  std::string_view a_;
  std::string_view b_;
  std::size_t pa_ = 0;
  std::size_t pb_ = 0;
  std::size_t lineA_ = 0;
  std::size_t lineB_ = 0;
  std::vector<Change> changes_;
};

// A hunk's range as diff writes it: "start,count", the count left out when it is 1, and an
// empty range named by the line before it.
void AppendRange(std::string& out, std::size_t start, std::size_t count) {
  out += std::to_string(count == 0 ? start : start + 1);
  if (count != 1) {
    out += ',';
    out += std::to_string(count);
  }
}

void AppendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out.append(line);
  if (!line.ends_with('\n')) out += "\n\\ No newline at end of file\n";
}

// The lines of text between two places that start lines.
void AppendLinesMarked(std::string& out, char mark, std::string_view text, std::size_t begin,
                       std::size_t end) {
  while (begin < end) {
    const std::size_t next = LineEnd(text, begin);
    AppendLine(out, mark, text.substr(begin, next - begin));
    begin = next;
  }
}

// Where the count lines before the line that starts at at begin, as far as there are any.
std::size_t StartOfLinesBefore(std::string_view text, std::size_t at, std::size_t count) {
  for (std::size_t i = 0; i < count && at > 0; ++i) {
    --at;
    while (at > 0 && text[at - 1] != '\n') --at;
  }
  return at;
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after,
                        std::string_view beforeLabel, std::string_view afterLabel) {
  if (before == after) return {};
  const std::vector<Change> changes = ChangeFinder(before, after).Find();
  std::string out;
  out += "--- ";
  out.append(beforeLabel);
  out += "\n+++ ";
  out.append(afterLabel);
  out += '\n';
  for (std::size_t first = 0; first < changes.size();) {
    // Changes whose equal lines between them would be context of both share a hunk.
    std::size_t last = first;
    while (last + 1 < changes.size() &&
           changes[last + 1].aLine - (changes[last].aLine + changes[last].aCount) <= 2 * kContext)
      ++last;
    const Change& opening = changes[first];
    const Change& closing = changes[last];
    const std::size_t contextStart = StartOfLinesBefore(before, opening.aBegin, kContext);
    const std::size_t lead = CountLines(before.substr(contextStart, opening.aBegin - contextStart));
    std::size_t contextEnd = closing.aEnd;
    std::size_t trail = 0;
    for (; trail < kContext && contextEnd < before.size(); ++trail)
      contextEnd = LineEnd(before, contextEnd);
    out += "@@ -";
    const std::size_t firstA = opening.aLine - lead;
    const std::size_t firstB = opening.bLine - lead;
    AppendRange(out, firstA, closing.aLine + closing.aCount + trail - firstA);
    out += " +";
    AppendRange(out, firstB, closing.bLine + closing.bCount + trail - firstB);
    out += " @@\n";
    std::size_t at = contextStart;
    for (std::size_t c = first; c <= last; ++c) {
      AppendLinesMarked(out, ' ', before, at, changes[c].aBegin);
      AppendLinesMarked(out, '-', before, changes[c].aBegin, changes[c].aEnd);
      AppendLinesMarked(out, '+', after, changes[c].bBegin, changes[c].bEnd);
      at = changes[c].aEnd;
    }
    AppendLinesMarked(out, ' ', before, at, contextEnd);
    first = last + 1;
  }
  return out;
}

}  // namespace rostrel
