#pragma once

#include <string_view>

#include <QSaveFile>
#include <QString>

namespace rostrel {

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
