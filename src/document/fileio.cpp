#include "document/fileio.h"

#include <QDir>
#include <QFile>

namespace rostrel {

QByteArray ReadWholeFile(const QString& path, const QString& what) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure(what, file);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw ReadFailure(what, file);
  return bytes;
}

Error ReadFailure(const QString& what, const QFile& file) {
  return Error(QStringLiteral("Cannot read the %1 %2: %3")
                   .arg(what, QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

SafeWriter::SafeWriter(const QString& path, const QString& what) : file_(path), what_(what) {
  if (!file_.open(QIODevice::WriteOnly)) Fail(file_.errorString());
}

void SafeWriter::Write(std::string_view bytes) {
  const qint64 written = file_.write(bytes.data(), qint64(bytes.size()));
  // On a full disk a write may come back short without reporting an error.
  if (written != qint64(bytes.size()))
    Fail(written < 0 ? file_.errorString() : QStringLiteral("the disk is full"));
}

void SafeWriter::Commit() {
  if (!file_.flush()) Fail(file_.errorString());
  if (!file_.commit()) Fail(file_.errorString());
}

void SafeWriter::Fail(const QString& why) {
  file_.cancelWriting();
  throw Error(QStringLiteral("Cannot write the %1 %2: %3")
                  .arg(what_, QDir::toNativeSeparators(file_.fileName()), why));
}

}  // namespace rostrel
