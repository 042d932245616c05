#include "document/maplist.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFile>

#include "document/comments.h"
#include "document/fileio.h"
#include "document/linebreaks.h"
#include "document/textbytes.h"

namespace rostrel {

namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

const QString kMapListFile = QStringLiteral("map list file");

}  // namespace

MapList MapList::FromBytes(std::string_view bytes, std::size_t blockBytes) {
  MapList list;
  list.loaded_ = TextBuffer(bytes.size());
  std::memcpy(list.loaded_.Data(), bytes.data(), bytes.size());
  list.Cut({list.loaded_.Data(), bytes.size()}, blockBytes);
  return list;
}

MapList MapList::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure(kMapListFile, file);
  if (std::size_t(std::max<qint64>(file.size(), 0)) > kMaxFileBytes)
    throw Error(QStringLiteral("The map list file %1 is %2 bytes long, more than any map list "
                               "(at most %3 bytes); it was not opened")
                    .arg(Native(path))
                    .arg(file.size())
                    .arg(kMaxFileBytes));
  return WithMemoryFor(QStringLiteral("to load the map list file %1").arg(Native(path)),
                       [&] { return Read(file); });
}

MapList MapList::Read(QFile& file) {
  // Read straight into the buffer the lines will point into, so the file is held once, and
  // cut each piece into blocks while it is still in the cache.
  TextBuffer buffer(std::size_t(std::max<qint64>(file.size(), 0)) + 1);
  MapList list;
  std::size_t size = 0;
  std::size_t cut = 0;
  for (;;) {
    if (size == buffer.Capacity()) {
      // A file that grows while it is read must still stay within the limit.
      if (size > kMaxFileBytes)
        throw Error(QStringLiteral("The map list file %1 grew past %2 bytes while it was read")
                        .arg(Native(file.fileName()))
                        .arg(kMaxFileBytes));
      TextBuffer bigger(buffer.Capacity() * 2);
      std::memcpy(bigger.Data(), buffer.Data(), size);
      list.MoveLoadedText(buffer.Data(), bigger.Data());
      buffer = std::move(bigger);
    }
    const qint64 got =
        file.read(buffer.Data() + size, qint64(std::min(kReadBytes, buffer.Capacity() - size)));
    if (got < 0) throw ReadFailure(kMapListFile, file);
    if (got == 0) break;
    size += std::size_t(got);
    cut = list.CutBlocks({buffer.Data(), size}, cut, kBlockBytes, false);
  }
  list.CutBlocks({buffer.Data(), size}, cut, kBlockBytes, true);
  list.loaded_ = std::move(buffer);
  list.loadedText_ = {list.loaded_.Data(), size};
  list.Renumber();
  return list;
}

void MapList::Cut(std::string_view text, std::size_t blockBytes) {
  loadedText_ = text;
  blocks_.clear();
  CutBlocks(text, 0, blockBytes, true);
  Renumber();
}

std::size_t MapList::CutBlocks(std::string_view text, std::size_t start, std::size_t blockBytes,
                               bool atEnd) {
  // Blocks end after a break, so that a CR LF pair never falls apart; before the end of the
  // text a block waits for the byte after its break, which may be the LF of a CR.
  while (start < text.size()) {
    const std::size_t end =
        EndOfBreakFrom(text, std::min(text.size(), start + std::max<std::size_t>(blockBytes, 1)));
    if (!atEnd && end >= text.size()) break;
    AppendLoadedBlock(text.substr(start, end - start));
    start = end;
  }
  return start;
}

void MapList::AppendLoadedBlock(std::string_view stretch) {
  const bool inComment = !blocks_.empty() && blocks_.back().endsInComment;
  const BreakCount breaks = CountBreaks(stretch);
  const bool endsInBreak = IsBreak(stretch.back());
  Block& block = blocks_.emplace_back();
  block.text = stretch;
  block.count = breaks.Breaks() + (endsInBreak ? 0 : 1);
  block.savedAsLoaded = breaks.crlf == breaks.lf && breaks.crlf == breaks.cr && endsInBreak;
  block.startsInComment = inComment;
  block.endsInComment = InCommentAfter(stretch, inComment);
}

void MapList::MoveLoadedText(const char* from, const char* to) {
  for (Block& block : blocks_) block.text = {to + (block.text.data() - from), block.text.size()};
}

void MapList::Renumber() {
  firsts_.assign(1, 0);
  for (const Block& block : blocks_) firsts_.push_back(firsts_.back() + block.count);
}

bool MapList::EndsInComment(const Block& block) const {
  if (!block.text.empty()) return InCommentAfter(block.text, block.startsInComment);
  bool inComment = block.startsInComment;
  for (std::string_view line : block.lines) inComment = InCommentAfter(line, inComment);
  return inComment;
}

void MapList::Restate(std::size_t from) {
  bool inComment = from == 0 ? false : blocks_[from - 1].endsInComment;
  for (std::size_t b = from; b < blocks_.size(); ++b) {
    Block& block = blocks_[b];
    // Past the edited block, the state holds on once a block starts as it did.
    if (b > from && block.startsInComment == inComment) return;
    block.startsInComment = inComment;
    block.endsInComment = inComment = EndsInComment(block);
  }
}

std::size_t MapList::BlockOf(std::size_t index) const {
  // firsts_ rises strictly, as no block is empty; the last entry is the end.
  return std::size_t(std::upper_bound(firsts_.begin(), firsts_.end() - 1, index) -
                     firsts_.begin()) -
         1;
}

std::string_view MapList::LoadedLine(std::size_t block, std::size_t line) const {
  const std::string_view text = blocks_[block].text;
  // From the cursor on, back from it when that is shorter, else from the block's start.
  const bool back = cursor_.block == block && cursor_.line > line;
  if (cursor_.block != block || (back && cursor_.line - line > line))
    cursor_ = {block, 0, 0, FindBreak(text, 0)};
  for (; cursor_.line > line; --cursor_.line) {
    const bool pair = cursor_.begin >= 2 && text.substr(cursor_.begin - 2, 2) == "\r\n";
    cursor_.end = cursor_.begin - (pair ? 2 : 1);
    cursor_.begin = LineStartBefore(text, cursor_.end);
  }
  for (; cursor_.line < line; ++cursor_.line) {
    cursor_.begin = AfterBreak(text, cursor_.end);
    cursor_.end = FindBreak(text, cursor_.begin);
  }
  return text.substr(cursor_.begin, cursor_.end - cursor_.begin);
}

MapList::Block& MapList::Editable(std::size_t index) {
  Block& block = blocks_[index];
  if (!block.text.empty()) {
    block.lines.reserve(block.count);
    SplitLines(block.text, block.lines);
    block.text = {};
    block.quoted.reset();
    block.savedAsLoaded = false;
  }
  cursor_ = {};
  return block;
}

std::string_view MapList::BlockLine(std::size_t block, std::size_t line) const {
  return blocks_[block].text.empty() ? blocks_[block].lines[line] : LoadedLine(block, line);
}

std::string_view MapList::Line(std::size_t index) const {
  const std::size_t block = BlockOf(index);
  return BlockLine(block, index - firsts_[block]);
}

template <typename Write>
void MapList::WriteLines(Write write) const {
  for (const Block& block : blocks_) {
    if (block.savedAsLoaded) {
      write(block.text);
      continue;
    }
    std::vector<std::string_view> loaded;
    if (!block.text.empty()) SplitLines(block.text, loaded);
    for (std::string_view line : block.text.empty() ? block.lines : loaded) {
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

void MapList::Save(const QString& path) const {
  WithMemoryFor(QStringLiteral("to save the map list file %1").arg(Native(path)),
                [&] { WriteTo(path); });
}

void MapList::WriteTo(const QString& path) const {
  SaveWithBackups(path, kMapListFile, [&](SafeWriter& writer) {
    // Short lines are gathered into large chunks, so a file of many lines costs few writes;
    // a loaded block goes out as it stands.
    constexpr std::size_t kChunk = 1 << 20;
    std::string chunk;
    chunk.reserve(kChunk);
    WriteLines([&](std::string_view bytes) {
      // What is gathered goes out first, before a large piece or when the chunk would overflow.
      const bool large = bytes.size() >= kBlockBytes;
      if (large || chunk.size() + bytes.size() > kChunk) {
        writer.Write(chunk);
        chunk.clear();
      }
      if (large)
        writer.Write(bytes);
      else
        chunk.append(bytes);
    });
    writer.Write(chunk);
  });
}

std::vector<std::string> MapList::Lines(std::size_t first, std::size_t count) const {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = first; i < first + count; ++i) lines.emplace_back(Line(i));
  return lines;
}

void MapList::Insert(std::size_t index, std::vector<std::string> lines) {
  if (lines.empty()) return;
  if (recording_) recording_->push_back({index, {}, lines});
  std::vector<std::string_view> views;
  views.reserve(lines.size());
  for (std::string& line : lines) views.emplace_back(inserted_.emplace_back(std::move(line)));
  if (blocks_.empty()) {
    blocks_.emplace_back();
    Renumber();
  }
  // A line inserted at the end joins the last block.
  const std::size_t at = index == Count() ? blocks_.size() - 1 : BlockOf(index);
  Block& block = Editable(at);
  block.lines.insert(block.lines.begin() + std::ptrdiff_t(index - firsts_[at]), views.begin(),
                     views.end());
  block.count = block.lines.size();
  Renumber();
  Restate(at);
}

void MapList::Erase(std::size_t first, std::size_t count) {
  if (first > Count() || count > Count() - first)
    throw Error(QStringLiteral("Lines %1 to %2 cannot be removed from a map list of %3 lines")
                    .arg(first + 1)
                    .arg(first + count)
                    .arg(Count()));
  if (recording_ && count > 0) recording_->push_back({first, Lines(first, count), {}});
  while (count > 0) {
    const std::size_t at = BlockOf(first);
    Block& block = Editable(at);
    const std::size_t from = first - firsts_[at];
    const std::size_t taken = std::min(count, block.count - from);
    const auto begin = block.lines.begin() + std::ptrdiff_t(from);
    block.lines.erase(begin, begin + std::ptrdiff_t(taken));
    block.count = block.lines.size();
    if (block.count == 0) blocks_.erase(blocks_.begin() + std::ptrdiff_t(at));
    count -= taken;
    Renumber();
    Restate(at);
  }
}

void MapList::StartRecording() {
  recording_.emplace();
}

std::vector<LineChange> MapList::TakeRecording() {
  std::vector<LineChange> changes = std::move(recording_).value_or(std::vector<LineChange>{});
  recording_.reset();
  return changes;
}

void MapList::Revert(const LineChange& change) {
  Erase(change.first, change.inserted.size());
  Insert(change.first, change.removed);
}

void MapList::Reapply(const LineChange& change) {
  Erase(change.first, change.removed.size());
  Insert(change.first, change.inserted);
}

template <typename Test>
std::size_t MapList::FindInBlock(std::size_t index, std::size_t start, std::string_view needle,
                                 Test test) const {
  const Block& block = blocks_[index];
  std::string storage;
  bool inComment = block.startsInComment;
  if (block.text.empty() || needle.empty()) {
    for (std::size_t i = 0; i < block.count; ++i) {
      const std::string_view line = BlockLine(index, i);
      if (i >= start && Contains(line, needle)) {
        if (test(i, LiveText(line, inComment, storage))) return i;
      } else {
        inComment = InCommentAfter(line, inComment);
      }
    }
    return std::string_view::npos;
  }
  const std::string_view text = block.text;
  // Counting lines as the finds go: line is the index of the line that starts at lineStart,
  // and inComment the state at known.
  std::size_t line = start;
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
    line += CountBreaks(text.substr(lineStart, begin - lineStart)).Breaks();
    lineStart = begin;
    inComment = InCommentAfter(text.substr(known, begin - known), inComment);
    const std::string_view found = text.substr(begin, FindBreak(text, at) - begin);
    if (test(line, LiveText(found, inComment, storage))) {
      cursor_ = {index, line, begin, begin + found.size()};
      return line;
    }
    known = from = begin + found.size();
  }
  return std::string_view::npos;
}

template <typename Skip, typename Test>
std::size_t MapList::FindFrom(std::size_t start, std::string_view needle, Skip skip,
                              Test test) const {
  if (start >= Count()) return std::string_view::npos;
  for (std::size_t b = BlockOf(start); b < blocks_.size(); ++b) {
    if (skip(blocks_[b])) continue;
    const std::size_t local = start > firsts_[b] ? start - firsts_[b] : 0;
    const std::size_t first = firsts_[b];
    const std::size_t found = FindInBlock(
        b, local, needle,
        [&](std::size_t line, std::string_view text) { return test(first + line, text); });
    if (found != std::string_view::npos) return first + found;
  }
  return std::string_view::npos;
}

bool MapList::MayHoldQuoted(const Block& block, std::string_view value) {
  // An edited block is searched line by line; a loaded one gets its filter at its first
  // search, so that a load that only lists the maps never builds one.
  if (block.text.empty()) return true;
  if (!block.quoted) block.quoted.emplace(block.text);
  return block.quoted->MayHold(value);
}

std::size_t MapList::FindMarkedLine(std::string_view marker, std::size_t start) const {
  const std::size_t found = FindFrom(
      start, marker, [](const Block&) { return false; },
      [&](std::size_t, std::string_view line) { return Contains(line, marker); });
  if (found != std::string_view::npos) return found;
  throw Error(QStringLiteral("No line with %1 was found in the map list").arg(QuotedText(marker)));
}

std::size_t MapList::FindEntryLine(std::string_view marker, std::string_view name) const {
  // A line that names name holds it between quotes: far rarer in the text than the marker.
  const std::size_t found =
      name.empty() ? std::string_view::npos
                   : FindFrom(
                         0, name, [&](const Block& block) { return !MayHoldQuoted(block, name); },
                         [&](std::size_t, std::string_view line) {
                           return LineMatchesName(line, marker, name);
                         });
  if (found != std::string_view::npos) return found;
  throw Error(QStringLiteral("No line with %1 for the map %2 was found in the map list")
                  .arg(QuotedText(marker), QuotedText(name)));
}

void MapList::VisitMarkedLines(
    std::string_view marker,
    const std::function<void(std::size_t, std::string_view)>& visit) const {
  FindFrom(
      0, marker, [](const Block&) { return false; },
      [&](std::size_t index, std::string_view line) {
        if (Contains(line, marker)) visit(index, line);
        return false;
      });
}

void MapList::VisitLinesThatMayHold(
    std::initializer_list<std::string_view> values,
    const std::function<void(std::size_t, std::string_view)>& visit) const {
  const auto holdsNone = [&](const Block& block) {
    return std::none_of(values.begin(), values.end(),
                        [&](std::string_view value) { return MayHoldQuoted(block, value); });
  };
  FindFrom(0, {}, holdsNone, [&](std::size_t index, std::string_view line) {
    visit(index, line);
    return false;
  });
}

bool MapList::InCommentAt(std::size_t index) const {
  const std::size_t block = BlockOf(index);
  const Block& b = blocks_[block];
  const std::size_t line = index - firsts_[block];
  if (!b.text.empty()) {
    const std::size_t offset = std::size_t(LoadedLine(block, line).data() - b.text.data());
    return InCommentAfter(b.text.substr(0, offset), b.startsInComment);
  }
  bool inComment = b.startsInComment;
  for (std::size_t i = 0; i < line; ++i) inComment = InCommentAfter(b.lines[i], inComment);
  return inComment;
}

bool MapList::InCommentAfterLine(std::size_t index) const {
  return InCommentAfter(Line(index), InCommentAt(index));
}

std::string MapList::LiveLine(std::size_t index) const {
  bool inComment = InCommentAt(index);
  std::string storage;
  return std::string(LiveText(Line(index), inComment, storage));
}

void MapList::VisitLines(std::size_t first,
                         const std::function<bool(std::size_t, std::string_view)>& visit) const {
  if (first >= Count()) return;
  bool inComment = InCommentAt(first);
  std::string storage;
  for (std::size_t i = first; i < Count(); ++i)
    if (!visit(i, LiveText(Line(i), inComment, storage))) return;
}

}  // namespace rostrel
