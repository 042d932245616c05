// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/maplist.h"

#include <algorithm>
#include <cstring>

#include "document/text/comments.h"
#include "document/text/linebreaks.h"
#include "document/text/textbytes.h"

namespace rostrel {

// Copies bytes into a buffer the list owns, so that the chunks' views stay valid after the
// caller's bytes go; all of it is cut at once, as its end is known.
MapList MapList::FromBytes(std::string_view bytes, std::size_t chunkBytes) {
  MapList list;
  list.loaded_ = TextBuffer(bytes.size());
  std::memcpy(list.loaded_.Data(), bytes.data(), bytes.size());
  list.Cut({list.loaded_.Data(), bytes.size()}, chunkBytes);
  return list;
}

// The one spare byte keeps the capacity above zero, so that doubling in Room can grow it. It also
// leaves room for one more read after exactly expectedBytes arrive (say 100 of a capacity of 101),
// without the buffer doubling.
MapListReader::MapListReader(std::size_t expectedBytes) : buffer_(expectedBytes + 1) {}

// Grows only when the buffer is full, doubling it (say 8 bytes to 16). The chunks already cut are
// views into the old buffer, so they are repointed at the copy before the assignment frees it.
std::span<char> MapListReader::Room(std::size_t bytes) {
  if (size_ == buffer_.Capacity()) {
    TextBuffer bigger(buffer_.Capacity() * 2);
    std::memcpy(bigger.Data(), buffer_.Data(), size_);
    list_.MoveLoadedText(buffer_.Data(), bigger.Data());
    buffer_ = std::move(bigger);
  }
  // May be shorter than bytes asked for: never more than the free rest of the capacity.
  return {buffer_.Data() + size_, std::min(bytes, buffer_.Capacity() - size_)};
}

// Only chunks whose end is already known are cut; cut_ keeps where the uncut rest starts, so the
// next piece carries on from there.
void MapListReader::Took(std::size_t bytes) {
  size_ += bytes;
  cut_ = list_.CutChunks({buffer_.Data(), size_}, cut_, MapList::kChunkBytes, false);
}

// The rest is cut with atEnd set, and firsts_ is built once here, since Took never renumbers.
MapList MapListReader::Finish() && {
  list_.CutChunks({buffer_.Data(), size_}, cut_, MapList::kChunkBytes, true);
  list_.loaded_ = std::move(buffer_);
  list_.loadedText_ = {list_.loaded_.Data(), size_};
  list_.Renumber();
  return std::move(list_);
}

// Drops any chunks held before and cuts text from its start.
void MapList::Cut(std::string_view text, std::size_t chunkBytes) {
  loadedText_ = text;
  chunks_.clear();
  CutChunks(text, 0, chunkBytes, true);
  Renumber();
}

std::size_t MapList::CutChunks(std::string_view text, std::size_t start, std::size_t chunkBytes,
                               bool atEnd) {
  // Chunks end after a break, so that a CR LF pair never falls apart; before the end of the
  // text a chunk waits for the byte after its break, which may be the LF of a CR.
  while (start < text.size()) {
    // Each chunk takes at least chunkBytes (at least 1, so a zero size still makes progress) and
    // is then carried on to the end of a break.
    const std::size_t end =
        EndOfBreakFrom(text, std::min(text.size(), start + std::max<std::size_t>(chunkBytes, 1)));
    // Before the end of the input, a chunk that would reach the last byte read is not cut yet:
    // more bytes may lengthen its last line or complete its CR LF. start is returned so that the
    // next call cuts it again.
    if (!atEnd && end >= text.size()) break;
    AppendLoadedChunk(text.substr(start, end - start));
    start = end;
  }
  return start;
}

// stretch must not be empty, since its last byte is read.
void MapList::AppendLoadedChunk(std::string_view stretch) {
  // The first chunk starts in markup; each later one starts in the state the one before it ends
  // in.
  const TextState startsIn = chunks_.empty() ? TextState::Markup : chunks_.back().endsIn;
  const BreakCount breaks = CountBreaks(stretch);
  const bool endsInBreak = IsBreak(stretch.back());
  Chunk& chunk = chunks_.emplace_back();
  chunk.text = stretch;
  // A final line without a break still counts: "a\r\nb" holds 1 break and 2 lines, "a\r\nb\r\n" 2
  // breaks and 2 lines.
  chunk.count = breaks.Breaks() + (endsInBreak ? 0 : 1);
  // Only when the CR LF, LF and CR counts agree and the stretch ends in a break is the text as it
  // stands the same bytes WriteLines would write line by line with CR LF.
  chunk.savedAsLoaded = breaks.crlf == breaks.lf && breaks.crlf == breaks.cr && endsInBreak;
  chunk.startsIn = startsIn;
  chunk.endsIn = StateAfter(stretch, startsIn);
}

void MapList::MoveLoadedText(const char* from, const char* to) {
  // Each view keeps its offset from the buffer's start: text at from + 100 moves to to + 100.
  for (Chunk& chunk : chunks_) chunk.text = {to + (chunk.text.data() - from), chunk.text.size()};
}

void MapList::Renumber() {
  // Chunk counts 3 and 5 give 0, 3, 8; Count() is then 8. The whole table is rebuilt on each call.
  firsts_.assign(1, 0);
  for (const Chunk& chunk : chunks_) firsts_.push_back(firsts_.back() + chunk.count);
}

TextState MapList::EndState(const Chunk& chunk) const {
  if (!chunk.text.empty()) return StateAfter(chunk.text, chunk.startsIn);
  TextState state = chunk.startsIn;
  // An edited chunk has no text, so its state is carried on line by line.
  for (std::string_view line : chunk.lines) state = StateAfter(line, state);
  return state;
}

std::size_t MapList::Restate(std::size_t from) {
  // Chunk from starts where the chunk before it ends, or in markup when it is the first.
  TextState state = from == 0 ? TextState::Markup : chunks_[from - 1].endsIn;
  for (std::size_t b = from; b < chunks_.size(); ++b) {
    Chunk& chunk = chunks_[b];
    // Past the edited chunk, the state holds on once a chunk starts as it did.
    if (b > from && chunk.startsIn == state) return b;
    chunk.startsIn = state;
    chunk.endsIn = state = EndState(chunk);
  }
  return chunks_.size();
}

std::size_t MapList::ChunkOf(std::size_t index) const {
  // firsts_ rises strictly, as no chunk is empty; the last entry is the end.
  return std::size_t(std::upper_bound(firsts_.begin(), firsts_.end() - 1, index) -
                     firsts_.begin()) -
         1;
}

MapList::Cursor& MapList::CursorFor(std::size_t chunk) const {
  // The two cursors are kept latest first: a hit in the second slot is swapped to the front. On a
  // miss, the second slot is reset and swapped to the front, so the older cursor is the one
  // dropped. The caller sees the reset by its chunk not matching.
  if (cursors_[0].chunk != chunk) {
    if (cursors_[1].chunk != chunk) cursors_[1] = {};
    std::swap(cursors_[0], cursors_[1]);
  }
  return cursors_[0];
}

std::string_view MapList::LoadedLine(std::size_t chunk, std::size_t line) const {
  const std::string_view text = chunks_[chunk].text;
  // From the cursor on, back from it when that is shorter, else from the chunk's start.
  Cursor& cursor = CursorFor(chunk);
  const bool back = cursor.chunk == chunk && cursor.line > line;
  if (cursor.chunk != chunk || (back && cursor.line - line > line))
    cursor = {chunk, 0, 0, FindBreak(text, 0)};
  for (; cursor.line > line; --cursor.line) {
    // Stepping back over a CR LF pair takes two bytes, so a pair is counted as one break.
    const bool pair = cursor.begin >= 2 && text.substr(cursor.begin - 2, 2) == "\r\n";
    cursor.end = cursor.begin - (pair ? 2 : 1);
    cursor.begin = LineStartBefore(text, cursor.end);
  }
  for (; cursor.line < line; ++cursor.line) {
    cursor.begin = AfterBreak(text, cursor.end);
    cursor.end = FindBreak(text, cursor.begin);
  }
  return text.substr(cursor.begin, cursor.end - cursor.begin);
}

MapList::Chunk& MapList::Editable(std::size_t index) {
  Chunk& chunk = chunks_[index];
  // On the first edit, the loaded text is split into views of the same buffer, with no copy. The
  // empty text then marks the chunk as edited. The quoted filter and bang positions described the
  // loaded text, so they are dropped.
  if (!chunk.text.empty()) {
    chunk.lines.reserve(chunk.count);
    SplitLines(chunk.text, chunk.lines);
    chunk.text = {};
    chunk.quoted.reset();
    chunk.bangs.reset();
    chunk.savedAsLoaded = false;
  }
  // Both cursors are reset, not only this chunk's: a splice may erase chunks and shift the chunk
  // indexes that the cursors hold.
  cursors_ = {};
  return chunk;
}

std::string_view MapList::ChunkLine(std::size_t chunk, std::size_t line) const {
  return chunks_[chunk].text.empty() ? chunks_[chunk].lines[line] : LoadedLine(chunk, line);
}

std::string_view MapList::Line(std::size_t index) const {
  const std::size_t chunk = ChunkOf(index);
  return ChunkLine(chunk, index - firsts_[chunk]);
}

template <typename Write>
void MapList::WriteLines(Write write) const {
  for (const Chunk& chunk : chunks_) {
    // Its text already ends every line in CR LF, so it is written in one piece.
    if (chunk.savedAsLoaded) {
      write(chunk.text);
      continue;
    }
    std::vector<std::string_view> loaded;
    // A loaded chunk with other breaks is split into a temporary list, so that each line, its last
    // one included, gets CR LF.
    if (!chunk.text.empty()) SplitLines(chunk.text, loaded);
    for (std::string_view line : chunk.text.empty() ? chunk.lines : loaded) {
      write(line);
      write("\r\n");
    }
  }
}

void MapList::VisitSavedBytes(const std::function<void(std::string_view)>& visit) const {
  WriteLines(visit);
}

std::string MapList::ToBytes() const {
  std::string out;
  WriteLines([&](std::string_view bytes) { out.append(bytes); });
  return out;
}

std::vector<std::string> MapList::Lines(std::size_t first, std::size_t count) const {
  std::vector<std::string> lines;
  lines.reserve(count);
  // first + count must not pass Count(); this is not checked here. Reading lines in order steps
  // each loaded cursor on by one line.
  for (std::size_t i = first; i < first + count; ++i) lines.emplace_back(Line(i));
  return lines;
}

void MapList::Insert(std::size_t index, std::vector<std::string> lines) {
  if (lines.empty()) return;
  // Nothing is logged for an empty insertion. The lines are copied into the log before they are
  // moved into the list.
  if (changeLog_) changeLog_->push_back({index, {}, lines});
  std::vector<std::size_t> touched;
  Splice(index, 0, std::move(lines), touched);
  RestateTouched(touched);
}

void MapList::Erase(std::size_t first, std::size_t count) {
  // The check is written so that first + count cannot overflow. The error gives the range as
  // 1-based lines.
  if (first > Count() || count > Count() - first)
    throw Error(Failure::LinesOutOfRange,
                {NumberValue(first + 1), NumberValue(first + count), NumberValue(Count())});
  // A bad first still throws when count is zero.
  if (count == 0) return;
  // The removed lines are copied into the log before they go.
  if (changeLog_) changeLog_->push_back({first, Lines(first, count), {}});
  std::vector<std::size_t> touched;
  Splice(first, count, {}, touched);
  RestateTouched(touched);
}

void MapList::Splice(std::size_t first, std::size_t count, std::vector<std::string> lines,
                     std::vector<std::size_t>& touched) {
  // Each pass removes what is left of the range in one chunk. The lines after the range then move
  // up to first, so first stays the same from pass to pass.
  while (count > 0) {
    const std::size_t at = ChunkOf(first);
    Chunk& chunk = Editable(at);
    const std::size_t from = first - firsts_[at];
    const std::size_t taken = std::min(count, chunk.count - from);
    const auto begin = chunk.lines.begin() + std::ptrdiff_t(from);
    chunk.lines.erase(begin, begin + std::ptrdiff_t(taken));
    chunk.count = chunk.lines.size();
    if (chunk.count == 0) {
      // An emptied chunk goes; touched indexes past it move down one to keep naming the same
      // chunks.
      chunks_.erase(chunks_.begin() + std::ptrdiff_t(at));
      for (std::size_t& later : touched)
        if (later > at) --later;
    }
    count -= taken;
    // Renumbered on each pass, so that ChunkOf in the next pass sees the chunks as they now stand.
    Renumber();
    // Even when the chunk went, at now names the chunk after it, whose start state may have
    // changed.
    touched.push_back(at);
  }
  if (lines.empty()) return;
  std::vector<std::string_view> views;
  views.reserve(lines.size());
  // A deque keeps its elements in place when more are added, so the views of earlier inserted
  // lines stay valid.
  for (std::string& line : lines) views.emplace_back(inserted_.emplace_back(std::move(line)));
  // With no chunk left, an empty edited chunk is made for the lines to go into.
  if (chunks_.empty()) {
    chunks_.emplace_back();
    Renumber();
  }
  // A line inserted at the end joins the last chunk.
  const std::size_t at = first == Count() ? chunks_.size() - 1 : ChunkOf(first);
  Chunk& chunk = Editable(at);
  // At a boundary between chunks, lines go at the start of the later chunk.
  chunk.lines.insert(chunk.lines.begin() + std::ptrdiff_t(first - firsts_[at]), views.begin(),
                     views.end());
  chunk.count = chunk.lines.size();
  Renumber();
  touched.push_back(at);
}

void MapList::RestateTouched(std::vector<std::size_t>& touched) {
  // Sorted, so that the state is carried on in file order and each chunk is passed over at most
  // once.
  std::sort(touched.begin(), touched.end());
  // Each chunk's state is carried on in file order, from a chunk whose start is known right.
  std::size_t settled = 0;
  for (const std::size_t chunk : touched)
    if (chunk >= settled && chunk < chunks_.size()) settled = Restate(chunk);
}

void MapList::Replace(std::vector<LineEdit> edits) {
  // All edits are checked before any is made, so a bad one throws with the list untouched. Each
  // must end by the next one's first line, and the last one by Count().
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const LineEdit& edit = edits[i];
    const std::size_t end = i + 1 < edits.size() ? edits[i + 1].first : Count();
    if (edit.first > end || edit.count > end - edit.first)
      throw Error(Failure::LinesOutOfRange,
                  {NumberValue(edit.first + 1), NumberValue(edit.first + edit.count),
                   NumberValue(Count())});
  }
  std::vector<std::size_t> touched;
  // Edits are made from the last to the first, so that the indexes of those still to come do not
  // move.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    // An edit that removes and inserts nothing is neither made nor logged.
    if (edit->count == 0 && edit->lines.empty()) continue;
    if (changeLog_)
      changeLog_->push_back({edit->first, Lines(edit->first, edit->count), edit->lines});
    Splice(edit->first, edit->count, std::move(edit->lines), touched);
  }
  RestateTouched(touched);
}

namespace {

// Whether later, made after earlier, stands wholly before it, so that the two can be made or
// taken back in one pass.
bool StandsBefore(const LineChange& later, const LineChange& earlier) {
  // later.removed.size() counts the lines later took out at later.first: a change at 2 that
  // removed 2 lines stands before one at 10.
  return later.first + later.removed.size() <= earlier.first;
}

}  // namespace

void MapList::RevertAll(std::span<const LineChange> changes) {
  // Runs are taken from the end backwards, as reverting undoes the latest changes first.
  for (std::size_t end = changes.size(); end > 0;) {
    std::size_t begin = end - 1;
    while (begin > 0 && StandsBefore(changes[begin], changes[begin - 1])) --begin;
    // The run stands from its last change to its first; each change's lines now stand moved
    // by what the changes before it in the file put in and took out.
    std::vector<LineEdit> edits;
    edits.reserve(end - begin);
    std::size_t moved = 0;
    for (std::size_t i = end; i-- > begin;) {
      const LineChange& change = changes[i];
      edits.push_back({change.first + moved, change.inserted.size(), change.removed});
      // moved is unsigned and may wrap when lines were taken out; adding it still gives the right
      // index. Example: a change at 2 that removed 2 lines and inserted none, logged after one at
      // 10 that removed 1 line and inserted 3, gives edits {2, 0, the 2 lines} and {8, 3, the 1
      // line}.
      moved += change.inserted.size() - change.removed.size();
    }
    Replace(std::move(edits));
    end = begin;
  }
}

void MapList::ReapplyAll(std::span<const LineChange> changes) {
  for (std::size_t begin = 0; begin < changes.size();) {
    std::size_t end = begin + 1;
    while (end < changes.size() && StandsBefore(changes[end], changes[end - 1])) ++end;
    std::vector<LineEdit> edits;
    edits.reserve(end - begin);
    // The edits are listed from the change nearest the file's start. Replace makes them from the
    // last to the first, which is the order they were logged in, so each change's first holds as
    // logged.
    for (std::size_t i = end; i-- > begin;) {
      const LineChange& change = changes[i];
      edits.push_back({change.first, change.removed.size(), change.inserted});
    }
    Replace(std::move(edits));
    begin = end;
  }
}

void MapList::StartChangeLog() {
  // Starts an empty log, dropping any changes not yet taken.
  changeLog_.emplace();
}

std::vector<LineChange> MapList::TakeChangeLog() {
  // With no log started, an empty list is returned; logging stops either way.
  std::vector<LineChange> changes = std::move(changeLog_).value_or(std::vector<LineChange>{});
  changeLog_.reset();
  return changes;
}

void MapList::Revert(const LineChange& change) {
  // Takes out the lines the change put in, then puts back those it took out; while a log is kept,
  // both steps are logged too.
  Erase(change.first, change.inserted.size());
  Insert(change.first, change.removed);
}

void MapList::Reapply(const LineChange& change) {
  Erase(change.first, change.removed.size());
  Insert(change.first, change.inserted);
}

template <typename Test>
std::size_t MapList::FindInChunk(std::size_t index, std::size_t start, std::string_view needle,
                                 Test test) const {
  const Chunk& chunk = chunks_[index];
  LiveStorage storage;
  TextState state = chunk.startsIn;
  // An edited chunk, or a search with no needle, goes line by line. Only lines not handed to
  // LiveText are passed through StateAfter here.
  if (chunk.text.empty() || needle.empty()) {
    for (std::size_t i = 0; i < chunk.count; ++i) {
      const std::string_view line = ChunkLine(index, i);
      if (i >= start && Contains(line, needle)) {
        if (test(i, LiveText(line, state, storage).markup)) return i;
      } else {
        state = StateAfter(line, state);
      }
    }
    return std::string_view::npos;
  }
  const std::string_view text = chunk.text;
  // Counting lines as the finds go: line is the index of the line that starts at lineStart,
  // and state the state at known.
  std::size_t line = start;
  // Searching starts at the start of line start; its offset is found through the chunk's cursor.
  std::size_t lineStart =
      start == 0 ? 0 : std::size_t(LoadedLine(index, start).data() - text.data());
  std::size_t known = 0;
  for (std::size_t from = lineStart, at;
       (at = FindText(text, needle, from)) != std::string_view::npos;) {
    // A find that starts on a break is in no line.
    if (IsBreak(text[at])) {
      from = at + 1;
      continue;
    }
    const std::size_t begin = LineStartBefore(text, at);
    // The line number is carried on by counting the breaks since the last line found, not from the
    // chunk's start.
    line += CountBreaks(text.substr(lineStart, begin - lineStart)).Breaks();
    lineStart = begin;
    state = StateAfter(text.substr(known, begin - known), state);
    const std::string_view found = text.substr(begin, FindBreak(text, at) - begin);
    if (test(line, LiveText(found, state, storage).markup)) {
      // The cursor is left on the line found, so that reading it, or the lines after it, next is
      // one step.
      CursorFor(index) = {index, line, begin, begin + found.size()};
      return line;
    }
    // The search goes on after this line's end, so a second hit on the same line is not tested
    // again.
    known = from = begin + found.size();
  }
  return std::string_view::npos;
}

template <typename Skip, typename Test>
std::size_t MapList::FindFrom(std::size_t start, std::string_view needle, Skip skip,
                              Test test) const {
  // npos for a start at or past the end.
  if (start >= Count()) return std::string_view::npos;
  for (std::size_t b = ChunkOf(start); b < chunks_.size(); ++b) {
    if (skip(chunks_[b])) continue;
    // Only the chunk holding start begins partway; each later chunk is searched from its first
    // line.
    const std::size_t local = start > firsts_[b] ? start - firsts_[b] : 0;
    const std::size_t first = firsts_[b];
    const std::size_t found = FindInChunk(
        b, local, needle,
        [&](std::size_t line, std::string_view text) { return test(first + line, text); });
    if (found != std::string_view::npos) return first + found;
  }
  return std::string_view::npos;
}

bool MapList::MayHoldQuoted(const Chunk& chunk, std::string_view value) {
  // An edited chunk is searched line by line; a loaded one gets its filter at its first
  // search, so that a load that only lists the maps never builds one.
  if (chunk.text.empty()) return true;
  if (!chunk.quoted) chunk.quoted.emplace(chunk.text);
  return chunk.quoted->MayHold(value);
}

std::size_t MapList::FindMarkedLine(std::string_view marker, std::size_t start) const {
  const std::size_t found = FindFrom(
      start, marker, [](const Chunk&) { return false; },
      [&](std::size_t, std::string_view line) { return Contains(line, marker); });
  if (found != std::string_view::npos) return found;
  throw Error(Failure::MarkerNotFound, {QuotedBytesValue(marker)});
}

std::size_t MapList::FindEntryLine(std::string_view marker, std::string_view name) const {
  // A line that names name holds it between quotes: far rarer in the text than the marker.
  const std::size_t found =
      name.empty() ? std::string_view::npos
                   : FindFrom(
                         0, name, [&](const Chunk& chunk) { return !MayHoldQuoted(chunk, name); },
                         [&](std::size_t, std::string_view line) {
                           return LineMatchesName(line, marker, name);
                         });
  if (found != std::string_view::npos) return found;
  throw Error(Failure::EntryLineNotFound, {QuotedBytesValue(marker), QuotedBytesValue(name)});
}

void MapList::VisitMarkedLines(
    std::string_view marker,
    const std::function<void(std::size_t, std::string_view)>& visit) const {
  FindFrom(
      0, marker, [](const Chunk&) { return false; },
      [&](std::size_t index, std::string_view line) {
        if (Contains(line, marker)) visit(index, line);
        // The test never passes, so the search runs to the end and every marked line is visited.
        return false;
      });
}

void MapList::VisitLinesThatMayHold(
    std::initializer_list<std::string_view> values,
    const std::function<void(std::size_t, std::string_view)>& visit) const {
  const auto holdsNone = [&](const Chunk& chunk) {
    return std::none_of(values.begin(), values.end(),
                        [&](std::string_view value) { return MayHoldQuoted(chunk, value); });
  };
  // With an empty needle, each chunk not skipped is handed over line by line.
  FindFrom(0, {}, holdsNone, [&](std::size_t index, std::string_view line) {
    visit(index, line);
    return false;
  });
}

const std::pair<std::size_t, std::size_t>& MapList::Bangs(const Chunk& chunk) {
  if (!chunk.bangs) {
    const std::string_view text = chunk.text;
    // The search backwards goes byte by byte: a chunk without a bang takes only the fast search
    // forwards, and one with a bang is searched back only as far as its last.
    const std::size_t first = text.find('!');
    // When the text holds no "!", both positions are npos.
    chunk.bangs.emplace(first, first == std::string_view::npos ? first : text.rfind('!'));
  }
  return *chunk.bangs;
}

TextState MapList::StateAt(std::size_t index) const {
  const std::size_t chunk = ChunkOf(index);
  const Chunk& b = chunks_[chunk];
  const std::size_t line = index - firsts_[chunk];
  if (!b.text.empty()) {
    const std::size_t offset = std::size_t(LoadedLine(chunk, line).data() - b.text.data());
    // A comment or CDATA section opens only at a "!", so a chunk that starts in markup is still in
    // markup up to its first "!". This holds when the line starts at it, as the "!" lies in that
    // line.
    if (b.startsIn == TextState::Markup && offset <= Bangs(b).first) return TextState::Markup;
    return StateAfter(b.text.substr(0, offset), b.startsIn);
  }
  TextState state = b.startsIn;
  // An edited chunk's state is carried on through the lines before this one.
  for (std::size_t i = 0; i < line; ++i) state = StateAfter(b.lines[i], state);
  return state;
}

TextState MapList::StateAfterLine(std::size_t index) const {
  return StateAfter(Line(index), StateAt(index));
}

std::string MapList::LiveLine(std::size_t index) const {
  TextState state = StateAt(index);
  LiveStorage storage;
  return std::string(LiveText(Line(index), state, storage).markup);
}

void MapList::VisitLiveLines(
    std::size_t first, const std::function<bool(std::size_t, const LiveViews&)>& visit) const {
  if (first >= Count()) return;
  // The state is found once and then carried on from line to line through every chunk.
  TextState state = StateAt(first);
  LiveStorage storage;
  // Chunk by chunk, so that no line's chunk is looked for.
  for (std::size_t chunk = ChunkOf(first); chunk < chunks_.size(); ++chunk) {
    const std::size_t from = std::max(first, firsts_[chunk]);
    if (!chunks_[chunk].text.empty()) {
      if (!VisitLoadedLines(chunk, from, state, storage, visit)) return;
      continue;
    }
    // firsts_ holds one entry more than there are chunks, so the next chunk's first line is always
    // there.
    for (std::size_t i = from; i < firsts_[chunk + 1]; ++i)
      if (!visit(i, LiveText(ChunkLine(chunk, i - firsts_[chunk]), state, storage))) return;
  }
}

bool MapList::VisitLoadedLines(
    std::size_t chunk, std::size_t from, TextState& state, LiveStorage& storage,
    const std::function<bool(std::size_t, const LiveViews&)>& visit) const {
  // The loaded text is read on from line to line in one walk over it.
  const std::string_view text = chunks_[chunk].text;
  // From the chunk's first line, the walk starts at offset 0 with no need for the cursor.
  std::size_t begin =
      from == firsts_[chunk]
          ? 0
          : std::size_t(LoadedLine(chunk, from - firsts_[chunk]).data() - text.data());
  // Text without a "!" opens no comment and no CDATA section: from markup on, each of its lines
  // is its own views, with no look at them.
  const std::size_t lastBang = Bangs(chunks_[chunk]).second;
  // plain is checked once: with no "!" at or after begin, the state stays markup, so it needs no
  // carrying on.
  const bool plain =
      state == TextState::Markup && (lastBang == std::string_view::npos || lastBang < begin);
  for (std::size_t i = from; i < firsts_[chunk + 1]; ++i) {
    const std::size_t end = FindBreak(text, begin);
    const std::string_view line = text.substr(begin, end - begin);
    if (!visit(i, plain ? LiveViews{line, line} : LiveText(line, state, storage))) return false;
    // A last line without a break ends at the text's end, where begin then stays.
    begin = end < text.size() ? AfterBreak(text, end) : end;
  }
  return true;
}

void MapList::VisitLines(std::size_t first,
                         const std::function<bool(std::size_t, std::string_view)>& visit) const {
  VisitLiveLines(
      first, [&](std::size_t index, const LiveViews& line) { return visit(index, line.markup); });
}

}  // namespace rostrel
