/*
 * Holds the map list file as blocks of loaded text that are split into lines only when edited,
 * plus the error type and helpers that pull quoted values out of a line. Load and FromBytes put
 * the bytes into one owned buffer, and Cut slices it into blocks that end after a break. firsts_
 * records each block's first line index, so BlockOf can map a line index to its block. Reads of an
 * untouched block walk a cursor through its text, while Insert and Erase first turn the block into
 * line views through Editable. Saving writes an untouched block whole when its breaks are already
 * all CR LF, and rebuilds every other block with CR LF.
 */
#include "document/common.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFile>

#include "document/linebreaks.h"
#include "document/safewriter.h"
#include "document/textbytes.h"

namespace rostrel {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

QString Quoted(std::string_view text) {
  return QStringLiteral("\"%1\"").arg(TextFromBytes(text));
}

const QString kMapListFile = QStringLiteral("map list file");

// The failure to read file, which holds what ("map list file").
Error ReadFailure(const QString& what, const QFile& file) {
  return Error(QStringLiteral("Cannot read the %1 %2: %3")
                   .arg(what, Native(file.fileName()), file.errorString()));
}

}  // namespace

// Checking error() after readAll turns a read that fails partway into a throw, so partial bytes
// are never returned.
QByteArray ReadWholeFile(const QString& path, const QString& what) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure(what, file);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw ReadFailure(what, file);
  return bytes;
}

// The bytes are copied once into an owned buffer, so the block views do not depend on the caller's
// bytes; Load uses kBlockBytes as the block size.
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
  // Read straight into the buffer the lines will point into, so the file is held once.
  TextBuffer buffer(std::size_t(std::max<qint64>(file.size(), 0)) + 1);
  std::size_t size = 0;
  // The file size is only a hint: the loop reads until read returns 0 and doubles the buffer when
  // it is full. For an unchanged 100-byte file the capacity is 101, the first read gets 100, and
  // the next read gets 0 with no doubling. A negative size counts as 0.
  for (;;) {
    if (size == buffer.Capacity()) {
      TextBuffer bigger(buffer.Capacity() * 2);
      std::memcpy(bigger.Data(), buffer.Data(), size);
      buffer = std::move(bigger);
    }
    const qint64 got = file.read(buffer.Data() + size, qint64(buffer.Capacity() - size));
    if (got < 0) throw ReadFailure(kMapListFile, file);
    if (got == 0) break;
    size += std::size_t(got);
  }
  MapList list;
  list.loaded_ = std::move(buffer);
  list.Cut({list.loaded_.Data(), size}, kBlockBytes);
  return list;
}

void MapList::Cut(std::string_view text, std::size_t blockBytes) {
  blocks_.clear();
  // Blocks end after a break, so that a CR LF pair never falls apart.
  for (std::size_t start = 0; start < text.size();) {
    // A blockBytes of 0 counts as 1.
    const std::size_t end =
        EndOfBreakFrom(text, std::min(text.size(), start + std::max<std::size_t>(blockBytes, 1)));
    std::string_view stretch = text.substr(start, end - start);
    BreakCount breaks = CountBreaks(stretch);
    if (breaks.nul > 0) {
      // The text ends at its first NUL: this block is the last.
      stretch = stretch.substr(0, stretch.find('\0'));
      // Shortening text ends the outer loop after this block.
      text = text.substr(0, start + stretch.size());
      // A NUL at the block's start leaves nothing, and no empty block is made; BlockOf relies on
      // blocks never being empty.
      if (stretch.empty()) break;
      breaks = CountBreaks(stretch);
    }
    const bool endsInBreak = stretch.back() == '\n' || stretch.back() == '\r';
    Block& block = blocks_.emplace_back();
    block.text = stretch;
    // A last line without a break still counts, so the count is the breaks plus one.
    block.count = breaks.Breaks() + (endsInBreak ? 0 : 1);
    // A block can go back out byte for byte only when every break is a CR LF pair and the block
    // ends on one, which is exactly what WriteLines would rebuild.
    block.savedAsLoaded = breaks.crlf == breaks.lf && breaks.crlf == breaks.cr && endsInBreak;
    // quoted is built from the loaded text so FindEntryLine can pass over a block that cannot hold
    // a name; Editable drops it, so an edited block is always searched.
    block.quoted.emplace(stretch);
    start += stretch.size();
  }
  Renumber();
}

void MapList::Renumber() {
  // Blocks of 3 and 5 lines give 0, 3, 8: the last entry is the total line count.
  firsts_.assign(1, 0);
  for (const Block& block : blocks_) firsts_.push_back(firsts_.back() + block.count);
}

// With firsts_ at 0, 3, 8, index 4 finds nothing above it in 0, 3, so the result is block 1, and
// index 2 stops at 3, giving block 0. Leaving out the last entry keeps the result inside the last
// block.
std::size_t MapList::BlockOf(std::size_t index) const {
  // firsts_ rises strictly, as no block is empty; the last entry is the end.
  return std::size_t(std::upper_bound(firsts_.begin(), firsts_.end() - 1, index) -
                     firsts_.begin()) -
         1;
}

// cursor_ keeps the last line read in a block, with its index and byte span, so reading lines in
// order costs one break search each.
std::string_view MapList::LoadedLine(std::size_t block, std::size_t line) const {
  const std::string_view text = blocks_[block].text;
  // From the cursor on, back from it when that is shorter, else from the block's start.
  const bool back = cursor_.block == block && cursor_.line > line;
  if (cursor_.block != block || (back && cursor_.line - line > line))
    cursor_ = {block, 0, 0, FindBreak(text, 0)};
  for (; cursor_.line > line; --cursor_.line) {
    // The previous line ends one or two bytes before this line's begin, two when those bytes are
    // CR LF.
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

// Splits a loaded block into line views the first time it is edited; the views still point into
// loaded_. From then on an empty text marks the block as edited. The cursor is reset because line
// positions and block indexes may change.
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

std::string_view MapList::Line(std::size_t index) const {
  const std::size_t block = BlockOf(index);
  const std::size_t line = index - firsts_[block];
  // Edited blocks answer from their views, and loaded blocks by walking their text.
  return blocks_[block].text.empty() ? blocks_[block].lines[line] : LoadedLine(block, line);
}

template <typename Write>
void MapList::WriteLines(Write write) const {
  for (const Block& block : blocks_) {
    if (block.savedAsLoaded) {
      write(block.text);
      continue;
    }
    // A loaded block with other breaks is split into temporary views for writing only, and stays
    // loaded.
    std::vector<std::string_view> loaded;
    if (!block.text.empty()) SplitLines(block.text, loaded);
    for (std::string_view line : block.text.empty() ? block.lines : loaded) {
      write(line);
      write("\r\n");
    }
  }
}

std::string MapList::ToBytes() const {
  std::string out;
  WriteLines([&](std::string_view bytes) { out.append(bytes); });
  return out;
}

void MapList::Save(const QString& path) const {
  SafeWriter writer(path, kMapListFile);
  // Short lines are gathered into large chunks, so a file of many lines costs few writes;
  // a loaded block goes out as it stands.
  constexpr std::size_t kChunk = 1 << 20;
  std::string chunk;
  chunk.reserve(kChunk);
  WriteLines([&](std::string_view bytes) {
    // What is gathered goes out first, before a large piece or when the chunk would overflow.
    const bool large = bytes.size() >= kBlockBytes;
    // With 1,048,000 bytes gathered, a 1,000-byte line would reach 1,049,000, which is more than
    // 1,048,576, so the chunk goes out and the line starts a new one.
    if (large || chunk.size() + bytes.size() > kChunk) {
      writer.Write(chunk);
      chunk.clear();
    }
    if (large)
      writer.Write(bytes);
    else
      chunk.append(bytes);
  });
  // The last partial chunk, which may be empty.
  writer.Write(chunk);
  writer.Commit();
}

std::vector<std::string> MapList::Lines(std::size_t first, std::size_t count) const {
  std::vector<std::string> lines;
  lines.reserve(count);
  // first + count must not pass the line count; each line is copied out.
  for (std::size_t i = first; i < first + count; ++i) lines.emplace_back(Line(i));
  return lines;
}

void MapList::Insert(std::size_t index, std::vector<std::string> lines) {
  if (lines.empty()) return;
  std::vector<std::string_view> views;
  views.reserve(lines.size());
  // inserted_ is a deque, so adding strings leaves the views of earlier inserted lines valid.
  for (std::string& line : lines) views.emplace_back(inserted_.emplace_back(std::move(line)));
  if (blocks_.empty()) {
    // A new empty block counts as edited, because its text is empty.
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
}

void MapList::Erase(std::size_t first, std::size_t count) {
  // Removes the range block by block and renumbers before the next BlockOf, dropping any block
  // that empties. With blocks of 3 and 5 lines, Erase(2, 4) takes 1 line from block 0 and then 3
  // from block 1, because first stays at 2 while the later lines shift down.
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
  }
}

template <typename Test>
std::size_t MapList::FindInBlock(std::size_t index, std::size_t start, std::string_view needle,
                                 Test test) const {
  const Block& block = blocks_[index];
  if (block.text.empty()) {
    for (std::size_t i = start; i < block.count; ++i)
      if (test(block.lines[i])) return i;
    return std::string_view::npos;
  }
  const std::string_view text = block.text;
  // Counting lines as the finds go: line is the index of the line that starts at lineStart.
  std::size_t line = start;
  std::size_t lineStart =
      start == 0 ? 0 : std::size_t(LoadedLine(index, start).data() - text.data());
  if (needle.empty()) return test(LoadedLine(index, start)) ? start : std::string_view::npos;
  for (std::size_t from = lineStart, at;
       (at = FindText(text, needle, from)) != std::string_view::npos;) {
    // A find that starts on a break is in no line.
    if (IsBreak(text[at])) {
      from = at + 1;
      continue;
    }
    const std::size_t begin = LineStartBefore(text, at);
    // The breaks between the last known line start and this one advance the line number.
    line += CountBreaks(text.substr(lineStart, begin - lineStart)).Breaks();
    lineStart = begin;
    const std::string_view found = text.substr(begin, FindBreak(text, at) - begin);
    if (test(found)) {
      // The cursor is left on the found line, so reading that line next needs no walk.
      cursor_ = {index, line, begin, begin + found.size()};
      return line;
    }
    // The search resumes at the found line's end, so each line is tested at most once.
    from = begin + found.size();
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
    const std::size_t found = FindInBlock(b, local, needle, test);
    if (found != std::string_view::npos) return firsts_[b] + found;
  }
  return std::string_view::npos;
}

bool MapList::MayHoldQuoted(const Block& block, std::string_view value) {
  return !block.quoted || block.quoted->MayHold(value);
}

std::size_t MapList::FindMarkedLine(std::string_view marker, std::size_t start) const {
  const std::size_t found = FindFrom(
      start, marker, [](const Block&) { return false; },
      [&](std::string_view line) { return Contains(line, marker); });
  if (found != std::string_view::npos) return found;
  throw Error(QStringLiteral("No line with %1 was found in the map list").arg(Quoted(marker)));
}

std::size_t MapList::FindEntryLine(std::string_view marker, std::string_view name) const {
  // A line that names name holds it between quotes: far rarer in the text than the marker.
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted.append("'").append(name).append("'");
  const std::size_t found = FindFrom(
      0, quoted, [&](const Block& block) { return !MayHoldQuoted(block, name); },
      [&](std::string_view line) { return Contains(line, marker) && LineMatchesName(line, name); });
  if (found != std::string_view::npos) return found;
  throw Error(QStringLiteral("No line with %1 for the map %2 was found in the map list")
                  .arg(Quoted(marker), Quoted(name)));
}

bool LineMatchesName(std::string_view line, std::string_view name) {
  // Quotes are taken in pairs from the left: in a='x' b='y' only x and y are compared, never the
  // text between them. An empty name never matches.
  if (name.empty()) return false;
  for (std::size_t open = line.find('\''); open != std::string_view::npos;) {
    const std::size_t close = line.find('\'', open + 1);
    if (close == std::string_view::npos) return false;
    if (line.substr(open + 1, close - open - 1) == name) return true;
    open = line.find('\'', close + 1);
  }
  return false;
}

std::string_view QuotedValue(std::string_view line) {
  const std::size_t open = line.find('\'');
  if (open == std::string_view::npos) return {};
  const std::size_t close = line.find('\'', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

std::string_view HrefValue(std::string_view line) {
  constexpr std::string_view kHref = "href='";
  for (std::size_t at = line.find(kHref); at != std::string_view::npos;
       at = line.find(kHref, at + 1)) {
    // href=' counts only at the line's start or after a space or tab, so xhref='...' is passed
    // over.
    if (at > 0 && line[at - 1] != ' ' && line[at - 1] != '\t') continue;
    const std::size_t open = at + kHref.size();
    const std::size_t close = line.find('\'', open);
    // An href with no closing quote ends the search and falls back to QuotedValue.
    if (close == std::string_view::npos) break;
    return line.substr(open, close - open);
  }
  return QuotedValue(line);
}

std::string_view ElementText(std::string_view line) {
  const std::size_t open = line.find('>');
  if (open == std::string_view::npos) return {};
  const std::size_t close = line.find('<', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

}  // namespace rostrel
