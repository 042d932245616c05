#include "document/fileio.h"

#include <string>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#include <optional>
#endif

namespace rostrel {

namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

QString SystemMessage(int code) {
  return QString::fromStdString(std::system_category().message(code));
}

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), std::size_t(bytes.size())};
}

QString BackupWhat(const QString& what) {
  return QStringLiteral("backup of the %1").arg(what);
}

Error WriteFailure(const QString& what, const QString& path, const QString& why) {
  return Error(QStringLiteral("Cannot write the %1 %2: %3").arg(what, Native(path), why));
}

// Every temporary of a save carries this after the saved file's name, then six characters of
// the temporary's own, so a leftover is known for Rostrel's and nothing else is.
const QString kTemporaryMark = QStringLiteral(".rostrel-save-");

QString TemporaryTemplate(const QString& target) {
  return target + kTemporaryMark + QStringLiteral("XXXXXX");
}

// The file a save of path replaces: the end of its chain of symbolic links, so that the link
// itself stays as it is.
QString LinkedFile(const QString& path) {
  QFileInfo file(path);
  for (int depth = 0; depth < 128 && file.isSymLink(); ++depth) file.setFile(file.symLinkTarget());
  return file.isSymLink() ? path : file.filePath();
}

// Writes bytes to file; returns why it could not, empty when done.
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

// Flushes what the system holds of the open file to the disk. A file system that cannot flush
// at all is no failure. Returns why the flush failed, empty when it did not.
QString SyncToDisk(QFile& file) {
#ifdef Q_OS_WIN
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  if (FlushFileBuffers(handle)) return {};
  const DWORD code = GetLastError();
  return code == ERROR_INVALID_FUNCTION ? QString() : SystemMessage(int(code));
#else
  if (fsync(file.handle()) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)
    return {};
  return SystemMessage(errno);
#endif
}

// Puts from in place of to in one step, replacing to. Returns why it failed, empty when done.
QString ReplaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
  if (MoveFileExW(reinterpret_cast<LPCWSTR>(Native(from).utf16()),
                  reinterpret_cast<LPCWSTR>(Native(to).utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return SystemMessage(int(GetLastError()));
#else
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return {};
  return SystemMessage(errno);
#endif
}

#ifdef Q_OS_UNIX
// The owner and group go first, since a change of owner may clear permission bits. Only root
// may give a file to another user; anyone else keeps the group where the system lets them.
QString KeepOwner(const QString& from, int to) {
  struct stat original;
  if (stat(QFile::encodeName(from).constData(), &original) != 0) return SystemMessage(errno);
  if (fchown(to, original.st_uid, original.st_gid) == 0) return {};
  if (errno == EPERM && (fchown(to, uid_t(-1), original.st_gid) == 0 || errno == EPERM)) return {};
  return SystemMessage(errno);
}

// A new file gets the bits any new file of this process gets.
QString GiveNewFilePermissions(int fd) {
  const mode_t mask = umask(0);
  umask(mask);
  return fchmod(fd, 0666 & ~mask) == 0 ? QString() : SystemMessage(errno);
}
#endif

#ifdef Q_OS_LINUX
// What call puts into a buffer of the size it asks for, retried while the size changes under
// it; nothing when it fails.
template <typename Call>
std::optional<std::string> ReadSized(Call call) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string buffer(std::size_t(size), '\0');
    const ssize_t got = call(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(std::size_t(got));
      return buffer;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

bool Unsupported(int code) {
  return code == ENOTSUP || code == EOPNOTSUPP;
}

// Extended attributes the process may not set (those of the security and trusted spaces, for
// anyone but an administrator) are left out; any other failure is reported.
QString KeepAttributes(const QString& from, int to) {
  const QByteArray path = QFile::encodeName(from);
  const auto names =
      ReadSized([&](char* list, std::size_t size) { return listxattr(path, list, size); });
  if (!names) return Unsupported(errno) ? QString() : SystemMessage(errno);
  for (std::size_t at = 0; at < names->size(); at = names->find('\0', at) + 1) {
    const char* name = names->c_str() + at;
    const auto value =
        ReadSized([&](char* bytes, std::size_t size) { return getxattr(path, name, bytes, size); });
    if (!value) {
      if (errno == ENODATA) continue;  // removed since it was listed
      return SystemMessage(errno);
    }
    if (fsetxattr(to, name, value->data(), value->size(), 0) != 0 && errno != EPERM &&
        !Unsupported(errno))
      return SystemMessage(errno);
  }
  return {};
}
#endif

// Gives the open file the identity of the file at from, or that of a new file when there
// is none. Returns why it could not, empty when done.
QString KeepIdentity(const QString& from, QFile& to) {
#ifdef Q_OS_UNIX
  if (!QFileInfo::exists(from)) return GiveNewFilePermissions(to.handle());
  if (QString why = KeepOwner(from, to.handle()); !why.isEmpty()) return why;
#else
  if (!QFileInfo::exists(from)) return {};
#endif
  if (!to.setPermissions(QFile::permissions(from))) return to.errorString();
#ifdef Q_OS_LINUX
  return KeepAttributes(from, to.handle());
#else
  return {};
#endif
}

}  // namespace

QByteArray ReadWholeFile(const QString& path, const QString& what) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure(what, file);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw ReadFailure(what, file);
  return bytes;
}

Error ReadFailure(const QString& what, const QFile& file) {
  return Error(QStringLiteral("Cannot read the %1 %2: %3")
                   .arg(what, Native(file.fileName()), file.errorString()));
}

bool EntryExists(const QString& path) {
  const QFileInfo entry(path);
  return entry.exists() || entry.isSymLink();
}

SafeWriter::SafeWriter(const QString& path, const QString& what, const QString& identityOf)
    : path_(path),
      target_(LinkedFile(path)),
      identityOf_(identityOf.isEmpty() ? target_ : identityOf),
      what_(what),
      file_(TemporaryTemplate(target_)) {
  if (!file_.OpenUnbuffered()) Fail(file_.errorString());
}

void SafeWriter::Write(std::string_view bytes) {
  if (QString why = WriteAll(file_, bytes); !why.isEmpty()) Fail(why);
}

void SafeWriter::Commit() {
  if (!file_.flush()) Fail(file_.errorString());
  if (QString why = KeepIdentity(identityOf_, file_); !why.isEmpty()) Fail(why);
  if (QString why = SyncToDisk(file_); !why.isEmpty()) Fail(why);
  // Asking for the name gives an unnamed temporary its name beside the target.
  const QString temporary = file_.fileName();
  file_.close();
  if (QString why = ReplaceFile(temporary, target_); !why.isEmpty()) Fail(why);
  file_.setAutoRemove(false);
}

void SafeWriter::Fail(const QString& why) {
  // The temporary goes when the writer is dropped.
  throw WriteFailure(what_, path_, why);
}

bool CreateNewFile(const QString& path, const QString& what, std::string_view bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (EntryExists(path)) return false;
    throw WriteFailure(what, path, file.errorString());
  }
  QString why = WriteAll(file, bytes);
  if (why.isEmpty() && !file.flush()) why = file.errorString();
  if (why.isEmpty()) why = SyncToDisk(file);
  if (why.isEmpty()) return true;
  file.remove();
  throw WriteFailure(what, path, why);
}

QString BackupPath(const QString& path, Backup which) {
  return path + (which == Backup::Original ? QStringLiteral(".orig") : QStringLiteral(".bak"));
}

namespace {

// Copies bytes, the content of original, to its backup with original's identity.
void WriteBackup(const QString& original, const QString& what, Backup which,
                 const QByteArray& bytes) {
  SafeWriter writer(BackupPath(original, which), BackupWhat(what), original);
  writer.Write(View(bytes));
  writer.Commit();
}

}  // namespace

void SaveWithBackups(const QString& path, const QString& what,
                     const std::function<void(SafeWriter&)>& write) {
  if (QFileInfo::exists(path)) {
    const QByteArray bytes = ReadWholeFile(path, what);
    if (!EntryExists(BackupPath(path, Backup::Original)))
      WriteBackup(path, what, Backup::Original, bytes);
    WriteBackup(path, what, Backup::Previous, bytes);
  }
  SafeWriter writer(path, what);
  write(writer);
  writer.Commit();
}

void RestoreBackup(const QString& mapListPath, Backup which) {
  const QString what = QStringLiteral("map list file");
  const QByteArray bytes = ReadWholeFile(BackupPath(mapListPath, which), BackupWhat(what));
  SaveWithBackups(mapListPath, what, [&](SafeWriter& writer) { writer.Write(View(bytes)); });
}

QStringList LeftoverTemporaries(const QString& path) {
  QStringList found;
  for (const QString& saved :
       {path, BackupPath(path, Backup::Original), BackupPath(path, Backup::Previous)}) {
    const QFileInfo target(LinkedFile(saved));
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName() + kTemporaryMark) + "[A-Za-z0-9]{6}"));
    const QDir folder = target.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
      if (leftover.match(name).hasMatch()) found << folder.filePath(name);
  }
  return found;
}

void RemoveLeftoverTemporaries(const QString& path) {
  for (const QString& leftover : LeftoverTemporaries(path)) {
    QFile file(leftover);
    if (!file.remove())
      throw Error(QStringLiteral("Cannot remove the leftover temporary file %1: %2")
                      .arg(Native(file.fileName()), file.errorString()));
  }
}

}  // namespace rostrel
