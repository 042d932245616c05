// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/filebytes.h"

#include <stdexcept>

#include <QFile>

namespace rostrel::test {

// The bytes are read as they are, with no text conversion. A file that cannot be opened throws
// runtime_error naming the path.
std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll().toStdString();
}

// WriteOnly empties any existing file first. A short write counts as a failure, the same as a
// failed open.
void WriteBytes(const QString& path, std::string_view bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace rostrel::test
