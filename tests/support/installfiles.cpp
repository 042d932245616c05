// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/installfiles.h"

#include <QDir>
#include <QDirIterator>

#include "support/filebytes.h"

namespace rostrel::test {
namespace {

// The path is relative to the install root. Backups, originals and the lock are always left out.
// AllLeftOut also drops any path containing rostrel-packs, whether folder or file, while the other
// choice drops only a path ending in rostrel-packs.json.
bool IsRostrelsOwn(const QString& path, RostrelFiles which) {
  if (path.endsWith(u".bak") || path.endsWith(u".orig") || path.endsWith(u".lock")) return true;
  return which == RostrelFiles::AllLeftOut ? path.contains(u"rostrel-packs")
                                           : path.endsWith(u"rostrel-packs.json");
}

}  // namespace

InstallSnapshot FilesOfInstall(const QString& root, RostrelFiles which) {
  InstallSnapshot files;
  const QString prefix = root + u'/';
  // Only files are listed, hidden ones included, so folders, even empty ones, never become keys.
  QDirIterator found(prefix, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (found.hasNext()) {
    // The root and its slash are cut off, so each key reads like data/tweak/scripts.xml.
    const QString path = found.next().mid(prefix.size());
    if (!IsRostrelsOwn(path, which)) files[path] = ReadBytes(prefix + path);
  }
  return files;
}

}  // namespace rostrel::test
