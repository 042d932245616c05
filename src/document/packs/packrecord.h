// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "document/install/folderset.h"

namespace rostrel {

// How an installed pack holds one file of the install: a file it put where there was none, a
// file it put in place of another (kept in Rostrel's folder, to be put back), or a file that
// was there with the pack's bytes already, which it shares with whoever put it there.
enum class FileRole { New, Replaced, Shared };
// The role's word in the record, which the command line prints too.
QString RoleName(FileRole role);

// One file of an installed pack. Paths are from the game folder, with '/' separators, spelled
// as they stand on disk.
struct PackFileRecord {
  QString path;
  FileRole role = FileRole::New;
  std::uint64_t size = 0;  // the pack's bytes, as installed
  std::uint64_t hash = 0;
  QString kept;  // a replaced file: where the bytes it replaced are kept
  std::uint64_t keptSize = 0;
  std::uint64_t keptHash = 0;
};

// One map of an installed pack as the install wrote its entry: the id of its record and the
// hashes of its lines (its container block and record, each line without its line break), of
// them all and of the record's fields alone, which a rename leaves as they are. Uninstall takes
// out only an entry that is still this one.
struct PackMapRecord {
  std::string name;
  std::string recordId;
  std::uint64_t hash = 0;
  std::uint64_t fieldsHash = 0;
};

// What the pack's own description says of it.
struct PackInfo {
  QString name;
  QString version;
  QString author;
  QString description;
};

// Where a map of a disabled pack stood, for its enable to put it back there: the map whose
// reference line came directly before its own, and the map whose record ended directly before
// its container block; empty where no map's did.
struct MapPlace {
  std::string map;
  std::string afterReference;
  std::string afterEntry;
};

struct InstalledPack {
  PackInfo info;
  QString source;                // the archive or folder it was installed from
  std::uint64_t sourceHash = 0;  // of its members' paths and bytes
  QString installed;             // when, in UTC, as ISO 8601
  std::uint64_t sequence = 0;    // its place in the order of installs
  std::vector<std::string> maps;
  // Its maps' entries as installed, in the order of maps; none in a record of a version that
  // did not keep them, whose maps' entries are of unknown content.
  std::vector<PackMapRecord> mapEntries;
  std::vector<PackFileRecord> files;
  QStringList folders;     // the folders the install made, made first listed first
  QStringList keptByUser;  // the pack's files not installed because the user kept their own
  // A disabled pack holds no file or map of the install: its maps and files, as they stood
  // when it was disabled, are kept as a pack in its library folder, from the game folder, and
  // its maps' places with them.
  bool disabled = false;
  QString library;
  std::vector<MapPlace> places;

  // The entry of its map of that name as installed; nullptr when the record does not know it.
  const PackMapRecord* EntryOf(std::string_view map) const;
};

// Whether the pack is enabled: its maps and files in the install, not kept aside in the library.
bool IsEnabled(const InstalledPack& pack);

// A pack of a profile, with the choices its install made for conflicts, which putting it back
// makes again: the files it replaced, and those the user kept their own of.
struct ProfilePack {
  QString name;
  QStringList replaced;
  QStringList keptByUser;
};

// A named set of enabled packs, in the order they are installed.
struct Profile {
  QString name;
  std::vector<ProfilePack> packs;
};

// Why a name a user gives a profile can name none: it is empty or holds a control character.
// Empty when it can.
QString WhyNoProfileName(const QString& name);
// Why a pack of that name cannot stand in a profile: its name is none a profile can have, or
// it holds a separator, which makes it a path. Empty when it can.
QString WhyNoProfilePackName(const QString& name);

// The packs installed in an install, in the order they were installed, and the profiles saved.
struct PackRecord {
  std::vector<InstalledPack> packs;
  std::uint64_t nextSequence = 1;
  std::vector<Profile> profiles;

  // The pack of that name, letter case folded as in file names; nullptr when none.
  const InstalledPack* Find(const QString& name) const;
  // The profile of that name, letter case folded as in file names; nullptr when none.
  const Profile* FindProfile(const QString& name) const;
  // The sequence of a pack installed now: past every pack's of the record, even where its
  // nextSequence was set back, so that no two packs share one.
  std::uint64_t TakeSequence();
};

// The record's file, beside the map list, and Rostrel's folder of the install beside it, which
// holds the files packs replaced.
QString PackRecordPath(const FolderSet& folders);
QString PackFolderPath(const FolderSet& folders);
// The library folder of a pack disabled now, from the game folder: named for its sequence.
QString PackLibraryPath(const FolderSet& folders, std::uint64_t sequence);

// Reads the install's record; an install without one has no packs. Throws, naming the file and
// what is wrong, when it cannot be read, is not a record this version understands or names a
// path that is none of the install's (see WhyNoInstallPath) or a kept copy that is none of
// Rostrel's (see WhyNoKeptCopy).
PackRecord ReadPackRecord(const FolderSet& folders);
QByteArray PackRecordBytes(const PackRecord& record);
// The same from bytes, for the record a journal carries, at path.
PackRecord PackRecordFromBytes(const QByteArray& bytes, const FolderSet& folders,
                               const QString& path);

// Hashes in the record are written as sixteen hexadecimal digits.
QString HashText(std::uint64_t hash);

}  // namespace rostrel
