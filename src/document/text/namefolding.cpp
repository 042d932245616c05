// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/namefolding.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "document/text/textbytes.h"

namespace rostrel {

namespace {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

QChar AsciiUpper(QChar c) {
  return c.unicode() < 0x80 ? QChar(AsciiUpper(char(c.unicode()))) : c;
}

// Whether two ASCII names, in bytes or in text, are one name.
template <typename Name>
bool SameAscii(const Name& a, const Name& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](auto x, auto y) { return AsciiUpper(x) == AsciiUpper(y); });
}

QString FoldedBytes(std::string_view bytes) {
  return WindowsFolded(TextFromBytes(bytes));
}

QString ComparablePath(const QString& path) {
  QString folded = WindowsFolded(path);
  folded.replace(u'\\', u'/');
  return folded;
}

}  // namespace

QString WindowsFolded(const QString& text) {
  // ASCII, as most names are, folds the same by the full mapping, which Qt does in one pass.
  if (IsAsciiText(text)) return text.toUpper();
  QString folded;
  folded.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // A surrogate pair folds as the one character it stands for; a lone surrogate stays.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    folded += QStringView(QChar::fromUcs4(QChar::toUpper(c)));
  }
  return folded;
}

std::string FoldedKey(const QString& name) {
  return WindowsFolded(name).toStdString();
}

void FoldedKeys::AppendKey(std::string& key, std::string_view bytes) {
  if (IsAsciiBytes(bytes)) {
    std::transform(bytes.begin(), bytes.end(), std::back_inserter(key),
                   [](char c) { return AsciiUpper(c); });
    return;
  }
  auto found = beyondAscii_.find(bytes);
  if (found == beyondAscii_.end())
    found = beyondAscii_.emplace(bytes, FoldedKey(TextFromBytes(bytes))).first;
  key += found->second;
}

bool SameFileName(const QString& a, const QString& b) {
  if (IsAsciiText(a) && IsAsciiText(b)) return SameAscii(a, b);
  return WindowsFolded(a) == WindowsFolded(b);
}

bool IsInsideFolder(const QString& path, const QString& folder) {
  return !folder.isEmpty() && ComparablePath(path).startsWith(ComparablePath(folder));
}

FoldedName::FoldedName(std::string_view bytes)
    : bytes_(bytes), ascii_(IsAsciiBytes(bytes)), folded_(FoldedBytes(bytes)) {}

bool FoldedName::SameAs(std::string_view otherBytes) const {
  if (ascii_ && IsAsciiBytes(otherBytes)) return SameAscii(std::string_view(bytes_), otherBytes);
  return FoldedBytes(otherBytes) == folded_;
}

FoldedSearch::FoldedSearch(const QString& text)
    : folded_(WindowsFolded(text)),
      asciiBytes_(folded_.toStdString()),
      ascii_(IsAsciiText(folded_)) {}

bool FoldedSearch::FoundIn(std::string_view nameBytes) const {
  const bool asciiName = IsAsciiBytes(nameBytes);
  // An ASCII name folds to ASCII, so it cannot hold a text that folds beyond ASCII.
  if (asciiName && !ascii_) return false;
  if (!asciiName) return FoldedBytes(nameBytes).contains(folded_);
  const auto found =
      std::search(nameBytes.begin(), nameBytes.end(), asciiBytes_.begin(), asciiBytes_.end(),
                  [](char inName, char wanted) { return AsciiUpper(inName) == wanted; });
  return found != nameBytes.end() || asciiBytes_.empty();
}

QString AsciiLower(const QString& text) {
  QString lower = text;
  for (QChar& c : lower)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  return lower;
}

std::string AsciiLowerBytes(std::string_view bytes) {
  std::string lower(bytes);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
  return lower;
}

std::uint64_t AsciiUpperWord(std::uint64_t bytes) {
  // A byte whose high bit is clear and that lies in 'a'..'z' loses 0x20.
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  const std::uint64_t low = bytes & ~kHigh;
  const std::uint64_t atLeastA = low + 0x1f1f1f1f1f1f1f1f;  // high bit set from 'a' on
  const std::uint64_t pastZ = low + 0x0505050505050505;     // high bit set past 'z'
  const std::uint64_t lower = atLeastA & ~pastZ & ~bytes & kHigh;
  return bytes - (lower >> 2);
}

bool HoldsLetterFoldingOntoAscii(std::string_view text) {
  // Looked for by their rare lead bytes.
  const char* const end = text.data() + text.size();
  for (const auto& [lead, trail] : {std::pair{'\xc4', '\xb1'}, std::pair{'\xc5', '\xbf'}}) {
    for (auto at = static_cast<const char*>(std::memchr(text.data(), lead, text.size())); at;
         at = static_cast<const char*>(std::memchr(at + 1, lead, std::size_t(end - at - 1))))
      if (at + 1 < end && at[1] == trail) return true;
  }
  return false;
}

}  // namespace rostrel
