// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "document/install/platformfiles.h"

namespace rostrel {

QByteArray ReadWholeFile(const QString& path, FileKind what) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure(what, file);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw ReadFailure(what, file);
  return bytes;
}

QByteArray ReadWholeEntry(const QString& path, FileKind what) {
  QFile file;
  if (QString why = OpenEntryForReading(file, path); !why.isEmpty())
    throw Error(Failure::CannotRead, {what, PathValue(path), why});
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw Error(Failure::CannotRead, {what, PathValue(path), file.errorString()});
  return bytes;
}

Error ReadFailure(FileKind what, const QFile& file) {
  return Error(Failure::CannotRead, {what, PathValue(file.fileName()), file.errorString()});
}

Error WriteFailure(FileKind what, const QString& path, const QString& why) {
  return Error(Failure::CannotWrite, {what, PathValue(path), why});
}

bool AnythingAt(const QString& path) {
  const QFileInfo found(path);
  return found.exists() || found.isSymLink();
}

QString LinkedFile(const QString& path) {
  QFileInfo file(path);
  for (int depth = 0; depth < 128 && file.isSymLink(); ++depth) file.setFile(file.symLinkTarget());
  return file.isSymLink() ? path : file.filePath();
}

void MakeFolders(const QString& path, FileKind what) {
  QStringList missing;
  for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
       !QFileInfo(folder).isDir();) {
    missing.prepend(folder);
    const QString above = QFileInfo(folder).absolutePath();
    if (above == folder) break;  // a drive that is not there
    folder = above;
  }
  for (const QString& folder : missing)
    if (QString why = MakeFolderLikeItsParent(folder); !why.isEmpty())
      throw WriteFailure(what, folder, why);
}

QString WriteAll(QFile& file, std::string_view bytes) {
  // A write may come back short without a reason (a full disk, a file size limit); writing
  // the rest then fails with the system's own reason.
  while (!bytes.empty()) {
    const qint64 written = file.write(bytes.data(), qint64(bytes.size()));
    if (written < 0) return file.errorString();
    if (written == 0) return QStringLiteral("the file system takes no more bytes");
    bytes.remove_prefix(std::size_t(written));
  }
  return {};
}

bool CreateNewFile(const QString& path, FileKind what, std::string_view bytes,
                   const QString& ownerOf) {
  QFile file(path);
  // Unbuffered, so that a write that fails says so at once and no close retries it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
    if (AnythingAt(path)) return false;
    throw WriteFailure(what, path, file.errorString());
  }
  QString why = KeepOwnerOf(ownerOf, file);
  if (why.isEmpty()) why = WriteAll(file, bytes);
  if (why.isEmpty()) why = SyncToDisk(file);
  if (why.isEmpty()) return true;
  // Removed by its name once closed: a file's own remove gives up when its close fails.
  file.close();
  QFile::remove(path);
  throw WriteFailure(what, path, why);
}

}  // namespace rostrel
