// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packrecord.h"

#include <algorithm>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/error.h"
#include "document/install/files.h"
#include "document/packs/packjson.h"
#include "document/packs/packnames.h"
#include "document/text/namefolding.h"

namespace rostrel {

namespace {

constexpr int kRecordFormat = 1;

// The order must match FileRole's enumerators, since RoleName indexes by the role and Role turns
// an index back into one.
constexpr std::string_view kRoleNames[] = {"new", "replaced", "shared"};

}  // namespace

QString RoleName(FileRole role) {
  return QString::fromLatin1(kRoleNames[std::size_t(role)]);
}

namespace {

// Whether the last pack of the profile is one it holds already.
bool HoldsPackTwice(const Profile& profile) {
  // The profile must hold at least one pack. ProfileOf calls this after each push, so comparing
  // only the newest against the rest catches every repeated name.
  const QString& last = profile.packs.back().name;
  return std::any_of(profile.packs.begin(), profile.packs.end() - 1,
                     [&](const ProfilePack& pack) { return SameFileName(pack.name, last); });
}

// Reading stops at the first thing wrong, which the failure names.
class RecordReader : public PackJsonReader {
 public:
  RecordReader(const FolderSet& folders, const QString& path)
      : PackJsonReader(Failure::PackRecordUnreadable, path), folders_(folders) {}

  // The path comes back unchanged once it passes the check, so the record keeps the spelling it
  // was written with.
  QString InstallPath(const QString& path) const {
    if (QString why = WhyNoInstallPath(folders_, path); !why.isEmpty()) Fail(why);
    return path;
  }
  QString KeptCopy(const QString& path) const {
    if (QString why = WhyNoKeptCopy(folders_, path); !why.isEmpty()) Fail(why);
    return path;
  }
  QString LibraryFolder(const QString& path) const {
    if (QString why = WhyNoLibraryPath(folders_, path, true); !why.isEmpty()) Fail(why);
    return path;
  }
  MapPlace Place(const QJsonObject& object) const {
    return {Text(object, "map").toStdString(), OptionalText(object, "afterReference").toStdString(),
            OptionalText(object, "afterEntry").toStdString()};
  }
  // A record without a state is of an earlier version, whose packs were all enabled.
  bool Disabled(const QJsonObject& object) const {
    // "enabled" is accepted although PackObject never writes it: an enabled pack is written with
    // no state at all.
    const QString state = OptionalText(object, "state");
    if (state.isEmpty() || state == QLatin1String("enabled")) return false;
    if (state != QLatin1String("disabled"))
      Fail(QStringLiteral("\"%1\" is no state of a pack").arg(state));
    return true;
  }
  // Each path is checked and the list is returned as read, so the first bad path ends the reading.
  QStringList InstallPaths(const QStringList& paths) const {
    for (const QString& path : paths) InstallPath(path);
    return paths;
  }
  // The word must match exactly; letter case counts here.
  FileRole Role(const QJsonObject& object) const {
    const QString name = Text(object, "role");
    for (std::size_t i = 0; i < std::size(kRoleNames); ++i)
      if (name == QLatin1String(kRoleNames[i].data(), qsizetype(kRoleNames[i].size())))
        return FileRole(i);
    Fail(QStringLiteral("\"%1\" is no role of a file").arg(name));
  }

  PackFileRecord File(const QJsonObject& object) const {
    PackFileRecord file;
    file.path = InstallPath(Text(object, "path"));
    file.role = Role(object);
    file.size = Count(object, "size");
    file.hash = Hash(object, "hash");
    // The kept fields are read only for a replaced file, as FileObject writes them. For any other
    // role they stay empty and zero.
    if (file.role == FileRole::Replaced) {
      file.kept = KeptCopy(Text(object, "kept"));
      file.keptSize = Count(object, "keptSize");
      file.keptHash = Hash(object, "keptHash");
    }
    return file;
  }

  PackMapRecord MapEntry(const QJsonObject& object) const {
    return {Text(object, "name").toStdString(), Text(object, "recordId").toStdString(),
            Hash(object, "hash"), Hash(object, "fieldsHash")};
  }

  // Fields are read in this order, so the failure names the first wrong one in it. A missing
  // "mapEntries" means an earlier record, and EntryOf then finds nothing for its maps.
  InstalledPack Pack(const QJsonObject& object) const {
    InstalledPack pack;
    pack.info = {Text(object, "name"), OptionalText(object, "version"),
                 OptionalText(object, "author"), OptionalText(object, "description")};
    pack.source = Text(object, "source");
    pack.sourceHash = Hash(object, "sourceHash");
    pack.installed = Text(object, "installed");
    pack.sequence = Count(object, "sequence");
    for (const QString& map : Texts(object, "maps")) pack.maps.push_back(map.toStdString());
    if (object.contains(QLatin1String("mapEntries")))
      for (const QJsonObject& entry : Objects(object, "mapEntries", "entry"))
        pack.mapEntries.push_back(MapEntry(entry));
    for (const QJsonObject& file : Objects(object, "files", "file"))
      pack.files.push_back(File(file));
    pack.folders = InstallPaths(Texts(object, "folders"));
    pack.keptByUser = InstallPaths(Texts(object, "keptByUser"));
    pack.disabled = Disabled(object);
    // The library and the places are read only for a disabled pack, since PackObject writes them
    // only then. The library must be a folder directly in Rostrel's library folder (whole is
    // true).
    if (pack.disabled) {
      pack.library = LibraryFolder(Text(object, "library"));
      for (const QJsonObject& place : Objects(object, "places", "place"))
        pack.places.push_back(Place(place));
    }
    return pack;
  }

  ProfilePack PackOfProfile(const QJsonObject& object) const {
    ProfilePack pack;
    pack.name = Text(object, "name");
    // A pack name in a profile must also pass the profile-name rules and hold no '/' or '\'.
    if (QString why = WhyNoProfilePackName(pack.name); !why.isEmpty()) Fail(why);
    pack.replaced = InstallPaths(Texts(object, "replaced"));
    pack.keptByUser = InstallPaths(Texts(object, "keptByUser"));
    return pack;
  }

  Profile ProfileOf(const QJsonObject& object) const {
    Profile profile;
    profile.name = Text(object, "name");
    if (QString why = WhyNoProfileName(profile.name); !why.isEmpty()) Fail(why);
    for (const QJsonObject& pack : Objects(object, "packs", "pack")) {
      profile.packs.push_back(PackOfProfile(pack));
      if (HoldsPackTwice(profile))
        Fail(QStringLiteral("the profile \"%1\" holds the pack \"%2\" twice")
                 .arg(profile.name, profile.packs.back().name));
    }
    return profile;
  }

  // nextSequence is taken as written. TakeSequence later moves it past every pack's sequence, even
  // where it was set back.
  PackRecord Record(const QByteArray& bytes) const {
    const QJsonObject root = Root(bytes, kRecordFormat);
    PackRecord record;
    record.nextSequence = Count(root, "nextSequence");
    for (const QJsonObject& pack : Objects(root, "packs", "pack"))
      record.packs.push_back(Pack(pack));
    // A record of a version without profiles has none.
    if (root.contains(QLatin1String("profiles")))
      for (const QJsonObject& object : Objects(root, "profiles", "profile")) {
        Profile profile = ProfileOf(object);
        // Profile names are compared folded, so "Race" and "race" count as two profiles of the
        // same name.
        if (record.FindProfile(profile.name))
          Fail(QStringLiteral("two profiles are named \"%1\"").arg(profile.name));
        record.profiles.push_back(std::move(profile));
      }
    return record;
  }

 private:
  const FolderSet& folders_;
};

// Sizes are written as JSON numbers and hashes as HashText's sixteen digits, which the reader's
// Count and Hash read back.
QJsonObject FileObject(const PackFileRecord& file) {
  QJsonObject object{{"path", file.path},
                     {"role", RoleName(file.role)},
                     {"size", double(file.size)},
                     {"hash", HashText(file.hash)}};
  if (file.role == FileRole::Replaced) {
    object.insert("kept", file.kept);
    object.insert("keptSize", double(file.keptSize));
    object.insert("keptHash", HashText(file.keptHash));
  }
  return object;
}

QJsonObject MapEntryObject(const PackMapRecord& entry) {
  return {{"name", QString::fromStdString(entry.name)},
          {"recordId", QString::fromStdString(entry.recordId)},
          {"hash", HashText(entry.hash)},
          {"fieldsHash", HashText(entry.fieldsHash)}};
}

// Every field but the state, library and places is always written, with mapEntries included even
// when empty. A record written here therefore always carries entries.
QJsonObject PackObject(const InstalledPack& pack) {
  QJsonArray maps;
  for (const std::string& map : pack.maps) maps.append(QString::fromStdString(map));
  QJsonArray mapEntries;
  for (const PackMapRecord& entry : pack.mapEntries) mapEntries.append(MapEntryObject(entry));
  QJsonArray files;
  for (const PackFileRecord& file : pack.files) files.append(FileObject(file));
  QJsonObject object{{"name", pack.info.name},
                     {"version", pack.info.version},
                     {"author", pack.info.author},
                     {"description", pack.info.description},
                     {"source", pack.source},
                     {"sourceHash", HashText(pack.sourceHash)},
                     {"installed", pack.installed},
                     {"sequence", double(pack.sequence)},
                     {"maps", maps},
                     {"mapEntries", mapEntries},
                     {"files", files},
                     {"folders", QJsonArray::fromStringList(pack.folders)},
                     {"keptByUser", QJsonArray::fromStringList(pack.keptByUser)}};
  // Only a disabled pack gets a state; leaving it out for an enabled one keeps the record as
  // versions without states wrote it.
  if (pack.disabled) {
    QJsonArray places;
    for (const MapPlace& place : pack.places)
      places.append(QJsonObject{{"map", QString::fromStdString(place.map)},
                                {"afterReference", QString::fromStdString(place.afterReference)},
                                {"afterEntry", QString::fromStdString(place.afterEntry)}});
    object.insert("state", QStringLiteral("disabled"));
    object.insert("library", pack.library);
    object.insert("places", places);
  }
  return object;
}

// Mirrors PackOfProfile: a name, and per pack its replaced and kept-by-user paths.
QJsonObject ProfileObject(const Profile& profile) {
  QJsonArray packs;
  for (const ProfilePack& pack : profile.packs)
    packs.append(QJsonObject{{"name", pack.name},
                             {"replaced", QJsonArray::fromStringList(pack.replaced)},
                             {"keptByUser", QJsonArray::fromStringList(pack.keptByUser)}});
  return {{"name", profile.name}, {"packs", packs}};
}

}  // namespace

bool IsEnabled(const InstalledPack& pack) {
  return !pack.disabled;
}

QString WhyNoProfileName(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("a profile's name is empty");
  // Only category Cc counts; a name made only of spaces passes.
  if (std::any_of(name.begin(), name.end(),
                  [](QChar c) { return c.category() == QChar::Other_Control; }))
    return QStringLiteral("\"%1\" holds a control character").arg(name);
  return {};
}

QString WhyNoProfilePackName(const QString& name) {
  if (QString why = WhyNoProfileName(name); !why.isEmpty()) return why;
  if (name.contains(u'/') || name.contains(u'\\'))
    return QStringLiteral("\"%1\" is a path, no pack's name").arg(name);
  return {};
}

// A linear search in stored order that returns the first folded match.
const Profile* PackRecord::FindProfile(const QString& name) const {
  for (const Profile& profile : profiles)
    if (SameFileName(profile.name, name)) return &profile;
  return nullptr;
}

// A linear search in install order, comparing names folded as file names are.
const InstalledPack* PackRecord::Find(const QString& name) const {
  for (const InstalledPack& pack : packs)
    if (SameFileName(pack.info.name, name)) return &pack;
  return nullptr;
}

// Example: packs with sequences 3 and 5 and nextSequence 2 give 6, and nextSequence becomes 7.
std::uint64_t PackRecord::TakeSequence() {
  for (const InstalledPack& pack : packs) nextSequence = std::max(nextSequence, pack.sequence + 1);
  return nextSequence++;
}

// Unlike Find, map names are compared exactly, byte for byte.
const PackMapRecord* InstalledPack::EntryOf(std::string_view map) const {
  for (const PackMapRecord& entry : mapEntries)
    if (entry.name == map) return &entry;
  return nullptr;
}

QString PackRecordPath(const FolderSet& folders) {
  return folders.TweakDir + QStringLiteral("rostrel-packs.json");
}

QString PackFolderPath(const FolderSet& folders) {
  return folders.TweakDir + QStringLiteral("rostrel-packs/");
}

// The pack folder's path has its game-folder prefix cut off, which assumes TweakDir lies within
// GameDir. Since PackFolderPath ends in '/', sequence 7 gives that relative path followed by
// "library/7".
QString PackLibraryPath(const FolderSet& folders, std::uint64_t sequence) {
  return PackFolderPath(folders).mid(folders.GameDir.size()) +
         QStringLiteral("library/%1").arg(sequence);
}

// The hash is zero-padded to sixteen lowercase hexadecimal digits: 255 gives "00000000000000ff".
QString HashText(std::uint64_t hash) {
  return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

PackRecord PackRecordFromBytes(const QByteArray& bytes, const FolderSet& folders,
                               const QString& path) {
  return RecordReader(folders, path).Record(bytes);
}

PackRecord ReadPackRecord(const FolderSet& folders) {
  const QString path = PackRecordPath(folders);
  // With nothing at the path, the record is empty, and nextSequence keeps its default of 1.
  if (!AnythingAt(path)) return {};
  return PackRecordFromBytes(ReadWholeEntry(path, FileKind::PackRecord), folders, path);
}

QByteArray PackRecordBytes(const PackRecord& record) {
  QJsonArray packs;
  for (const InstalledPack& pack : record.packs) packs.append(PackObject(pack));
  QJsonObject root{
      {"format", kRecordFormat}, {"nextSequence", double(record.nextSequence)}, {"packs", packs}};
  // Written only when there are any, so that a record without stays as earlier versions read it.
  if (!record.profiles.empty()) {
    QJsonArray profiles;
    for (const Profile& profile : record.profiles) profiles.append(ProfileObject(profile));
    root.insert("profiles", profiles);
  }
  // The JSON is indented, one key per line.
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace rostrel
