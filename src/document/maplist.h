#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

#include "document/error.h"
#include "document/linevalues.h"
#include "document/quotedfilter.h"
#include "document/textbuffer.h"

class QFile;

namespace rostrel {

// One change to the lines of a map list: the lines removed at first, and those put there.
struct LineChange {
  std::size_t first = 0;
  std::vector<std::string> removed;
  std::vector<std::string> inserted;
};

// The map list file held as an ordered list of 8-bit lines without their breaks.
// The lines stand in blocks of consecutive lines. A block as loaded is a stretch of the file's
// text in one buffer: searched as one piece (by name only where it may hold the name), read
// line by line from where the last read stopped, and saved as it stands when its breaks are
// CR LF already. A block that has been
// edited holds its lines one by one, views into the buffer or into storage of inserted lines.
// So neither loading nor editing copies the file line by line, and an edit moves the lines of
// one block only. Move-only, since the views point into storage the object owns.
class MapList {
 public:
  // Bytes of loaded text per block: small enough to edit cheaply, large enough that
  // searching a block is one long search.
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  MapList() = default;
  MapList(MapList&&) noexcept = default;
  MapList& operator=(MapList&&) noexcept = default;
  MapList(const MapList&) = delete;
  MapList& operator=(const MapList&) = delete;

  // The largest file taken for a map list; no real one comes near.
  static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;

  // Splits bytes at CR, LF and CR LF; every other byte, NUL included, belongs to its line.
  // blockBytes sets the size of the loaded blocks, small only in tests that make edits cross
  // blocks.
  static MapList FromBytes(std::string_view bytes, std::size_t blockBytes = kBlockBytes);
  static MapList Load(const QString& path);
  // Writes every line followed by CR LF; the previous file stays whole if anything fails.
  void Save(const QString& path) const;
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

  // From StartRecording on, every Insert and Erase is kept until TakeRecording hands the
  // changes over, so that they can be taken back, in reverse order, and made again.
  void StartRecording();
  std::vector<LineChange> TakeRecording();
  void Revert(const LineChange& change);
  void Reapply(const LineChange& change);

  // The scans below see a line's text outside comments (<!-- ... -->) only: a commented-out
  // entry is no entry.
  // Index of the first line at or after start that contains marker; throws when none does.
  std::size_t FindMarkedLine(std::string_view marker, std::size_t start) const;
  // Index of the first line that contains marker and names name by the marker's naming
  // attribute; throws when none does.
  std::size_t FindEntryLine(std::string_view marker, std::string_view name) const;
  // Hands every line that contains marker to visit, with its index, in file order.
  void VisitMarkedLines(std::string_view marker,
                        const std::function<void(std::size_t, std::string_view)>& visit) const;
  // Hands to visit, in file order, every line of the blocks that may hold one of values
  // between quotes, ASCII letters of either case taken as one: a superset of the lines that
  // hold them, found without reading most of a large file.
  void VisitLinesThatMayHold(std::initializer_list<std::string_view> values,
                             const std::function<void(std::size_t, std::string_view)>& visit) const;
  // Hands the lines from first on to visit, in order, until it returns false.
  void VisitLines(std::size_t first,
                  const std::function<bool(std::size_t, std::string_view)>& visit) const;
  // Whether the line at index starts inside a comment, and whether the line after it does.
  bool InCommentAt(std::size_t index) const;
  bool InCommentAfterLine(std::size_t index) const;
  // The text of the line at index outside comments.
  std::string LiveLine(std::size_t index) const;

 private:
  struct Block {
    std::string_view text;  // the loaded stretch, breaks included; empty once edited
    std::size_t count = 0;
    bool savedAsLoaded = false;                  // every line of text ends in CR LF
    std::vector<std::string_view> lines;         // an edited block's lines
    mutable std::optional<QuotedFilter> quoted;  // a loaded block's quoted values, once searched
    bool startsInComment = false;
    bool endsInComment = false;
  };
  // Where the last line read from a loaded block stands, so that reading on is one step.
  struct Cursor {
    std::size_t block = std::size_t(-1);
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;  // where its break starts
  };

  // Bytes read from the file at a time: a piece that stays in the cache while it is cut.
  static constexpr std::size_t kReadBytes = 4 * kBlockBytes;

  static MapList Read(QFile& file);
  void WriteTo(const QString& path) const;
  void Cut(std::string_view text, std::size_t blockBytes);
  // Cuts text from start on into loaded blocks as far as their ends are known (all of it
  // atEnd) and returns where the next block starts.
  std::size_t CutBlocks(std::string_view text, std::size_t start, std::size_t blockBytes,
                        bool atEnd);
  void AppendLoadedBlock(std::string_view stretch);
  // Points the loaded blocks into the copy of their text at to.
  void MoveLoadedText(const char* from, const char* to);
  void Renumber();
  // Carries the comment state on from block from, after an edit there.
  void Restate(std::size_t from);
  bool EndsInComment(const Block& block) const;
  std::string_view BlockLine(std::size_t block, std::size_t line) const;
  std::size_t BlockOf(std::size_t index) const;
  std::string_view LoadedLine(std::size_t block, std::size_t line) const;
  Block& Editable(std::size_t block);
  // The first line of the block from local index start on that contains needle and whose
  // text outside comments passes test(line, text), or npos; a loaded block is searched for
  // needle as one text.
  template <typename Test>
  std::size_t FindInBlock(std::size_t block, std::size_t start, std::string_view needle,
                          Test test) const;
  // The first line from start on that passes test(index, text), searching the blocks that
  // skip leaves.
  template <typename Skip, typename Test>
  std::size_t FindFrom(std::size_t start, std::string_view needle, Skip skip, Test test) const;
  static bool MayHoldQuoted(const Block& block, std::string_view value);
  template <typename Write>
  void WriteLines(Write write) const;

  TextBuffer loaded_;
  std::string_view loadedText_;
  std::deque<std::string> inserted_;
  std::vector<Block> blocks_;
  std::vector<std::size_t> firsts_;  // each block's first index, then the number of lines
  mutable Cursor cursor_;
  std::optional<std::vector<LineChange>> recording_;
};

}  // namespace rostrel
