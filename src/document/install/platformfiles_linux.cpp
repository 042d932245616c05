// SPDX-License-Identifier: GPL-3.0-or-later
// What Linux does differently: a folder whose name is not UTF-8, which Qt cannot spell, is
// reached through the link /proc gives an open folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "document/install/paths.h"
#include "document/text/textbytes.h"

namespace rostrel {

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

QString PathFromSystemBytes(const QByteArray& bytes) {
  const qsizetype nameAt = bytes.lastIndexOf('/') + 1;
  if (const QByteArray folder = bytes.left(nameAt); !QtSpells(folder)) {
    if (const QString link = LinkToFolder(folder); !link.isEmpty())
      return link + QFile::decodeName(bytes.mid(nameAt));
  }
  return QFile::decodeName(bytes);
}

QString ShownPath(const QString& path) {
  const std::lock_guard lock(openFoldersMutex);
  for (const OpenFolder& open : openFolders) {
    // The folder itself may be named without its separator.
    const QStringView folder = QStringView(open.link).chopped(1);
    if (path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == u'/'))
      return TextFromBytes(open.bytes.chopped(1).toStdString()) + path.mid(folder.size());
  }
  return path;
}

QStringList ProgramArguments(int argc, char** argv) {
  QStringList arguments = QCoreApplication::arguments();
  // Qt decoded each as UTF-8; read from its bytes, one that names something in a folder whose
  // name is not UTF-8 is reached through the folder's link, and any other reads as before.
  if (arguments.size() == argc)
    for (int i = 1; i < argc; ++i) arguments[i] = PathFromSystemBytes(argv[i]);
  return arguments;
}

}  // namespace rostrel
