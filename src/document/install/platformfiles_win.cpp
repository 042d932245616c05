#include "document/install/platformfiles.h"

#include <io.h>
#include <windows.h>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rostrel {

QString SystemMessage(int code) {
  return QString::fromStdString(std::system_category().message(code));
}

QString SyncToDisk(QFile& file) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  if (FlushFileBuffers(handle)) return {};
  const DWORD code = GetLastError();
  return code == ERROR_INVALID_FUNCTION ? QString() : SystemMessage(int(code));
}

QString ReplaceFile(const QString& from, const QString& to) {
  if (MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                  reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return SystemMessage(int(GetLastError()));
}

// Windows gives a new file the owner the folder's rights give it.
QString KeepOwnerOf(const QString&, QFile&) {
  return {};
}

QString KeepIdentity(const QString& from, QFile& to) {
  if (!QFileInfo::exists(from)) return {};
  if (!to.setPermissions(QFile::permissions(from))) return to.errorString();
  return {};
}

}  // namespace rostrel
