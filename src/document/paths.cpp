/*
 * Path helpers that treat names as a Windows install does: ASCII-only case folding for comparing
 * and looking up names on disk, a fuller uppercase fold, either slash as a separator, and a check
 * on UTF-8 file names. ResolveFolded walks a relative path one part at a time through FoldedEntry,
 * taking the spelling found on disk until a part is missing, then keeps the rest as given.
 * IsSafeFileName adds character and ending rules to the device-name check.
 */
#include "document/paths.h"

#include <string>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace rostrel {

// Only A to Z change, so "ÄB" becomes "Äb".
QString AsciiLower(const QString& text) {
  QString lower = text;
  for (QChar& c : lower)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  return lower;
}

std::string AsciiLowerBytes(std::string_view bytes) {
  std::string lower(bytes);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
  return lower;
}

QString WindowsFolded(const QString& text) {
  QString folded;
  // Going by UCS-4 code points keeps a surrogate pair whole, so a character outside the BMP is
  // uppercased as one.
  for (char32_t c : text.toUcs4()) {
    const char32_t upper = QChar::toUpper(c);
    folded += QString::fromUcs4(&upper, 1);
  }
  return folded;
}

bool IsSeparator(QChar c) {
  return c == u'/' || c == u'\\';
}

static qsizetype LastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path[i])) return i;
  return -1;
}

// With no separator LastSeparator gives -1, so this yields empty and FileNameOf the whole path.
QString CutAfterLastSeparator(const QString& path) {
  return path.left(LastSeparator(path) + 1);
}

QString FileNameOf(const QString& path) {
  return path.mid(LastSeparator(path) + 1);
}

static QString Comparable(const QString& path) {
  QString folded = AsciiLower(path);
  folded.replace(u'\\', u'/');
  return folded;
}

// A plain prefix test on folded text, which is why folder must end in a separator.
bool IsInsideFolder(const QString& path, const QString& folder) {
  return !folder.isEmpty() && Comparable(path).startsWith(Comparable(folder));
}

// The entry of dir whose name equals name with ASCII letter case folded, preferring an exact
// match; empty when there is none.
static QString FoldedEntry(const QDir& dir, const QString& name) {
  // An exact match spares listing the folder.
  if (QFileInfo::exists(dir.filePath(name))) return name;
  const QString wanted = AsciiLower(name);
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries)
    if (AsciiLower(entry) == wanted) return entry;
  return {};
}

QString ResolveFolded(const QString& base, const QString& relative) {
  const bool isFolder = relative.endsWith(u'/');
  const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
  QString resolved = base;
  bool onDisk = true;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QString part = parts[i];
    // Once a part is missing, no folder lies below it to list, so later parts are not looked up.
    if (onDisk) {
      const QString found = FoldedEntry(QDir(resolved), part);
      onDisk = !found.isEmpty();
      if (onDisk) part = found;
    }
    resolved += part;
    // "maps/Isle/" under "C:/g/" gives "C:/g/maps/Isle/", with each part spelled as found on disk.
    if (i + 1 < parts.size() || isFolder) resolved += u'/';
  }
  return resolved;
}

// "nul.txt" and "COM1 .map" are both devices: the part before the first dot is lowered and its
// trailing blanks dropped.
static bool IsReservedDeviceName(std::string_view name) {
  // Windows takes these as devices whatever follows the first dot.
  std::string base = AsciiLowerBytes(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         base[3] >= '1' && base[3] <= '9';
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  // ".." anywhere refuses the name, so "a..b" fails too.
  if (name.find("..") != std::string_view::npos || IsReservedDeviceName(name)) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f ||
        std::string_view("<>:\"/\\|?*").find(char(c)) != std::string_view::npos)
      return false;
  return true;
}

}  // namespace rostrel
