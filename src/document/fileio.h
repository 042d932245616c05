#pragma once

#include <string_view>

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include "document/error.h"

class QFile;

namespace rostrel {

// The whole content of the file at path, which holds what ("language file"); throws when it
// cannot be read.
QByteArray ReadWholeFile(const QString& path, const QString& what);
// The failure to read file, which holds what.
Error ReadFailure(const QString& what, const QFile& file);

// Writes a file through a temporary beside it that replaces the file only once every byte
// has been written and flushed; dropped before Commit, it leaves the old file as it was.
class SafeWriter {
 public:
  // what names the kind of file in messages, e.g. "map list file".
  SafeWriter(const QString& path, const QString& what);
  void Write(std::string_view bytes);
  void Commit();

 private:
  [[noreturn]] void Fail(const QString& why);

  QSaveFile file_;
  QString what_;
};

}  // namespace rostrel
