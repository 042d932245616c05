// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/paths.h"

#include <algorithm>
#include <string>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <vector>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

#ifdef Q_OS_LINUX
namespace {

// A folder Qt cannot spell, held open for the rest of the run so that every path through its
// link stays valid; the link is shown as the folder's bytes.
struct OpenFolder {
  QByteArray bytes;  // ending in a separator
  QString link;      // "/proc/self/fd/N/"
  int fd = -1;
};

std::mutex openFoldersMutex;
std::vector<OpenFolder> openFolders;

bool QtSpells(const QByteArray& bytes) {
  return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

bool IsSameFolder(int fd, const QByteArray& bytes) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(bytes.constData(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The link to the folder, opened on first use (and again when another folder took its name
// since); empty when it cannot be opened.
QString LinkToFolder(const QByteArray& bytes) {
  const std::lock_guard lock(openFoldersMutex);
  for (const OpenFolder& open : openFolders)
    if (open.bytes == bytes && IsSameFolder(open.fd, bytes)) return open.link;
  const int fd = open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  openFolders.push_back({bytes, QStringLiteral("/proc/self/fd/%1/").arg(fd), fd});
  return openFolders.back().link;
}

}  // namespace
#endif

QString PathFromSystemBytes(const QByteArray& bytes) {
#ifdef Q_OS_LINUX
  const qsizetype nameAt = bytes.lastIndexOf('/') + 1;
  if (const QByteArray folder = bytes.left(nameAt); !QtSpells(folder)) {
    if (const QString link = LinkToFolder(folder); !link.isEmpty())
      return link + QFile::decodeName(bytes.mid(nameAt));
  }
#endif
  return QFile::decodeName(bytes);
}

QString ShownPath(const QString& path) {
#ifdef Q_OS_LINUX
  const std::lock_guard lock(openFoldersMutex);
  for (const OpenFolder& open : openFolders) {
    // The folder itself may be named without its separator.
    const QStringView folder = QStringView(open.link).chopped(1);
    if (path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == u'/'))
      return TextFromBytes(open.bytes.chopped(1).toStdString()) + path.mid(folder.size());
  }
#endif
  return path;
}

QStringList ProgramArguments(int argc, char** argv) {
  QStringList arguments = QCoreApplication::arguments();
#ifdef Q_OS_LINUX
  // Qt decoded each as UTF-8; read from its bytes, one that names something in a folder whose
  // name is not UTF-8 is reached through the folder's link, and any other reads as before.
  if (arguments.size() == argc)
    for (int i = 1; i < argc; ++i) arguments[i] = PathFromSystemBytes(argv[i]);
#else
  Q_UNUSED(argc);
  Q_UNUSED(argv);
#endif
  return arguments;
}

bool IsSeparator(QChar c) {
  return c == u'/' || c == u'\\';
}

static qsizetype LastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path[i])) return i;
  return -1;
}

QString CutAfterLastSeparator(const QString& path) {
  return path.left(LastSeparator(path) + 1);
}

QString FileNameOf(const QString& path) {
  return path.mid(LastSeparator(path) + 1);
}

// The name in dir that equals name as Windows compares names, preferring an exact match;
// empty when there is none.
static QString FoldedNameIn(const QDir& dir, const QString& name) {
  if (QFileInfo::exists(dir.filePath(name))) return name;
  const QStringList names =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& inDir : names)
    if (SameFileName(inDir, name)) return inDir;
  return {};
}

std::filesystem::path SystemPath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString ResolveFolded(const QString& base, const QString& relative) {
  const bool isFolder = relative.endsWith(u'/');
  const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
  QString resolved = base;
  bool onDisk = true;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QString part = parts[i];
    if (onDisk) {
      const QString found = FoldedNameIn(QDir(resolved), part);
      onDisk = !found.isEmpty();
      if (onDisk) part = found;
    }
    resolved += part;
    if (i + 1 < parts.size() || isFolder) resolved += u'/';
  }
  return resolved;
}

// True for "0" to "9" and for the superscripts ¹ ² ³ (UTF-8), which Windows counts as digits
// of a port name too.
static bool IsPortNumber(std::string_view number) {
  const bool digit = number.size() == 1 && number[0] >= '0' && number[0] <= '9';
  return digit || number == "\xc2\xb9" || number == "\xc2\xb2" || number == "\xc2\xb3";
}

static bool IsReservedDeviceName(std::string_view name) {
  // Windows takes these as devices whatever follows the first dot.
  std::string base = AsciiLowerBytes(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (std::string_view device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (base == device) return true;
  return (base.starts_with("com") || base.starts_with("lpt")) &&
         IsPortNumber(std::string_view(base).substr(3));
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  if (name.find("..") != std::string_view::npos || IsReservedDeviceName(name)) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f ||
        std::string_view("<>:\"/\\|?*").find(char(c)) != std::string_view::npos)
      return false;
  return true;
}

}  // namespace rostrel
