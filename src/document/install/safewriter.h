#pragma once

#include <string_view>

#include <QLatin1String>
#include <QString>
#include <QTemporaryFile>

#include "document/failure.h"

namespace rostrel {

// Every temporary of a save carries this after the saved file's name, then six characters of
// the temporary's own, so a leftover is known for Rostrel's and nothing else is.
inline constexpr QLatin1String kTemporaryMark(".rostrel-save-");

// Writes a file through a temporary beside it, named like path.rostrel-save-XXXXXX where the
// file system refuses an unnamed one, that replaces the file only once every byte has been written
// and flushed to the disk; dropped before Commit, it leaves the old file as it was. The new file
// keeps the identity of the file it replaces: owner and group where the process may set them,
// permission bits and, on Linux, extended attributes (POSIX ACLs among them). A symbolic link stays
// a link: the file it points at is the one replaced.
class SafeWriter {
 public:
  // what is the kind of file that failures name, e.g. the map list file. identityOf, when given,
  // is the file whose identity the new file takes instead of the one it replaces.
  SafeWriter(const QString& path, FileKind what, const QString& identityOf = {});
  void Write(std::string_view bytes);
  void Commit();

 private:
  [[noreturn]] void Fail(const QString& why);

  QString path_;
  QString target_;
  QString identityOf_;
  FileKind what_;
  // Unbuffered, so that a write that fails says the system's reason at once.
  class Temporary : public QTemporaryFile {
   public:
    using QTemporaryFile::QTemporaryFile;
    bool OpenUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
  };
  Temporary file_;
};

}  // namespace rostrel
