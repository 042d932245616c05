// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/error.h"
#include "document/install/folderset.h"
#include "document/packs/packjournal.h"
#include "document/packs/packrecord.h"
#include "support/filebytes.h"
#include "support/installfiles.h"
#include "support/sampleinstall.h"

using namespace rostrel;

namespace {

// A value of the file changed in place: the object, or the first object of an array, at each
// key of the way, then the last key set to value.
void SetValue(QJsonObject& object, QStringList way, const QJsonValue& value) {
  const QString key = way.takeFirst();
  if (way.isEmpty()) {
    object[key] = value;
    return;
  }
  if (object[key].isArray()) {
    QJsonArray array = object[key].toArray();
    QJsonObject first = array[0].toObject();
    SetValue(first, way, value);
    array[0] = first;
    object[key] = array;
  } else {
    QJsonObject inner = object[key].toObject();
    SetValue(inner, way, value);
    object[key] = inner;
  }
}

// A value of the file damaged: one of the root, one of the first item (the first undo step, the
// first file of the first pack), or the list of the items (the undo steps, the packs) itself.
struct Damage {
  enum class At { Root, Item, Items };
  const char* what;
  At at;
  const char* key;  // none for the list
  QJsonValue value;
};

// Where the journal and the record once read their values each in its own way: a value of the
// wrong type, or a number that is no count, refuses either file, never read as some default.
const Damage kDamages[] = {
    {"a hash given as a number", Damage::At::Item, "hash", 255},
    {"a hash given as a boolean", Damage::At::Item, "hash", true},
    {"the format given as a text", Damage::At::Root, "format", "1"},
    {"the format missing", Damage::At::Root, "format", QJsonValue::Undefined},
    {"a size given as a text", Damage::At::Item, "size", "4"},
    {"a size that is negative", Damage::At::Item, "size", -4},
    {"a size with a fraction", Damage::At::Item, "size", 4.5},
    {"a path given as a number", Damage::At::Item, "path", 7},
    {"the list given as an object", Damage::At::Items, nullptr, QJsonObject()},
    {"an item that is no object", Damage::At::Items, nullptr, QJsonArray{3}},
};

// The keys of the way to the damaged value, from the root, given the way to the list and the
// key of the item's array in the list's first element, if any.
QStringList Way(const Damage& damage, const QStringList& toItem) {
  switch (damage.at) {
    case Damage::At::Root:
      return {damage.key};
    case Damage::At::Item:
      return toItem + QStringList{damage.key};
    case Damage::At::Items:
      return toItem.mid(0, 1);
  }
  return {};
}

// The record of one pack with one file, as written.
QJsonObject ValidRecord() {
  InstalledPack pack;
  pack.info.name = "Islands";
  pack.source = "/packs/Islands.zip";
  pack.sourceHash = 1;
  pack.installed = "2026-12-18T03:00:00Z";
  pack.sequence = 1;
  pack.maps = {"Isle"};
  pack.mapEntries = {{"Isle", "Isle-0", 2, 3}};
  PackFileRecord file;
  file.path = "data/maps/Isle.xan";
  file.size = 4;
  file.hash = 5;
  pack.files = {file};
  PackRecord record;
  record.packs = {pack};
  record.nextSequence = 2;
  return QJsonDocument::fromJson(PackRecordBytes(record)).object();
}

// A journal of a step stopped before its commit, whose one undo step removes the file it made.
QJsonObject ValidJournal(const test::SampleInstall& install) {
  install.Write("data/maps/New.xan", "new");
  const std::uint64_t mapList = BytesOfFile(install.Path("data/tweak/scripts.xml"))->hash;
  const FileBytes made = *BytesOfFile(install.Path("data/maps/New.xan"));
  return {{"format", 1},
          {"before", HashText(mapList)},
          {"after", HashText(mapList + 1)},
          {"undo", QJsonArray{QJsonObject{{"op", "remove"},
                                          {"path", "data/maps/New.xan"},
                                          {"size", double(made.size)},
                                          {"hash", HashText(made.hash)}}}},
          {"redo", QJsonArray()},
          {"record", QJsonObject{{"format", 1}, {"nextSequence", 1}, {"packs", QJsonArray()}}}};
}

Failure KindOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const Error& failure) {
    return failure.Kind();
  }
  return Failure::NoMemoryForCommand;
}

}  // namespace

TEST(PackJson, ADamagedValueRefusesTheRecord) {
  test::SampleInstall install;
  const FolderSet folders = DeriveFolderSet(install.Executable());
  const QString path = PackRecordPath(folders);
  ASSERT_EQ(PackRecordFromBytes(QJsonDocument(ValidRecord()).toJson(), folders, path).packs.size(),
            1u);
  for (const Damage& damage : kDamages) {
    QJsonObject record = ValidRecord();
    SetValue(record, Way(damage, {"packs", "files"}), damage.value);
    const QByteArray bytes = QJsonDocument(record).toJson();
    EXPECT_EQ(KindOf([&] { PackRecordFromBytes(bytes, folders, path); }),
              Failure::PackRecordUnreadable)
        << damage.what;
  }
}

TEST(PackJson, ADamagedValueRefusesTheJournalAndNothingIsDone) {
  {
    test::SampleInstall install;
    install.Write("data/tweak/rostrel-packs.journal",
                  QJsonDocument(ValidJournal(install)).toJson());
    SettlePackJournal(DeriveFolderSet(install.Executable()));
    EXPECT_FALSE(QFile::exists(install.Path("data/maps/New.xan")));
  }
  const Damage journalOnly[] = {
      {"the mark given as a text", Damage::At::Root, "committed", "yes"},
      {"a step's source given as a number", Damage::At::Item, "from", 7},
  };
  std::vector<Damage> damages(std::begin(kDamages), std::end(kDamages));
  damages.insert(damages.end(), std::begin(journalOnly), std::end(journalOnly));
  for (const Damage& damage : damages) {
    test::SampleInstall install;
    QJsonObject journal = ValidJournal(install);
    SetValue(journal, Way(damage, {"undo"}), damage.value);
    const QByteArray bytes = QJsonDocument(journal).toJson();
    install.Write("data/tweak/rostrel-packs.journal", bytes);
    const test::InstallSnapshot before = test::FilesOfInstall(install.Root());
    EXPECT_EQ(KindOf([&] { SettlePackJournal(DeriveFolderSet(install.Executable())); }),
              Failure::PackJournalUnreadable)
        << damage.what;
    EXPECT_TRUE(test::FilesOfInstall(install.Root()) == before) << damage.what;
  }
}

namespace {

// The record of ValidRecord with two profiles: one of its pack with a choice of each kind, and
// one of no pack.
QJsonObject RecordWithProfiles() {
  QJsonObject record = ValidRecord();
  const QJsonObject islands{{"name", "Islands"},
                            {"replaced", QJsonArray{"data/scripts/stdvs.lua"}},
                            {"keptByUser", QJsonArray{"data/frontend/levels/Isle.tga"}}};
  record["profiles"] =
      QJsonArray{QJsonObject{{"name", "Abend \"spät\""}, {"packs", QJsonArray{islands}}},
                 QJsonObject{{"name", "none"}, {"packs", QJsonArray()}}};
  return record;
}

}  // namespace

TEST(PackJson, ProfilesComeBackAsWrittenAndARecordWithoutThemReadsAsBefore) {
  test::SampleInstall install;
  const FolderSet folders = DeriveFolderSet(install.Executable());
  const QString path = PackRecordPath(folders);

  const QByteArray bytes = QJsonDocument(RecordWithProfiles()).toJson();
  const PackRecord record = PackRecordFromBytes(bytes, folders, path);
  ASSERT_EQ(record.profiles.size(), 2u);
  EXPECT_EQ(record.profiles[0].name, "Abend \"spät\"");
  ASSERT_EQ(record.profiles[0].packs.size(), 1u);
  EXPECT_EQ(record.profiles[0].packs[0].name, "Islands");
  EXPECT_EQ(record.profiles[0].packs[0].replaced, QStringList{"data/scripts/stdvs.lua"});
  EXPECT_EQ(record.profiles[0].packs[0].keptByUser, QStringList{"data/frontend/levels/Isle.tga"});
  EXPECT_TRUE(record.profiles[1].packs.empty());
  EXPECT_EQ(record.FindProfile("ABEND \"SPÄT\""), &record.profiles[0]);
  EXPECT_EQ(PackRecordBytes(record), bytes);

  // A record of a version without profiles has none, and is written back byte for byte.
  QJsonObject oldJson = ValidRecord();
  oldJson.remove("profiles");
  const QByteArray old = QJsonDocument(oldJson).toJson();
  const PackRecord oldRecord = PackRecordFromBytes(old, folders, path);
  EXPECT_TRUE(oldRecord.profiles.empty());
  EXPECT_EQ(PackRecordBytes(oldRecord), old);
}

TEST(PackJson, ADamagedProfileRefusesTheRecord) {
  test::SampleInstall install;
  const FolderSet folders = DeriveFolderSet(install.Executable());
  const QString path = PackRecordPath(folders);
  const QJsonObject islands{
      {"name", "Islands"}, {"replaced", QJsonArray()}, {"keptByUser", QJsonArray()}};
  const auto withPack = [&](const char* key, const QJsonValue& value) {
    QJsonObject pack = islands;
    pack[key] = value;
    return QJsonObject{{"name", "Evening"}, {"packs", QJsonArray{pack}}};
  };
  const struct {
    const char* what;
    QJsonValue profiles;
  } damages[] = {
      {"the profiles given as an object", QJsonObject()},
      {"a profile that is no object", QJsonArray{"Evening"}},
      {"a profile's name missing", QJsonArray{QJsonObject{{"packs", QJsonArray()}}}},
      {"a profile's name given as a number",
       QJsonArray{QJsonObject{{"name", 7}, {"packs", QJsonArray()}}}},
      {"a profile's name empty", QJsonArray{QJsonObject{{"name", ""}, {"packs", QJsonArray()}}}},
      {"a profile's name holding a control character",
       QJsonArray{QJsonObject{{"name", "Eve\nning"}, {"packs", QJsonArray()}}}},
      {"two profiles of one name in another letter case",
       QJsonArray{QJsonObject{{"name", "Evening"}, {"packs", QJsonArray()}},
                  QJsonObject{{"name", "EVENING"}, {"packs", QJsonArray()}}}},
      {"a profile's packs missing", QJsonArray{QJsonObject{{"name", "Evening"}}}},
      {"a pack named twice",
       QJsonArray{QJsonObject{
           {"name", "Evening"},
           {"packs", QJsonArray{islands, withPack("name", "ISLANDS")["packs"].toArray()[0]}}}}},
      {"a pack's name missing", QJsonArray{withPack("name", QJsonValue::Undefined)}},
      {"a pack's name that is a path", QJsonArray{withPack("name", "../Islands")}},
      {"a pack's name with a backslash", QJsonArray{withPack("name", "packs\\Islands")}},
      {"a replaced file outside the install",
       QJsonArray{withPack("replaced", QJsonArray{"../stdvs.lua"})}},
      {"a kept file that is Rostrel's own",
       QJsonArray{withPack("keptByUser", QJsonArray{"data/tweak/rostrel-packs.json"})}},
      {"a kept file given as a number", QJsonArray{withPack("keptByUser", QJsonArray{3})}},
  };
  for (const auto& damage : damages) {
    QJsonObject record = ValidRecord();
    record["profiles"] = damage.profiles;
    const QByteArray bytes = QJsonDocument(record).toJson();
    EXPECT_EQ(KindOf([&] { PackRecordFromBytes(bytes, folders, path); }),
              Failure::PackRecordUnreadable)
        << damage.what;
  }
}
