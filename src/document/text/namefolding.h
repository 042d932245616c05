// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QString>

namespace rostrel {

// File names compare as the game's file system, Windows, compares them: each character is
// mapped to its simple uppercase, so é and É are one name while ß stays ß (no mapping to
// several characters). Map names are bytes of the map list and compare as TextFromBytes shows
// them: UTF-8, or else Latin-1. Two ASCII names, nearly all of them, are compared byte by byte
// without building any text; a name beyond ASCII may still fold onto an ASCII one (dotless i
// onto I, long s onto S), so it is folded in full.

// The text with each character mapped to its simple uppercase.
QString WindowsFolded(const QString& text);
// The name folded, in UTF-8, as a key: two names are one to Windows exactly when their keys
// are equal, and short names need no memory of their own.
std::string FoldedKey(const QString& name);
bool SameFileName(const QString& a, const QString& b);

// Keys of names given as bytes of the map list, for a check that looks up many: an ASCII name
// is folded byte by byte, without building any text, and any other name is folded in full the
// first time it is met only, however many maps name it.
class FoldedKeys {
 public:
  // Appends FoldedKey(TextFromBytes(bytes)) to key.
  void AppendKey(std::string& key, std::string_view bytes);

 private:
  // Looked up by the bytes' view, so that a name met again is no new string.
  struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const {
      return std::hash<std::string_view>()(bytes);
    }
  };
  std::unordered_map<std::string, std::string, BytesHash, std::equal_to<>> beyondAscii_;
};

// True when path lies inside folder (which ends in a separator); slash and backslash are one.
bool IsInsideFolder(const QString& path, const QString& folder);

// A map name, folded once, to compare with many others.
class FoldedName {
 public:
  explicit FoldedName(std::string_view bytes);
  bool SameAs(std::string_view otherBytes) const;

 private:
  std::string bytes_;
  bool ascii_;
  QString folded_;
};

// A text looked for in map names, with letter case folded as in file names.
class FoldedSearch {
 public:
  explicit FoldedSearch(const QString& text);
  bool FoundIn(std::string_view nameBytes) const;

 private:
  QString folded_;
  // The folded text's bytes when it is ASCII, to look for in ASCII names as they stand.
  std::string asciiBytes_;
  bool ascii_;
};

// Folding of ASCII letters alone, for spellings Rostrel makes itself (the install's paths on
// Windows, a chosen file's name) and for quick filters.
QString AsciiLower(const QString& text);
std::string AsciiLowerBytes(std::string_view bytes);
// Eight bytes at once with a..z made A..Z and every other byte kept.
std::uint64_t AsciiUpperWord(std::uint64_t bytes);
// Whether UTF-8 text holds a letter beyond ASCII that folds onto an ASCII letter (U+0131
// dotless i, U+017F long s), so that ASCII folding alone would miss a match.
bool HoldsLetterFoldingOntoAscii(std::string_view text);

}  // namespace rostrel
