#include "document/install/backups.h"

#include <QByteArray>
#include <QFileInfo>

#include "document/install/files.h"

namespace rostrel {

namespace {

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), std::size_t(bytes.size())};
}

// Only the map list file has backups.
FileKind BackupWhat(FileKind) {
  return FileKind::MapListBackup;
}

// Copies bytes, the content of original, to its backup with original's identity.
void WriteBackup(const QString& original, FileKind what, Backup which, const QByteArray& bytes) {
  SafeWriter writer(BackupPath(original, which), BackupWhat(what), original);
  writer.Write(View(bytes));
  writer.Commit();
}

}  // namespace

QString BackupPath(const QString& path, Backup which) {
  return path + (which == Backup::Original ? QStringLiteral(".orig") : QStringLiteral(".bak"));
}

void SaveWithBackups(const QString& path, FileKind what,
                     const std::function<void(SafeWriter&)>& write) {
  if (QFileInfo::exists(path)) {
    const QByteArray bytes = ReadWholeFile(path, what);
    if (!AnythingAt(BackupPath(path, Backup::Original)))
      WriteBackup(path, what, Backup::Original, bytes);
    WriteBackup(path, what, Backup::Previous, bytes);
  }
  SafeWriter writer(path, what);
  write(writer);
  writer.Commit();
}

void RestoreBackup(const QString& path, FileKind what, Backup which) {
  const QByteArray bytes = ReadWholeFile(BackupPath(path, which), BackupWhat(what));
  SaveWithBackups(path, what, [&](SafeWriter& writer) { writer.Write(View(bytes)); });
}

}  // namespace rostrel
