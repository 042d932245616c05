// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An operation on one map must leave every other map as it stood: its reference line, container
// block and record, compared by the lines' texts since indexes shift as entries come and go,
// and what reading its record gives. An operation that fails must leave the whole document as
// it was. Shared by the map edit fuzz target and the well-formedness test, so it uses only the
// core and the standard library, and tells what broke through a callback.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "document/entries/maprecord.h"
#include "document/gamedocument.h"
#include "document/mapformat.h"
#include "document/maplist.h"
#include "localisation/failuretexts.h"

namespace rostrel::test {

// Called once for each broken promise, with a sentence naming the map.
using ReportBroken = std::function<void(const std::string& what)>;

// Whether the operation's map has an entry before it (read, write, delete) or is being added.
enum class Target { Existing, New };

// Where a map's entry stands, as far as the core locates it. The core locates the container
// block and the record together or not at all, so a map whose blocks cannot be located keeps
// only its reference line and its failed read to compare: finding the part of its blocks
// that does stand would mean a second lookup beside the core's.
struct EntryLocation {
  std::optional<std::size_t> reference;
  std::optional<MapEntryLocation> blocks;
};

inline EntryLocation LocateEntry(const MapList& maps, std::string_view name) {
  EntryLocation entry;
  try {
    entry.reference = maps.FindEntryLine(format::kReference, name);
  } catch (const Error&) {
  }
  try {
    entry.blocks = LocateMapEntry(maps, name);
  } catch (const Error&) {
  }
  return entry;
}

// Inclusive line ranges.
using LineRanges = std::vector<std::pair<std::size_t, std::size_t>>;

inline LineRanges RangesOf(const EntryLocation& entry) {
  LineRanges ranges;
  if (entry.reference) ranges.emplace_back(*entry.reference, *entry.reference);
  if (entry.blocks) {
    ranges.emplace_back(entry.blocks->containerHeader, entry.blocks->containerFooter);
    ranges.emplace_back(entry.blocks->recordHeader, entry.blocks->recordFooter);
  }
  return ranges;
}

// Two maps share a piece when both name the same line as one of their pieces' start: two
// container blocks whose value lines name one record. Blocks end inside their own entry, so
// pieces of different maps that merely overlap are damage to be seen, not a shared piece.
inline bool SharePiece(const LineRanges& a, const LineRanges& b) {
  for (const auto& rangeA : a)
    for (const auto& rangeB : b)
      if (rangeA.first == rangeB.first) return true;
  return false;
}

// A record read, or the message of the failed read.
using Reading = std::variant<MapRecord, std::string>;

inline Reading ReadingOf(const GameDocument& document, std::string_view name) {
  try {
    return document.ReadRecord(name);
  } catch (const Error& error) {
    return FailureText(error).toStdString();
  }
}

inline std::vector<std::string> LinesBetween(const MapList& maps, std::size_t first,
                                             std::size_t last) {
  return maps.Lines(first, last - first + 1);
}

// The texts of a map's entry lines that could be located, and its reading.
struct EntryTexts {
  std::optional<std::string> reference;
  std::optional<std::vector<std::string>> container;
  std::optional<std::vector<std::string>> record;
  Reading reading;
};

inline EntryTexts TextsOf(const GameDocument& document, std::string_view name,
                          const EntryLocation& entry) {
  const MapList& maps = document.Maps();
  EntryTexts texts;
  if (entry.reference) texts.reference = std::string(maps.Line(*entry.reference));
  if (entry.blocks) {
    texts.container =
        LinesBetween(maps, entry.blocks->containerHeader, entry.blocks->containerFooter);
    texts.record = LinesBetween(maps, entry.blocks->recordHeader, entry.blocks->recordFooter);
  }
  texts.reading = ReadingOf(document, name);
  return texts;
}

// A piece located before must be located after with the same text; one not located before
// is not compared.
template <typename Text>
bool Kept(const std::optional<Text>& before, const std::optional<Text>& after) {
  return !before || before == after;
}

inline void CompareEntry(const std::string& name, const EntryTexts& before, const EntryTexts& after,
                         const ReportBroken& broken) {
  const std::string map = "the map \"" + name + "\"";
  if (!Kept(before.reference, after.reference)) broken("the reference line of " + map + " changed");
  if (!Kept(before.container, after.container))
    broken("the container block of " + map + " changed");
  if (!Kept(before.record, after.record)) broken("the record of " + map + " changed");
  // A map that could not be read has no record to keep: its lines run on past where a
  // record may end, so edits beyond them may change what a later read finds.
  const bool readable = std::holds_alternative<MapRecord>(before.reading);
  if (readable && before.reading != after.reading) broken(map + " reads otherwise");
}

// The entries of every map listed beside the target, taken before an operation on the target.
// A map the target shares lines with (a fuzzed file can give two names one record) is not
// independent of it and is left out; a map being added has no lines to share.
class OtherEntries {
 public:
  OtherEntries(const GameDocument& document, std::vector<std::string> listed,
               std::string_view target, Target kind) {
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    const LineRanges targetLines =
        kind == Target::New ? LineRanges() : RangesOf(LocateEntry(document.Maps(), target));
    for (std::string& name : listed) {
      if (kind == Target::Existing && name == target) continue;
      const EntryLocation entry = LocateEntry(document.Maps(), name);
      if (SharePiece(RangesOf(entry), targetLines)) continue;
      EntryTexts texts = TextsOf(document, name, entry);
      entries_.push_back({std::move(name), std::move(texts)});
    }
  }

  void Compare(const GameDocument& document, const ReportBroken& broken) const {
    for (const auto& [name, before] : entries_)
      CompareEntry(name, before, TextsOf(document, name, LocateEntry(document.Maps(), name)),
                   broken);
  }

 private:
  std::vector<std::pair<std::string, EntryTexts>> entries_;
};

// Runs operation, which reads, writes, adds or deletes the map target of a document that lists
// listed, and reports whatever it changed of the other maps. A failure (rostrel::Error) is
// passed on, reported first if the document does not stand byte for byte as before.
template <typename Operation>
void RunOnOneMap(GameDocument& document, const std::vector<std::string>& listed,
                 const std::string& target, Target kind, Operation&& operation,
                 const ReportBroken& broken) {
  const OtherEntries others(document, listed, target, kind);
  const std::string bytes = document.Maps().ToBytes();
  try {
    operation();
  } catch (const Error&) {
    if (document.Maps().ToBytes() != bytes)
      broken("a failed operation on the map \"" + target + "\" changed the document");
    throw;
  }
  others.Compare(document, broken);
}

}  // namespace rostrel::test
