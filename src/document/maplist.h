// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/error.h"
#include "document/text/comments.h"
#include "document/text/linevalues.h"
#include "document/text/quotedfilter.h"
#include "document/text/textbuffer.h"

namespace rostrel {

// One change to the lines of a map list: the lines removed at first, and those put there.
struct LineChange {
  std::size_t first = 0;
  std::vector<std::string> removed;
  std::vector<std::string> inserted;
};

// Lines first to first + count replaced by lines.
struct LineEdit {
  std::size_t first = 0;
  std::size_t count = 0;
  std::vector<std::string> lines;
};

// The map list held as an ordered list of 8-bit lines without their breaks.
// The lines stand in chunks of consecutive lines. A chunk as loaded is a stretch of the file's
// text in one buffer: searched as one piece (by name only where it may hold the name), read
// line by line from where the last read stopped, and saved as it stands when its breaks are
// CR LF already. A chunk that has been
// edited holds its lines one by one, views into the buffer or into storage of inserted lines.
// So neither loading nor editing copies the file line by line, and an edit moves the lines of
// one chunk only. Move-only, since the views point into storage the object owns.
class MapList {
 public:
  // Bytes of loaded text per chunk: small enough to edit cheaply, large enough that
  // searching a chunk is one long search.
  static constexpr std::size_t kChunkBytes = 64 * 1024;

  MapList() = default;
  MapList(MapList&&) noexcept = default;
  MapList& operator=(MapList&&) noexcept = default;
  MapList(const MapList&) = delete;
  MapList& operator=(const MapList&) = delete;

  // Splits bytes at CR, LF and CR LF; every other byte, NUL included, belongs to its line.
  // chunkBytes sets the size of the loaded chunks, small only in tests that make edits cross
  // chunks.
  static MapList FromBytes(std::string_view bytes, std::size_t chunkBytes = kChunkBytes);
  // Every line followed by CR LF.
  std::string ToBytes() const;
  // Hands the bytes a save writes to visit, in order.
  void VisitSavedBytes(const std::function<void(std::string_view)>& visit) const;
  // The text as it was loaded, whatever has been edited since.
  std::string_view LoadedText() const { return loadedText_; }

  std::size_t Count() const { return firsts_.empty() ? 0 : firsts_.back(); }
  std::string_view Line(std::size_t index) const;
  std::vector<std::string> Lines(std::size_t first, std::size_t count) const;

  void Insert(std::size_t index, std::vector<std::string> lines);
  void Erase(std::size_t first, std::size_t count);

  // From StartChangeLog on, every Insert and Erase is kept until TakeChangeLog hands the
  // changes over, so that they can be taken back, in reverse order, and made again.
  void StartChangeLog();
  std::vector<LineChange> TakeChangeLog();
  void Revert(const LineChange& change);
  void Reapply(const LineChange& change);
  // Makes edits, given from the first line to the last, each standing at or after the end of
  // the one before, as if made from the last to the first (so an insertion at the place where
  // the next edit starts goes before that edit's lines), in one pass: the lines move and the
  // text state is carried on once, whatever the number of edits. Logged as that order of
  // changes.
  void Replace(std::vector<LineEdit> edits);
  // Takes back changes in reverse order, or makes them again in order, as Revert and Reapply
  // one by one would; a run of changes that each stand before the one made before them (as
  // Replace logs them) is done in one pass.
  void RevertAll(std::span<const LineChange> changes);
  void ReapplyAll(std::span<const LineChange> changes);

  // The scans below see a line's markup only (its text outside comments and CDATA sections):
  // a commented-out entry is no entry, and a CDATA section's text is no markup.
  // Index of the first line at or after start that contains marker; throws when none does.
  std::size_t FindMarkedLine(std::string_view marker, std::size_t start) const;
  // Index of the first line that contains marker and names name by the marker's naming
  // attribute; throws when none does.
  std::size_t FindEntryLine(std::string_view marker, std::string_view name) const;
  // Hands every line that contains marker to visit, with its index, in file order.
  void VisitMarkedLines(std::string_view marker,
                        const std::function<void(std::size_t, std::string_view)>& visit) const;
  // Hands to visit, in file order, every line of the chunks that may hold one of values
  // between quotes, ASCII letters of either case taken as one: a superset of the lines that
  // hold them, found without reading most of a large file.
  void VisitLinesThatMayHold(std::initializer_list<std::string_view> values,
                             const std::function<void(std::size_t, std::string_view)>& visit) const;
  // Hands the lines' markup from first on to visit, in order, until it returns false.
  void VisitLines(std::size_t first,
                  const std::function<bool(std::size_t, std::string_view)>& visit) const;
  // The same with the text of each line outside comments too, for what reads a field's text.
  void VisitLiveLines(std::size_t first,
                      const std::function<bool(std::size_t, const LiveViews&)>& visit) const;
  // Whether the line at index starts in markup, a comment or a CDATA section, and where the
  // line after it starts.
  TextState StateAt(std::size_t index) const;
  TextState StateAfterLine(std::size_t index) const;
  // The markup of the line at index, as long as the line when no comment shares it.
  std::string LiveLine(std::size_t index) const;

 private:
  friend class MapListReader;

  struct Chunk {
    std::string_view text;  // the loaded stretch, breaks included; empty once edited
    std::size_t count = 0;
    bool savedAsLoaded = false;                  // every line of text ends in CR LF
    std::vector<std::string_view> lines;         // an edited chunk's lines
    mutable std::optional<QuotedFilter> quoted;  // a loaded chunk's quoted values, once searched
    // Where a loaded chunk's text holds its first and its last "!", once looked for: text
    // without one opens no comment and no CDATA section.
    mutable std::optional<std::pair<std::size_t, std::size_t>> bangs;
    TextState startsIn = TextState::Markup;
    TextState endsIn = TextState::Markup;
  };
  // Where the last line read from a loaded chunk stands, so that reading on is one step.
  struct Cursor {
    std::size_t chunk = std::size_t(-1);
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;  // where its break starts
  };

  void Cut(std::string_view text, std::size_t chunkBytes);
  // Cuts text from start on into loaded chunks as far as their ends are known (all of it
  // atEnd) and returns where the next chunk starts.
  std::size_t CutChunks(std::string_view text, std::size_t start, std::size_t chunkBytes,
                        bool atEnd);
  void AppendLoadedChunk(std::string_view stretch);
  // Points the loaded chunks into the copy of their text at to.
  void MoveLoadedText(const char* from, const char* to);
  void Renumber();
  // Carries the text state on from chunk from, after an edit there, until a chunk starts as it
  // did; returns that chunk (or the count of chunks).
  std::size_t Restate(std::size_t from);
  // Carries the text state on through the chunks touched by edits.
  void RestateTouched(std::vector<std::size_t>& touched);
  // The lines first to first + count replaced by lines, the chunks renumbered but the text state
  // not carried on; the chunks it edits are added to touched, whose later chunks move down when
  // a chunk goes.
  void Splice(std::size_t first, std::size_t count, std::vector<std::string> lines,
              std::vector<std::size_t>& touched);
  TextState EndState(const Chunk& chunk) const;
  static const std::pair<std::size_t, std::size_t>& Bangs(const Chunk& chunk);
  std::string_view ChunkLine(std::size_t chunk, std::size_t line) const;
  std::size_t ChunkOf(std::size_t index) const;
  // The cursor of the chunk, a new one when neither cursor is there.
  Cursor& CursorFor(std::size_t chunk) const;
  std::string_view LoadedLine(std::size_t chunk, std::size_t line) const;
  // Hands the loaded chunk's lines from index from on to visit, as VisitLiveLines does; false
  // once visit returned false.
  bool VisitLoadedLines(std::size_t chunk, std::size_t from, TextState& state, LiveStorage& storage,
                        const std::function<bool(std::size_t, const LiveViews&)>& visit) const;
  Chunk& Editable(std::size_t chunk);
  // The first line of the chunk from local index start on that contains needle and whose
  // markup passes test(line, markup), or npos; a loaded chunk is searched for needle as one
  // text.
  template <typename Test>
  std::size_t FindInChunk(std::size_t chunk, std::size_t start, std::string_view needle,
                          Test test) const;
  // The first line from start on that passes test(index, text), searching the chunks that
  // skip leaves.
  template <typename Skip, typename Test>
  std::size_t FindFrom(std::size_t start, std::string_view needle, Skip skip, Test test) const;
  static bool MayHoldQuoted(const Chunk& chunk, std::string_view value);
  template <typename Write>
  void WriteLines(Write write) const;

  TextBuffer loaded_;
  std::string_view loadedText_;
  std::deque<std::string> inserted_;
  std::vector<Chunk> chunks_;
  std::vector<std::size_t> firsts_;  // each chunk's first index, then the number of lines
  // The cursors of the two chunks read last, the latest first: a walk that reads the map
  // index and an entry in turn reads on in both.
  mutable std::array<Cursor, 2> cursors_;
  std::optional<std::vector<LineChange>> changeLog_;
};

// Builds a map list from text read piece by piece into the buffer its lines point into,
// cutting each piece into chunks while it is still in the cache.
class MapListReader {
 public:
  explicit MapListReader(std::size_t expectedBytes);
  // Room for the next piece, at most bytes long; the buffer grows when it is full.
  std::span<char> Room(std::size_t bytes);
  // Takes in the bytes just put into Room.
  void Took(std::size_t bytes);
  std::size_t Size() const { return size_; }
  MapList Finish() &&;

 private:
  MapList list_;
  TextBuffer buffer_;
  std::size_t size_ = 0;
  std::size_t cut_ = 0;
};

}  // namespace rostrel
