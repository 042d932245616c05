#pragma once

#include <functional>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include "document/error.h"

class QFile;

namespace rostrel {

// The whole content of the file at path, which holds what ("language file"); throws when it
// cannot be read.
QByteArray ReadWholeFile(const QString& path, const QString& what);
// The failure to read file, which holds what.
Error ReadFailure(const QString& what, const QFile& file);

// True when anything stands under path, a dangling symbolic link included.
bool EntryExists(const QString& path);

// Writes a file through a temporary beside it, named like path.rostrel-save-XXXXXX where the
// file system refuses an unnamed one, that replaces the file only once every byte has been written
// and flushed to the disk; dropped before Commit, it leaves the old file as it was. The new file
// keeps the identity of the file it replaces: owner and group where the process may set them,
// permission bits and, on Linux, extended attributes (POSIX ACLs among them). A symbolic link stays
// a link: the file it points at is the one replaced.
class SafeWriter {
 public:
  // what names the kind of file in messages, e.g. "map list file". identityOf, when given,
  // is the file whose identity the new file takes instead of the one it replaces.
  SafeWriter(const QString& path, const QString& what, const QString& identityOf = {});
  void Write(std::string_view bytes);
  void Commit();

 private:
  [[noreturn]] void Fail(const QString& why);

  QString path_;
  QString target_;
  QString identityOf_;
  QString what_;
  // Unbuffered, so that a write that fails says the system's reason at once.
  class Temporary : public QTemporaryFile {
   public:
    using QTemporaryFile::QTemporaryFile;
    bool OpenUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
  };
  Temporary file_;
};

// Creates the file at path holding bytes, with exclusive creation: when anything stands under
// that name, a dangling symbolic link included, it writes nothing and returns false. Throws
// when the file cannot be written, removing what it wrote.
bool CreateNewFile(const QString& path, const QString& what, std::string_view bytes);

// The backups kept beside a saved file: path.orig holds the file as it stood before the first
// save that Rostrel made of it, path.bak the version the last save replaced.
enum class Backup { Original, Previous };
QString BackupPath(const QString& path, Backup which);

// Saves path through a SafeWriter handed to write. Before anything is replaced, the file as it
// stands is copied to path.orig unless anything of that name exists, and to path.bak; both
// copies keep its bytes and identity. A backup that cannot be written stops the save.
void SaveWithBackups(const QString& path, const QString& what,
                     const std::function<void(SafeWriter&)>& write);

// Puts the map list's backup back through SaveWithBackups, so the version it replaces becomes
// the new .bak.
void RestoreBackup(const QString& mapListPath, Backup which);

// The temporary files that a save of path or of its backups left beside them when it was
// stopped before its end: only names of Rostrel's own pattern (path.rostrel-save-XXXXXX).
QStringList LeftoverTemporaries(const QString& path);
// Removes those files. Throws when one of them cannot be removed.
void RemoveLeftoverTemporaries(const QString& path);

}  // namespace rostrel
