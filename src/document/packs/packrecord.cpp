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

constexpr std::string_view kRoleNames[] = {"new", "replaced", "shared"};

}  // namespace

QString RoleName(FileRole role) {
  return QString::fromLatin1(kRoleNames[std::size_t(role)]);
}

namespace {

// Reading stops at the first thing wrong, which the failure names.
class RecordReader : public PackJsonReader {
 public:
  RecordReader(const FolderSet& folders, const QString& path)
      : PackJsonReader(Failure::PackRecordUnreadable, path), folders_(folders) {}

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
    const QString state = OptionalText(object, "state");
    if (state.isEmpty() || state == QLatin1String("enabled")) return false;
    if (state != QLatin1String("disabled"))
      Fail(QStringLiteral("\"%1\" is no state of a pack").arg(state));
    return true;
  }
  QStringList InstallPaths(const QStringList& paths) const {
    for (const QString& path : paths) InstallPath(path);
    return paths;
  }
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
    if (pack.disabled) {
      pack.library = LibraryFolder(Text(object, "library"));
      for (const QJsonObject& place : Objects(object, "places", "place"))
        pack.places.push_back(Place(place));
    }
    return pack;
  }

  PackRecord Record(const QByteArray& bytes) const {
    const QJsonObject root = Root(bytes, kRecordFormat);
    PackRecord record;
    record.nextSequence = Count(root, "nextSequence");
    for (const QJsonObject& pack : Objects(root, "packs", "pack"))
      record.packs.push_back(Pack(pack));
    return record;
  }

 private:
  const FolderSet& folders_;
};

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

}  // namespace

const InstalledPack* PackRecord::Find(const QString& name) const {
  for (const InstalledPack& pack : packs)
    if (SameFileName(pack.info.name, name)) return &pack;
  return nullptr;
}

std::uint64_t PackRecord::TakeSequence() {
  for (const InstalledPack& pack : packs) nextSequence = std::max(nextSequence, pack.sequence + 1);
  return nextSequence++;
}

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

QString PackLibraryPath(const FolderSet& folders, std::uint64_t sequence) {
  return PackFolderPath(folders).mid(folders.GameDir.size()) +
         QStringLiteral("library/%1").arg(sequence);
}

QString HashText(std::uint64_t hash) {
  return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

PackRecord PackRecordFromBytes(const QByteArray& bytes, const FolderSet& folders,
                               const QString& path) {
  return RecordReader(folders, path).Record(bytes);
}

PackRecord ReadPackRecord(const FolderSet& folders) {
  const QString path = PackRecordPath(folders);
  if (!AnythingAt(path)) return {};
  return PackRecordFromBytes(ReadWholeEntry(path, FileKind::PackRecord), folders, path);
}

QByteArray PackRecordBytes(const PackRecord& record) {
  QJsonArray packs;
  for (const InstalledPack& pack : record.packs) packs.append(PackObject(pack));
  const QJsonObject root{
      {"format", kRecordFormat}, {"nextSequence", double(record.nextSequence)}, {"packs", packs}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace rostrel
