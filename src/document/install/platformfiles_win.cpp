// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/platformfiles.h"

#include <io.h>
#include <windows.h>
#include <system_error>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "document/install/paths.h"

namespace rostrel {

// Always true here, while the POSIX build answers false.
bool SystemFoldsLetterCase() {
  return true;
}

QStringConverter::Encoding EightBitEncoding() {
  return QStringConverter::System;
}

// Windows spells names in UTF-16, whatever the locale.
Utf8Characters::Utf8Characters() = default;
Utf8Characters::~Utf8Characters() = default;

// Windows names every file in UTF-16, all of which Qt spells.
QString PathFromSystemBytes(const QByteArray& bytes) {
  return QFile::decodeName(bytes);
}

QString ShownPath(const QString& path) {
  return path;
}

QStringList ProgramArguments(int, char**) {
  // Qt reads the arguments from the wide command line, so argc and argv add nothing and the list
  // is returned as Qt gave it.
  return QCoreApplication::arguments();
}

std::filesystem::path SystemPath(const QString& path) {
  // The UTF-16 of the QString becomes the wide native form of std::filesystem, so no name is lost
  // in conversion.
  return std::filesystem::path(path.toStdWString());
}

QString QtPath(const std::filesystem::path& path) {
  return QString::fromStdWString(path.native());
}

bool NameReadsAsText(const std::filesystem::path&) {
  return true;
}

QString SystemMessage(int code) {
  return QString::fromStdString(std::system_category().message(code));
}

QString SyncToDisk(QFile& file) {
  // QFile::handle() gives a C runtime descriptor; FlushFileBuffers needs the Win32 HANDLE behind
  // it.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  if (FlushFileBuffers(handle)) return {};
  const DWORD code = GetLastError();
  // ERROR_INVALID_FUNCTION comes from a device or file system that cannot flush, which counts as
  // done, as EINVAL does on POSIX.
  return code == ERROR_INVALID_FUNCTION ? QString() : SystemMessage(int(code));
}

void StartWritingToDisk(QFile&, qint64, qint64) {}

QString ReplaceFile(const QString& from, const QString& to) {
  // With MOVEFILE_WRITE_THROUGH the call returns only once the move is on disk, which is why
  // SyncFolder has nothing to do here.
  if (MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                  reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return SystemMessage(int(GetLastError()));
}

QString PlaceAtFreeName(const QString& from, const QString& to, bool& taken) {
  // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing entry.
  taken = false;
  if (MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                  reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                  MOVEFILE_WRITE_THROUGH))
    return {};
  const DWORD code = GetLastError();
  // Either code can report an occupied name; both set taken, so PlaceIfFree returns false instead
  // of failing.
  taken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
  return SystemMessage(int(code));
}

std::optional<QString> SwapFiles(const QString&, const QString&) {
  // No swap here: Placement::Make then replaces with ReplaceFile, marks the old file Gone, and
  // TakeBack has nothing to restore.
  return std::nullopt;
}

QString WhyNotWritable(const QString& path) {
  // QFileInfo gives no system code, so ERROR_ACCESS_DENIED stands as the reason.
  return QFileInfo(path).isWritable() ? QString() : SystemMessage(ERROR_ACCESS_DENIED);
}

bool IsReadOnlyFile(const QString& path) {
  const QFileInfo file(path);
  // A missing file is not read-only, as a failed stat answers on POSIX.
  return file.exists() && !file.isWritable();
}

// Windows gives a new folder the owner that the rights of the folder it is made in give it.
QString MakeFolderLikeItsParent(const QString& path) {
  if (CreateDirectoryW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), nullptr))
    return {};
  const DWORD code = GetLastError();
  // An existing name counts as done only when it is a folder; a file of that name is reported.
  return code == ERROR_ALREADY_EXISTS && QFileInfo(path).isDir() ? QString()
                                                                 : SystemMessage(int(code));
}

// Windows flushes a renamed entry with MOVEFILE_WRITE_THROUGH.
QString SyncFolder(const QString&) {
  return {};
}

// The backups are copied instead.
QString LinkUnderNewName(const QString&, const QString&, QString&) {
  return SystemMessage(ERROR_NOT_SUPPORTED);
}

bool IsRegularEntry(const QString& path) {
  const QFileInfo entry(path);
  // isFile follows links, so isSymLink is what refuses a link to a regular file.
  return entry.isFile() && !entry.isSymLink();
}

QString OpenEntryForReading(QFile& file, const QString& path) {
  if (!IsRegularEntry(path)) return SystemMessage(ERROR_INVALID_NAME);
  file.setFileName(path);
  return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

namespace {

FileVersion VersionFromInfo(const QFileInfo& info) {
  if (!info.exists()) return {};
  // Milliseconds times 1,000,000 give nanoseconds: 1500 ms is 1,500,000,000 ns. Device and inode
  // stay 0, and the change time repeats the modification time.
  const qint64 modified = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
  return {0, 0, info.size(), modified, modified};
}

}  // namespace

FileVersion VersionOf(QFile& file) {
  return VersionFromInfo(QFileInfo(file.fileName()));
}

FileVersion VersionAt(const QString& path) {
  return VersionFromInfo(QFileInfo(path));
}

// Windows gives a new file the owner the folder's rights give it.
QString KeepOwnerOf(const QString&, QFile&) {
  return {};
}

bool HasOwnerOf(const QString&, QFile&) {
  // Always true, so SafeWriter::Prepare never throws FileOwnedByAnother here.
  return true;
}

QString KeepIdentity(const QString& from, QFile& to) {
  if (!QFileInfo::exists(from)) return {};
  // Only the permission flags Qt reports carry over; with no file at from, the new file keeps
  // those it was made with.
  if (!to.setPermissions(QFile::permissions(from))) return to.errorString();
  return {};
}

}  // namespace rostrel
