#include "document/common.h"

#include <cstring>

#include <QDir>
#include <QFile>

#include "document/safewriter.h"

namespace rostrel {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

QString Quoted(std::string_view text) {
  return QStringLiteral("\"%1\"").arg(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

}  // namespace

MapList MapList::FromBytes(std::string_view bytes) {
  MapList list;
  const std::size_t size = bytes.size();
  list.loaded_ = std::make_unique<char[]>(size == 0 ? 1 : size);
  std::memcpy(list.loaded_.get(), bytes.data(), size);
  list.Split(list.loaded_.get(), list.loaded_.get() + size);
  return list;
}

MapList MapList::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot read the map list file %1: %2")
                    .arg(Native(path), file.errorString()));
  // Read straight into the buffer the lines will point into, so the file is held once.
  std::size_t capacity = std::size_t(std::max<qint64>(file.size(), 0)) + 1;
  auto buffer = std::make_unique<char[]>(capacity);
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      auto bigger = std::make_unique<char[]>(capacity * 2);
      std::memcpy(bigger.get(), buffer.get(), size);
      buffer = std::move(bigger);
      capacity *= 2;
    }
    const qint64 got = file.read(buffer.get() + size, qint64(capacity - size));
    if (got < 0)
      throw Error(QStringLiteral("Cannot read the map list file %1: %2")
                      .arg(Native(path), file.errorString()));
    if (got == 0) break;
    size += std::size_t(got);
  }
  MapList list;
  list.loaded_ = std::move(buffer);
  list.Split(list.loaded_.get(), list.loaded_.get() + size);
  return list;
}

void MapList::Split(const char* begin, const char* end) {
  if (const void* nul = std::memchr(begin, '\0', std::size_t(end - begin)))
    end = static_cast<const char*>(nul);
  lines_.clear();
  const char* start = begin;
  auto addLine = [&](const char* stop) { lines_.emplace_back(start, std::size_t(stop - start)); };
  // Finds the next LF, then splits the stretch before it at lone CRs; a CR right before the
  // LF is the CR LF pair and makes one break.
  while (start < end) {
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', std::size_t(end - start)));
    const char* stop = lf ? lf : end;
    bool pairEnded = false;
    while (const char* cr =
               static_cast<const char*>(std::memchr(start, '\r', std::size_t(stop - start)))) {
      addLine(cr);
      start = cr + 1;
      if (start == lf) {
        pairEnded = true;
        break;
      }
    }
    if (!lf) {
      if (start < end) addLine(end);
      break;
    }
    if (!pairEnded) addLine(lf);
    start = lf + 1;
  }
}

std::string MapList::ToBytes() const {
  std::string out;
  std::size_t total = 0;
  for (std::string_view line : lines_) total += line.size() + 2;
  out.reserve(total);
  for (std::string_view line : lines_) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

void MapList::Save(const QString& path) const {
  SafeWriter writer(path, QStringLiteral("map list file"));
  // Written in large chunks, so a file of many short lines costs few writes.
  constexpr std::size_t kChunk = 1 << 20;
  std::string chunk;
  chunk.reserve(kChunk + 4096);
  for (std::string_view line : lines_) {
    chunk.append(line);
    chunk.append("\r\n");
    if (chunk.size() >= kChunk) {
      writer.Write(chunk);
      chunk.clear();
    }
  }
  writer.Write(chunk);
  writer.Commit();
}

std::vector<std::string> MapList::Lines(std::size_t first, std::size_t count) const {
  return {lines_.begin() + std::ptrdiff_t(first), lines_.begin() + std::ptrdiff_t(first + count)};
}

void MapList::Insert(std::size_t index, std::vector<std::string> lines) {
  std::vector<std::string_view> views;
  views.reserve(lines.size());
  for (std::string& line : lines) views.emplace_back(inserted_.emplace_back(std::move(line)));
  lines_.insert(lines_.begin() + std::ptrdiff_t(index), views.begin(), views.end());
}

void MapList::Erase(std::size_t first, std::size_t count) {
  const auto from = lines_.begin() + std::ptrdiff_t(first);
  lines_.erase(from, from + std::ptrdiff_t(count));
}

std::size_t MapList::FindMarkedLine(std::string_view marker, std::size_t start) const {
  for (std::size_t i = start; i < lines_.size(); ++i)
    if (Contains(lines_[i], marker)) return i;
  throw Error(QStringLiteral("No line with %1 was found in the map list").arg(Quoted(marker)));
}

std::size_t MapList::FindEntryLine(std::string_view marker, std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (Contains(lines_[i], marker) && LineMatchesName(lines_[i], name)) return i;
  throw Error(QStringLiteral("No line with %1 for the map %2 was found in the map list")
                  .arg(Quoted(marker), Quoted(name)));
}

bool LineMatchesName(std::string_view line, std::string_view name) {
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
    if (at > 0 && line[at - 1] != ' ' && line[at - 1] != '\t') continue;
    const std::size_t open = at + kHref.size();
    const std::size_t close = line.find('\'', open);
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
