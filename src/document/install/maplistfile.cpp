#include "document/install/maplistfile.h"

#include <algorithm>
#include <string>

#include <QFile>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/safewriter.h"

namespace rostrel {

namespace {

constexpr FileKind kWhat = FileKind::MapList;

// Bytes read from the file at a time: a piece that stays in the cache while it is cut.
constexpr std::size_t kReadBytes = 4 * MapList::kChunkBytes;

MapList Read(QFile& file) {
  MapListReader reader(std::size_t(std::max<qint64>(file.size(), 0)));
  for (;;) {
    // A file that grows while it is read must still stay within the limit.
    if (reader.Size() > kMaxMapListBytes)
      throw Error(Failure::MapListGrew,
                  {PathValue(file.fileName()), NumberValue(kMaxMapListBytes)});
    const std::span<char> room = reader.Room(kReadBytes);
    const qint64 got = file.read(room.data(), qint64(room.size()));
    if (got < 0) throw ReadFailure(kWhat, file);
    if (got == 0) break;
    reader.Took(std::size_t(got));
  }
  return std::move(reader).Finish();
}

void Write(const MapList& maps, SafeWriter& writer) {
  // Short lines are gathered into large batches, so a file of many lines costs few writes;
  // a loaded chunk goes out as it stands.
  constexpr std::size_t kBatch = 1 << 20;
  std::string batch;
  batch.reserve(kBatch);
  maps.VisitSavedBytes([&](std::string_view bytes) {
    // What is gathered goes out first, before a large piece or when the batch would overflow.
    const bool large = bytes.size() >= MapList::kChunkBytes;
    if (large || batch.size() + bytes.size() > kBatch) {
      writer.Write(batch);
      batch.clear();
    }
    if (large)
      writer.Write(bytes);
    else
      batch.append(bytes);
  });
  writer.Write(batch);
}

}  // namespace

MapList LoadMapListFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure(kWhat, file);
  if (std::size_t(std::max<qint64>(file.size(), 0)) > kMaxMapListBytes)
    throw Error(Failure::MapListTooLarge,
                {PathValue(path), NumberValue(file.size()), NumberValue(kMaxMapListBytes)});
  return WithMemoryFor(Failure::NoMemoryToLoadMapList, {PathValue(path)},
                       [&] { return Read(file); });
}

void SaveMapListFile(const MapList& maps, const QString& path) {
  WithMemoryFor(Failure::NoMemoryToSaveMapList, {PathValue(path)}, [&] {
    SaveWithBackups(path, kWhat, [&](SafeWriter& writer) { Write(maps, writer); });
  });
}

void RestoreMapListFile(const QString& path, Backup which) {
  RestoreBackup(path, kWhat, which);
}

}  // namespace rostrel
