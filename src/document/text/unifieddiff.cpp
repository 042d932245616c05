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

bool StartsLine(std::string_view text, std::size_t at) {
  return at == 0 || at == text.size() || text[at - 1] == '\n';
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

// Lines of each side that changed, between equal ones.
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

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after,
                        std::string_view beforeLabel, std::string_view afterLabel) {
  if (before == after) return {};
  // The common start, back to the start of its last line, and the common end, on to the start
  // of a line, are the same lines on both sides.
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t start = std::size_t(
      std::mismatch(before.begin(), before.begin() + std::ptrdiff_t(shorter), after.begin()).first -
      before.begin());
  while (start > 0 && before[start - 1] != '\n') --start;
  std::size_t common = 0;
  while (common < shorter - start &&
         before[before.size() - 1 - common] == after[after.size() - 1 - common])
    ++common;
  while (common > 0 &&
         !(StartsLine(before, before.size() - common) && StartsLine(after, after.size() - common)))
    --common;
  const std::size_t endBefore = before.size() - common;
  const std::size_t endAfter = after.size() - common;

  // The lines between, with up to kContext lines of the common start and end around them.
  std::size_t contextStart = start;
  for (std::size_t lines = 0; lines < kContext && contextStart > 0; ++lines) {
    --contextStart;
    while (contextStart > 0 && before[contextStart - 1] != '\n') --contextStart;
  }
  const std::size_t firstLine =
      std::size_t(std::count(before.begin(), before.begin() + std::ptrdiff_t(contextStart), '\n'));
  Lines head;
  AppendLines(before.substr(contextStart, start - contextStart), head);
  Lines tail;
  const std::string_view end = before.substr(endBefore);
  for (std::size_t at = 0; tail.size() < kContext && at < end.size();) {
    const std::size_t lf = end.find('\n', at);
    const std::size_t next = lf == std::string_view::npos ? end.size() : lf + 1;
    tail.push_back(end.substr(at, next - at));
    at = next;
  }
  Lines a = head;
  AppendLines(before.substr(start, endBefore - start), a);
  a.insert(a.end(), tail.begin(), tail.end());
  Lines b = head;
  AppendLines(after.substr(start, endAfter - start), b);
  b.insert(b.end(), tail.begin(), tail.end());

  LineMatcher matcher(a, b);
  matcher.Match(0, a.size(), 0, b.size());
  const std::vector<ChangeRun> runs = ChangeRuns(matcher.ChangedA(), matcher.ChangedB());

  std::string out;
  out += "--- ";
  out.append(beforeLabel);
  out += "\n+++ ";
  out.append(afterLabel);
  out += '\n';
  for (std::size_t first = 0; first < runs.size();) {
    // Runs whose equal lines between them would be context of both share a hunk.
    std::size_t last = first;
    while (last + 1 < runs.size() && runs[last + 1].a0 - runs[last].a1 <= 2 * kContext) ++last;
    const std::size_t lead = std::min(kContext, runs[first].a0);
    const std::size_t trail = std::min(kContext, a.size() - runs[last].a1);
    const std::size_t a0 = runs[first].a0 - lead;
    const std::size_t b0 = runs[first].b0 - lead;
    const std::size_t a1 = runs[last].a1 + trail;
    const std::size_t b1 = runs[last].b1 + trail;
    out += "@@ -";
    AppendRange(out, firstLine + a0, a1 - a0);
    out += " +";
    AppendRange(out, firstLine + b0, b1 - b0);
    out += " @@\n";
    std::size_t i = a0;
    for (std::size_t r = first; r <= last; ++r) {
      for (; i < runs[r].a0; ++i) AppendLine(out, ' ', a[i]);
      for (; i < runs[r].a1; ++i) AppendLine(out, '-', a[i]);
      for (std::size_t j = runs[r].b0; j < runs[r].b1; ++j) AppendLine(out, '+', b[j]);
    }
    for (; i < a1; ++i) AppendLine(out, ' ', a[i]);
    first = last + 1;
  }
  return out;
}

}  // namespace rostrel
