// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/paths.h"

#include <algorithm>
#include <string>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "document/text/namefolding.h"

namespace rostrel {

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
