// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packnames.h"

#include <array>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/layout.h"
#include "document/install/paths.h"
#include "document/install/platformfiles.h"
#include "document/packs/packrecord.h"
#include "document/text/namefolding.h"

namespace rostrel {

namespace {

// Matched without regard to case, and the first match gives the length chopped: "Maps.TAR.GZ"
// loses seven characters and leaves "Maps".
constexpr std::array<QLatin1StringView, 5> kArchiveEndings = {
    QLatin1StringView(".tar.gz"), QLatin1StringView(".tar.xz"), QLatin1StringView(".zip"),
    QLatin1StringView(".7z"), QLatin1StringView(".tar")};

// 0 when no ending matches, so PackNameWithoutEnding returns such a name whole.
qsizetype EndingLength(const QString& fileName) {
  for (QLatin1StringView ending : kArchiveEndings)
    if (fileName.endsWith(ending, Qt::CaseInsensitive)) return ending.size();
  return 0;
}

// Both slashes split a member's name, whichever platform the pack was made on.
bool IsSeparatorByte(char c) {
  return c == '/' || c == '\\';
}

// "a//b" gives "a", "", "b"; a leading separator gives a first empty component, a trailing one
// adds nothing, and an empty name gives none.
std::vector<std::string_view> Components(std::string_view name) {
  std::vector<std::string_view> components;
  while (!name.empty()) {
    std::size_t end = 0;
    while (end < name.size() && !IsSeparatorByte(name[end])) ++end;
    components.push_back(name.substr(0, end));
    name.remove_prefix(std::min(end + 1, name.size()));
  }
  return components;
}

// "C:", "c:foo": a drive, or the current folder of a drive, on Windows.
bool NamesDrive(std::string_view component) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return component.size() >= 2 && letter(component[0]) && component[1] == ':';
}

// The folders that may be links: those the install's folder set names, which the user chose.
bool IsChosenFolder(const FolderSet& folders, const QString& folder) {
  // Compared once cleaned, so a chosen folder written with a trailing slash still matches.
  for (const QString& chosen : {folders.GameDir, folders.MapsDir, folders.DatabanksDir,
                                folders.TweakDir, folders.LevelsDir, folders.ScriptsDir})
    if (QDir::cleanPath(chosen) == QDir::cleanPath(folder)) return true;
  return false;
}

[[noreturn]] void Refuse(Failure kind, std::string_view name, const QString& packPath) {
  throw Error(kind, {PathValue(packPath), QuotedBytesValue(name)});
}

// Whether path is spelled as a member's path is once cleaned, as Rostrel writes every path.
bool IsCleanPath(const QString& path) {
  // Cleaning must give back the same bytes: "data/a.map" passes; "data//a.map" and "./a.map" clean
  // to other text and fail; a name cleaning refuses, such as one with "..", is caught and fails
  // too.
  const std::string bytes = path.toStdString();
  try {
    return !bytes.empty() && CleanMemberPath(bytes, {}) == bytes;
  } catch (const Error&) {
    return false;
  }
}

// Why path is not as Rostrel writes a path from the game folder, or leads through a link. What
// stands at path itself is the user's or a tamperer's, and is looked at where it is used: a
// step never follows a link there, and an uninstall keeps a file that is no longer as installed.
QString WhyNotCleanOrThroughLink(const FolderSet& folders, const QString& path) {
  if (!IsCleanPath(path)) return QStringLiteral("\"%1\" is no path of the install").arg(path);
  // Only the folders above the file are walked; whatever stands at the path itself is checked
  // where it is used.
  if (const QString link = LinkOnTheWay(folders, path.section(u'/', 0, -2)); !link.isEmpty())
    return QStringLiteral("\"%1\" leads through the link %2").arg(path, link);
  return {};
}

}  // namespace

bool IsPackArchiveName(const QString& fileName) {
  return EndingLength(fileName) > 0;
}

QString PackNameWithoutEnding(const QString& fileName) {
  return fileName.chopped(EndingLength(fileName));
}

std::string CleanMemberPath(std::string_view name, const QString& packPath) {
  // Checked before splitting, since the loop below skips empty components and would otherwise turn
  // "/x" into the relative "x".
  if (!name.empty() && IsSeparatorByte(name.front()))
    Refuse(Failure::PackMemberAbsolute, name, packPath);
  const std::vector<std::string_view> components = Components(name);
  // Only the first component can name a drive, e.g. "C:" or "c:maps".
  if (!components.empty() && NamesDrive(components.front()))
    Refuse(Failure::PackMemberDrive, name, packPath);
  std::string cleaned;
  for (std::string_view component : components) {
    if (component.empty() || component == ".") continue;
    // ".." is refused outright, not resolved, so even "a/../b", which stays inside, fails.
    if (component == "..") Refuse(Failure::PackMemberOutside, name, packPath);
    if (!IsSafeFileName(component)) Refuse(Failure::PackMemberNameUnfit, name, packPath);
    // "maps\\.\\a.map" comes out as "maps/a.map": dots and empty parts are dropped and forward
    // slashes join what is left.
    if (!cleaned.empty()) cleaned += '/';
    cleaned += component;
  }
  return cleaned;
}

bool StartsFolded(const QString& path, const QString& folder) {
  // The path must run past the folder, so the folder itself does not count; the prefix is compared
  // through SameFileName.
  return path.size() > folder.size() && SameFileName(path.left(folder.size()), folder);
}

bool IsRostrelsOwnPath(const QString& path) {
  if (!StartsFolded(path, layout::kTweak)) return false;
  // The rest is lowercased in ASCII and matched by prefix, so any name that begins with the map
  // list's name or the own-file prefix counts as Rostrel's.
  const QString rest = AsciiLower(path.mid(layout::kTweak.size()));
  return rest.startsWith(layout::kMapListName) || rest.startsWith(layout::kOwnFilePrefix);
}

QString LinkOnTheWay(const FolderSet& folders, const QString& path) {
  const QStringList parts = path.split(u'/');
  QString walked = folders.GameDir;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    walked += parts[i];
    const QFileInfo info(walked);
    // A link as the last component is always reported; a link further up only when it is not one
    // of the chosen folders.
    if (info.isSymLink() && (i + 1 == parts.size() || !IsChosenFolder(folders, walked)))
      return walked;
    // Nothing below a missing component can be a link, so the walk stops there.
    if (!info.exists()) return {};
    walked += u'/';
  }
  return {};
}

QString WhyNoInstallPath(const FolderSet& folders, const QString& path) {
  if (IsRostrelsOwnPath(path))
    return QStringLiteral("\"%1\" is one of Rostrel's own files").arg(path);
  return WhyNotCleanOrThroughLink(folders, path);
}

QString WhyNoKeptCopy(const FolderSet& folders, const QString& path) {
  // Only files directly in the kept folder pass: ".../kept/a" passes but ".../kept/x/a" does not;
  // the prefix is compared with case.
  const QString keptFolder = PackFolderPath(folders).mid(folders.GameDir.size()) + "kept/";
  if (!path.startsWith(keptFolder) || path.mid(keptFolder.size()).contains(u'/'))
    return QStringLiteral("\"%1\" is no copy in Rostrel's folder %2").arg(path, keptFolder);
  return WhyNotCleanOrThroughLink(folders, path);
}

QString WhyNoLibraryPath(const FolderSet& folders, const QString& path, bool whole) {
  const QString library = PackFolderPath(folders).mid(folders.GameDir.size()) + "library/";
  const QString below = path.mid(library.size());
  // With whole, the path must be exactly one level below the library; without it, anything below
  // passes, as the journal's removals need. The library folder alone always fails.
  if (!path.startsWith(library) || below.isEmpty() || (whole && below.contains(u'/')))
    return QStringLiteral("\"%1\" is no pack in Rostrel's folder %2").arg(path, library);
  return WhyNotCleanOrThroughLink(folders, path);
}

}  // namespace rostrel
