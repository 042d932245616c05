// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/maplistfile.h"

#include <algorithm>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/platformfiles.h"
#include "document/install/safewriter.h"

namespace rostrel {

namespace {

constexpr FileKind kWhat = FileKind::MapList;

// Bytes read from the file at a time: a piece that stays in the cache while it is cut.
constexpr std::size_t kReadBytes = 4 * MapList::kChunkBytes;

MapList Read(QFile& file, const QString& path) {
  MapListReader reader(std::size_t(std::max<qint64>(file.size(), 0)));
  for (;;) {
    // A file that grows while it is read must still stay within the limit.
    if (reader.Size() > kMaxMapListBytes)
      throw Error(Failure::MapListGrew, {PathValue(path), NumberValue(kMaxMapListBytes)});
    const std::span<char> room = reader.Room(kReadBytes);
    const qint64 got = file.read(room.data(), qint64(room.size()));
    if (got < 0) throw Error(Failure::CannotRead, {kWhat, PathValue(path), file.errorString()});
    if (got == 0) break;
    reader.Took(std::size_t(got));
  }
  return std::move(reader).Finish();
}

void VisitWrittenBytes(const MapList& maps, WrittenBytes which,
                       const std::function<void(std::string_view)>& visit) {
  if (which == WrittenBytes::Lines) return maps.VisitSavedBytes(visit);
  visit(maps.LoadedText());
}

void Write(const MapList& maps, WrittenBytes which, SafeWriter& writer) {
  // Short lines are gathered into large batches, so a file of many lines costs few writes;
  // a loaded chunk goes out as it stands.
  constexpr std::size_t kBatch = 1 << 20;
  std::string batch;
  batch.reserve(kBatch);
  VisitWrittenBytes(maps, which, [&](std::string_view bytes) {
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

// Reads an opened map list file, named path in failures.
MapList ReadOpened(QFile& file, const QString& path) {
  if (std::size_t(std::max<qint64>(file.size(), 0)) > kMaxMapListBytes)
    throw Error(Failure::MapListTooLarge,
                {PathValue(path), NumberValue(file.size()), NumberValue(kMaxMapListBytes)});
  return WithMemoryFor(Failure::NoMemoryToLoadMapList, {PathValue(path)},
                       [&] { return Read(file, path); });
}

}  // namespace

MapList LoadMapListFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure(kWhat, file);
  return ReadOpened(file, path);
}

MapList LoadMapListBackup(const QString& path, Backup which) {
  const QString backup = BackupPath(path, which);
  if (AnythingAt(backup) && !IsRegularEntry(backup))
    throw Error(Failure::BackupNotRegular, {PathValue(backup)});
  QFile file;
  if (QString why = OpenEntryForReading(file, backup); !why.isEmpty())
    throw Error(Failure::CannotRead, {FileKind::MapListBackup, PathValue(backup), why});
  return ReadOpened(file, backup);
}

FileStamp SaveMapListFile(const MapList& maps, const QString& path,
                          const std::optional<FileStamp>& expected,
                          std::optional<std::string_view> known, WrittenBytes which,
                          AtReadOnly atReadOnly) {
  return WithMemoryFor(Failure::NoMemoryToSaveMapList, {PathValue(path)}, [&] {
    return SaveWithBackups(
        path, kWhat, [&](SafeWriter& writer) { Write(maps, which, writer); }, expected, known,
        atReadOnly);
  });
}

namespace {

// The folder's path with every link resolved, or as given when it is not there.
QString ResolvedFolder(const QString& folder) {
  const QString resolved = QFileInfo(folder).canonicalFilePath();
  return resolved.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : resolved;
}

// Whether name is one of the names a save of the file named stem writes or keeps: the file, its
// backups, its lock, and the temporaries of each.
bool IsNameKeptFor(const QString& stem, const QString& name) {
  const auto is = [&](const QString& kept) {
    return name.compare(kept, Qt::CaseInsensitive) == 0 ||
           name.startsWith(kept + kTemporaryMark, Qt::CaseInsensitive);
  };
  return is(stem) || is(BackupPath(stem, Backup::Original)) ||
         is(BackupPath(stem, Backup::Previous)) ||
         name.compare(stem + QStringLiteral(".lock"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsMapListFileOrKept(const QString& mapListFile, const QString& path) {
  const QFileInfo chosen(path);
  const QString folder = ResolvedFolder(chosen.absolutePath());
  // The backups stand beside the name the install gives the file; the file itself, its lock and
  // its temporaries beside the file its links lead to.
  for (const QString& file : {mapListFile, LinkedFile(mapListFile)}) {
    const QFileInfo kept(file);
    if (ResolvedFolder(kept.absolutePath()) == folder &&
        IsNameKeptFor(kept.fileName(), chosen.fileName()))
      return true;
  }
  return false;
}

void SaveMapListCopy(const MapList& maps, const QString& mapListFile, const QString& copy) {
  if (IsMapListFileOrKept(mapListFile, copy))
    throw Error(Failure::CopyOverInstallFile, {PathValue(copy)});
  WithMemoryFor(Failure::NoMemoryToSaveMapList, {PathValue(copy)}, [&] {
    SafeWriter writer(copy, FileKind::MapListCopy, SafeWriter::AtLink::Replace);
    Write(maps, WrittenBytes::Lines, writer);
    writer.Commit();
  });
}

}  // namespace rostrel
