#include "document/install/platformfiles.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <QFile>
#include <QFileInfo>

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

QString SystemMessage(int code) {
  return QString::fromStdString(std::system_category().message(code));
}

QString SyncToDisk(QFile& file) {
  if (fsync(file.handle()) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)
    return {};
  return SystemMessage(errno);
}

QString ReplaceFile(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return {};
  return SystemMessage(errno);
}

QString KeepOwnerOf(const QString& from, QFile& to) {
  if (!QFileInfo::exists(from)) return {};
  return KeepOwner(from, to.handle());
}

QString KeepIdentity(const QString& from, QFile& to) {
  if (!QFileInfo::exists(from)) return GiveNewFilePermissions(to.handle());
  if (QString why = KeepOwner(from, to.handle()); !why.isEmpty()) return why;
  if (!to.setPermissions(QFile::permissions(from))) return to.errorString();
#ifdef Q_OS_LINUX
  return KeepAttributes(from, to.handle());
#else
  return {};
#endif
}

}  // namespace rostrel
