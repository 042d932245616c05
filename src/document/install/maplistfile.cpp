#include "document/install/maplistfile.h"

#include <algorithm>
#include <string>

#include <QDir>
#include <QFile>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/safewriter.h"

namespace rostrel {

namespace {

const QString kWhat = QStringLiteral("map list file");

// Bytes read from the file at a time: a piece that stays in the cache while it is cut.
constexpr std::size_t kReadBytes = 4 * MapList::kChunkBytes;

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

MapList Read(QFile& file) {
  MapListReader reader(std::size_t(std::max<qint64>(file.size(), 0)));
  for (;;) {
    // A file that grows while it is read must still stay within the limit.
    if (reader.Size() > kMaxMapListBytes)
      throw Error(QStringLiteral("The map list file %1 grew past %2 bytes while it was read")
                      .arg(Native(file.fileName()))
                      .arg(kMaxMapListBytes));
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
    throw Error(QStringLiteral("The map list file %1 is %2 bytes long, more than any map list "
                               "(at most %3 bytes); it was not opened")
                    .arg(Native(path))
                    .arg(file.size())
                    .arg(kMaxMapListBytes));
  return WithMemoryFor(QStringLiteral("to load the map list file %1").arg(Native(path)),
                       [&] { return Read(file); });
}

void SaveMapListFile(const MapList& maps, const QString& path) {
  WithMemoryFor(QStringLiteral("to save the map list file %1").arg(Native(path)), [&] {
    SaveWithBackups(path, kWhat, [&](SafeWriter& writer) { Write(maps, writer); });
  });
}

void RestoreMapListFile(const QString& path, Backup which) {
  RestoreBackup(path, kWhat, which);
}

}  // namespace rostrel
