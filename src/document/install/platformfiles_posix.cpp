// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/platformfiles.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUtf8StringView>

#include "document/install/paths.h"

#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#include <optional>
#include <string>
#endif

namespace rostrel {

namespace {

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

}  // namespace

bool SystemFoldsLetterCase() {
  return false;
}

QStringConverter::Encoding EightBitEncoding() {
  return QStringConverter::Latin1;
}

Utf8Characters::Utf8Characters() {
  // Made once and kept for the run, for every walk on every thread.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  if (utf8 != locale_t(nullptr)) before_ = uselocale(utf8);
}

Utf8Characters::~Utf8Characters() {
  if (before_) uselocale(static_cast<locale_t>(before_));
}

std::filesystem::path SystemPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString QtPath(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool NameReadsAsText(const std::filesystem::path& name) {
  return QUtf8StringView(name.native()).isValidUtf8();
}

QString SystemMessage(int code) {
  return QString::fromStdString(std::system_category().message(code));
}

QString SyncToDisk(QFile& file) {
  if (fsync(file.handle()) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)
    return {};
  return SystemMessage(errno);
}

void StartWritingToDisk(QFile& file, qint64 offset, qint64 length) {
#ifdef __linux__
  sync_file_range(file.handle(), offset, length, SYNC_FILE_RANGE_WRITE);
#else
  (void)file, (void)offset, (void)length;
#endif
}

QString ReplaceFile(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return {};
  return SystemMessage(errno);
}

QString PlaceAtFreeName(const QString& from, const QString& to, bool& taken) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  taken = false;
#ifdef Q_OS_LINUX
  if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
    return {};
  // A file system that cannot refuse within the rename refuses the second name below instead.
  if (errno != EINVAL && errno != ENOSYS) {
    taken = errno == EEXIST;
    return SystemMessage(errno);
  }
#endif
  // link() never replaces an entry, nor follows a link at the new name.
  if (link(source.constData(), target.constData()) != 0) {
    taken = errno == EEXIST;
    return SystemMessage(errno);
  }
  // The file stands at its new name; the first one is only the temporary's.
  unlink(source.constData());
  return {};
}

std::optional<QString> SwapFiles(const QString& a, const QString& b) {
#ifdef RENAME_EXCHANGE
  if (renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                QFile::encodeName(b).constData(), RENAME_EXCHANGE) == 0)
    return QString();
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP)
    return std::nullopt;
  return SystemMessage(errno);
#else
  (void)a, (void)b;
  return std::nullopt;
#endif
}

QString WhyNotWritable(const QString& path) {
  // The effective ids decide, as they do for the write itself.
  if (faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0) return {};
  return SystemMessage(errno);
}

bool IsReadOnlyFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status;
  if (stat(name.constData(), &status) != 0) return false;
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM);
}

QString MakeFolderLikeItsParent(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (mkdir(name.constData(), 0777) != 0) {
    const int code = errno;
    struct stat there;
    if (code == EEXIST && stat(name.constData(), &there) == 0 && S_ISDIR(there.st_mode)) return {};
    return SystemMessage(code);
  }
  // The folder just made, never a link put in its place since.
  const int fd = open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return SystemMessage(errno);
  QString why = KeepOwner(QFileInfo(path).absolutePath(), fd);
  close(fd);
  return why;
}

QString SyncFolder(const QString& folder) {
  const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SystemMessage(errno);
  const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
  const int code = errno;
  close(fd);
  return synced ? QString() : SystemMessage(code);
}

QString LinkUnderNewName(const QString& from, const QString& stem, QString& made) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const QByteArray source = QFile::encodeName(from);
  for (int tries = 0; tries < 100; ++tries) {
    QString name = stem;
    for (int i = 0; i < 6; ++i)
      name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    // link() never follows a link at the new name: an entry there, of any kind, is EEXIST.
    if (link(source.constData(), QFile::encodeName(name).constData()) == 0) {
      made = name;
      return {};
    }
    if (errno != EEXIST) return SystemMessage(errno);
  }
  return SystemMessage(EEXIST);
}

bool IsRegularEntry(const QString& path) {
  struct stat entry;
  return lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

QString OpenEntryForReading(QFile& file, const QString& path) {
  // Non-blocking, so that a fifo planted in the file's place cannot stop the open.
  const int fd =
      open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SystemMessage(errno);
  struct stat opened;
  const bool known = fstat(fd, &opened) == 0;
  if (!known || !S_ISREG(opened.st_mode)) {
    const int code = known ? EINVAL : errno;
    close(fd);
    return SystemMessage(code);
  }
  if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return {};
  close(fd);
  return file.errorString();
}

namespace {

qint64 Nanoseconds(const struct timespec& time) {
  return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileVersion VersionFrom(const struct stat& status) {
  return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
          Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
}

}  // namespace

FileVersion VersionOf(QFile& file) {
  struct stat status;
  return fstat(file.handle(), &status) == 0 ? VersionFrom(status) : FileVersion{};
}

FileVersion VersionAt(const QString& path) {
  struct stat status;
  return stat(QFile::encodeName(path).constData(), &status) == 0 ? VersionFrom(status)
                                                                 : FileVersion{};
}

QString KeepOwnerOf(const QString& from, QFile& to) {
  if (!QFileInfo::exists(from)) return {};
  return KeepOwner(from, to.handle());
}

bool HasOwnerOf(const QString& from, QFile& to) {
  struct stat original, made;
  if (stat(QFile::encodeName(from).constData(), &original) != 0) return errno == ENOENT;
  return fstat(to.handle(), &made) == 0 && made.st_uid == original.st_uid;
}

QString KeepIdentity(const QString& from, QFile& to) {
  if (!QFileInfo::exists(from)) return GiveNewFilePermissions(to.handle());
  if (QString why = KeepOwner(from, to.handle()); !why.isEmpty()) return why;
  // The bits as they stand: Qt's permissions mix in what this process may do, so that a file
  // read-only to its owner would come back writable from a save as root.
  struct stat original;
  if (stat(QFile::encodeName(from).constData(), &original) != 0 ||
      fchmod(to.handle(), original.st_mode & 07777) != 0)
    return SystemMessage(errno);
#ifdef Q_OS_LINUX
  return KeepAttributes(from, to.handle());
#else
  return {};
#endif
}

}  // namespace rostrel
