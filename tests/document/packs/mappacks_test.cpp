// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "document/entries/mapentry.h"
#include "document/error.h"
#include "document/gamedocument.h"
#include "document/mapexport.h"
#include "document/mappacks.h"
#include "document/packs/packjournal.h"
#include "document/packs/packsource.h"
#include "document/packs/packwriter.h"
#include "support/filebytes.h"
#include "support/installfiles.h"
#include "support/sampleinstall.h"

using namespace rostrel;

namespace {

using Files = test::InstallSnapshot;

Files InstallFiles(const test::SampleInstall& install) {
  return test::FilesOfInstall(install.Root());
}

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (std::string_view line : lines) (bytes += line) += "\r\n";
  return bytes;
}

// A map list of a pack holding an entry for each name, its map file named as the map.
std::string PackMapList(std::initializer_list<std::string_view> names) {
  std::string index, entries;
  for (std::string_view name : names) {
    const std::string n(name);
    index += "      <ContainerResources href='" + n + "'/>\r\n";
    entries += Lines({"    <XContainerResourceDetails id='" + n + "'>",
                      "      <Value href='" + n + "-0'/>", "      <Name>" + n + "</Name>",
                      "      <Flags>80</Flags>", "    </XContainerResourceDetails>",
                      "    <WXFE_LevelDetails id='" + n + "-0'>",
                      "      <Frontend_Name>The " + n + "</Frontend_Name>",
                      "      <Frontend_Briefing>Brief</Frontend_Briefing>",
                      "      <Frontend_Image>" + n + ".tga</Frontend_Image>",
                      "      <Level_ScriptName>stdvs</Level_ScriptName>",
                      "      <Level_FileName>" + n + "</Level_FileName>",
                      "      <Objectives>Obj</Objectives>", "      <Level_Number>7</Level_Number>",
                      "      <Level_Type>0</Level_Type>", "      <Lock>0</Lock>",
                      "      <Theme_Type>2</Theme_Type>", "      <Preview_Type>0</Preview_Type>",
                      "      <BonusTime>600</BonusTime>", "    </WXFE_LevelDetails>"});
  }
  return Lines({"<?xml version='1.0' encoding='UTF-8' ?>", "<xomArchive>", "  <xomObjects>",
                "    <XDataBank id='id-0'>"}) +
         index + Lines({"    </XDataBank>"}) + entries +
         Lines({"  </xomObjects>", "</xomArchive>"});
}

// A pack made as a folder of files, or as a zip of one top folder holding them.
class Pack {
 public:
  Pack(const QString& name, Files files, bool zipped = false) {
    const QString folder = dir_.filePath(name);
    for (const auto& [path, bytes] : files) {
      QDir().mkpath(QFileInfo(folder + u'/' + path).absolutePath());
      test::WriteBytes(folder + u'/' + path, bytes);
    }
    path_ = folder;
    if (!zipped) return;
    path_ = dir_.filePath(name + ".zip");
    PackWriter writer(path_);
    for (const auto& [path, bytes] : files)
      writer.AddBytes((name + u'/' + path).toStdString(), bytes);
    writer.Commit();
  }
  const QString& Path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
};

Files TwoMapPack(const std::string& tag = "isle") {
  return {{"data/tweak/scripts.xml", PackMapList({"Isle", "Crag"})},
          {"data/maps/Isle.xan", "isle map " + tag},
          {"data/maps/Crag.xan", "crag map"},
          {"data/frontend/levels/Isle.tga", "isle image"},
          {"data/scripts/stdvs.lua", "the sample's own stdvs, changed"},
          {"readme.txt", "read me"},
          {"rostrel-pack.json", R"({"name": "Islands", "version": "1.0", "author": "Ann"})"}};
}

std::unique_ptr<GameDocument> Open(const test::SampleInstall& install) {
  return std::move(OpenGameFolder(install.Executable()).document);
}

InstallPlan Install(const test::SampleInstall& install, const Pack& pack,
                    ConflictChoice choice = ConflictChoice::TakePack) {
  const auto document = Open(install);
  return InstallPack(*document, PackSource::Open(pack.Path()), {choice, {}});
}

void Uninstall(const test::SampleInstall& install, const QString& name) {
  const auto document = Open(install);
  UninstallPack(*document, name);
}

Failure KindOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const Error& failure) {
    return failure.Kind();
  }
  return Failure::NoMemoryForCommand;
}

TEST(MapPackInstall, AddsItsMapsAndFilesAndUninstallBringsEveryByteBack) {
  for (bool zipped : {false, true}) {
    test::SampleInstall install;
    const Files before = InstallFiles(install);
    const Pack pack("islands", TwoMapPack(), zipped);
    const InstallPlan done = Install(install, pack);

    const auto document = Open(install);
    EXPECT_TRUE(document->Lists("Isle") && document->Lists("Crag"));
    EXPECT_EQ(document->ReadRecord("Isle")[Field::Name], "The Isle");
    EXPECT_EQ(test::ReadBytes(install.Path("data/maps/Isle.xan")), "isle map isle");
    EXPECT_FALSE(QFile::exists(install.Path("readme.txt")));
    // Each map file gets its starter databank.
    EXPECT_TRUE(QFile::exists(install.Path("data/databanks/Crag.xml")));
    ASSERT_EQ(done.skipped.size(), 1u);
    EXPECT_EQ(done.skipped[0].member, "readme.txt");
    const PackRecord record = InstalledPacks(*document);
    ASSERT_EQ(record.packs.size(), 1u);
    EXPECT_EQ(record.packs[0].info.author, "Ann");
    EXPECT_EQ(record.packs[0].maps, (std::vector<std::string>{"Isle", "Crag"}));

    Uninstall(install, "islands");
    EXPECT_EQ(InstallFiles(install), before) << (zipped ? "zip" : "folder");
    EXPECT_TRUE(InstalledPacks(*Open(install)).packs.empty());
  }
}

TEST(MapPackInstall, ConflictsRefuseUnlessChosenAndKeepMineLeavesTheUsersFile) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  const Pack pack("islands", TwoMapPack());
  EXPECT_EQ(KindOf([&] { Install(install, pack, ConflictChoice::Undecided); }),
            Failure::PackConflicts);
  EXPECT_EQ(InstallFiles(install), before);

  Install(install, pack, ConflictChoice::KeepMine);
  EXPECT_EQ(install.Read("data/scripts/stdvs.lua").toStdString(),
            before.at("data/scripts/stdvs.lua"));
  EXPECT_EQ(InstalledPacks(*Open(install)).packs[0].keptByUser,
            QStringList{"data/scripts/stdvs.lua"});
  Uninstall(install, "Islands");
  EXPECT_EQ(InstallFiles(install), before);
}

// Cancel from another thread while the files go in stops the install before its commit: the
// files written so far go again and the install, its map list and record are as before.
TEST(MapPackInstall, CancelWhileFilesAreWrittenLeavesTheInstallAsItWas) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  Files files = TwoMapPack();
  // Enough bytes that the install is still writing when the cancel comes.
  for (int i = 0; i < 64; ++i)
    files[QStringLiteral("data/maps/extra/File%1.bin").arg(i)] =
        std::string(512 * 1024, char('a' + i % 26));
  const Pack pack("islands", files);
  const auto document = Open(install);
  PackProgress progress;
  std::thread canceller([&] {
    while (progress.done < 3) std::this_thread::yield();
    progress.cancelled = true;
  });
  bool cancelled = false;
  try {
    InstallPack(*document, PackSource::Open(pack.Path()), {ConflictChoice::TakePack, {}},
                InstallLock::kDefaultWait, &progress);
  } catch (const PackInstallCancelled&) {
    cancelled = true;
  }
  canceller.join();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(progress.total, 70u);  // with the starter databanks of two maps
  EXPECT_LT(progress.done, progress.total);
  EXPECT_EQ(InstallFiles(install), before);
  EXPECT_FALSE(QFileInfo::exists(install.Path("data/maps/extra")));
  EXPECT_FALSE(document->Lists("Isle"));
  EXPECT_FALSE(document->IsModified());
  EXPECT_TRUE(InstalledPacks(*Open(install)).packs.empty());
  // The install goes on as before: the same pack installs afterwards.
  InstallPack(*document, PackSource::Open(pack.Path()), {ConflictChoice::TakePack, {}});
  EXPECT_TRUE(Open(install)->Lists("Isle"));
}

TEST(MapPackInstall, RefusesAWholePackWhoseMapNameIsTaken) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  Files files = TwoMapPack();
  files["data/tweak/scripts.xml"] = PackMapList({"Isle", "tin"});
  const Pack pack("taken", files);
  EXPECT_EQ(KindOf([&] { Install(install, pack); }), Failure::PackMapNameTaken);
  EXPECT_EQ(InstallFiles(install), before);
}

// A name the map list cannot hold as it stands in the pack, a bare "&", a reference to a
// character no XML file may hold or a tab, refuses the whole pack; a "<" does so already as
// markup that its entry's header line cannot hold.
TEST(MapPackInstall, RefusesAWholePackWhoseMapNameNoMapListCanHold) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  for (const auto& [name, kind] : {std::pair{"Salt & Pepper", Failure::PackMapNameUnfit},
                                   std::pair{"Salt &amp Pepper", Failure::PackMapNameUnfit},
                                   std::pair{"Bell&#7;", Failure::PackMapNameUnfit},
                                   std::pair{"Tab\there", Failure::PackMapNameUnfit},
                                   std::pair{"1 < 2", Failure::PackEntryBeyondItself}}) {
    Files files = TwoMapPack();
    files["data/tweak/scripts.xml"] = PackMapList({"Isle", name});
    EXPECT_EQ(KindOf([&] { Install(install, Pack("unfit", files)); }), kind) << name;
    EXPECT_EQ(InstallFiles(install), before) << name;
  }
}

// An id names one object in the whole map list: a pack's map or record may take none that an
// element of the install holds already, a string resource or the map index among them.
TEST(MapPackInstall, RefusesAPackWhoseContainerOrRecordIdAnyElementHolds) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  const auto withRecordId = [](const std::string& id) {
    std::string list = PackMapList({"Reef"});
    for (std::size_t at; (at = list.find("'Reef-0'")) != std::string::npos;)
      list.replace(at, 8, "'" + id + "'");
    return list;
  };
  for (const std::string& list :
       {PackMapList({"FE.Version"}), PackMapList({"fe.version"}), PackMapList({"id"}),
        PackMapList({"ID-0"}), withRecordId("FE.Version"), withRecordId("id-0")}) {
    const Pack pack("taken", {{"data/tweak/scripts.xml", list}, {"data/maps/Reef.xan", "reef"}});
    EXPECT_EQ(KindOf([&] { Install(install, pack); }), Failure::PackMapNameTaken) << list;
    EXPECT_EQ(InstallFiles(install), before);
  }
}

// A pack that lists one of its maps twice, or gives two of its maps one id, is told so: the
// install holds neither.
TEST(MapPackInstall, APackThatListsAMapTwiceOrSharesAnIdIsToldSo) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  std::string twice = PackMapList({"Isle"});
  twice.insert(twice.find("    </XDataBank>"), "      <ContainerResources href='ISLE'/>\r\n");
  EXPECT_EQ(KindOf([&] {
              Install(install, Pack("twice", {{"data/tweak/scripts.xml", twice}}));
            }),
            Failure::PackMapListedTwice);
  // The second map's container takes the first one's record id.
  EXPECT_EQ(KindOf([&] {
              Install(install, Pack("shared",
                                    {{"data/tweak/scripts.xml", PackMapList({"Isle", "Isle-0"})}}));
            }),
            Failure::PackMapsShareId);
  EXPECT_EQ(InstallFiles(install), before);
}

// The pack's map index is read for its names alone: a reference spread over lines lists its
// map as one on a line of its own does.
TEST(MapPackInstall, AReferenceSpreadOverLinesListsItsMap) {
  test::SampleInstall install;
  std::string list = PackMapList({"Isle", "Crag"});
  for (const std::string name : {"Isle", "Crag"}) {
    const std::string reference = "<ContainerResources href='" + name + "'/>";
    list.replace(list.find(reference), reference.size(),
                 name == "Isle" ? "<ContainerResources\r\n        href='Isle'/>"
                                : "<ContainerResources href='Crag'\r\n      />");
  }
  const InstallPlan done = Install(install, Pack("spread", {{"data/tweak/scripts.xml", list}}));
  ASSERT_EQ(done.maps.size(), 2u);
  EXPECT_EQ(done.maps[0].name, "Isle");
  const auto document = Open(install);
  EXPECT_EQ(document->ReadRecord("Isle")[Field::Name], "The Isle");
  EXPECT_EQ(document->ReadRecord("Crag")[Field::Name], "The Crag");
}

// The line of a pack's map list that stands in place of Isle's Frontend_Name field.
std::string WithNameLine(const std::string& line) {
  std::string list = PackMapList({"Isle"});
  const std::string field = "      <Frontend_Name>The Isle</Frontend_Name>";
  return list.replace(list.find(field), field.size(), line);
}

// An entry goes into the install's map list byte for byte, so one whose lines reach beyond its
// own elements would end its blocks early and open others (a second container Tin before the
// install's own) or leave the install's elements unclosed; and one holding a character no map
// list may hold would make the whole file unreadable. Either is refused whole.
TEST(MapPackInstall, AnEntryReachingBeyondItselfOrHoldingAnUnfitCharacterIsRefused) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  const std::string isle = PackMapList({"Isle"});
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string list = isle;
    return list.replace(list.find(from), from.size(), to);
  };
  const std::pair<std::string, Failure> cases[] = {
      {WithNameLine("<Frontend_Name>x</Frontend_Name></WXFE_LevelDetails>"
                    "<XContainerResourceDetails id='Tin'><Value href='Tin-0'/></Frontend_Name>"),
       Failure::PackEntryBeyondItself},
      {WithNameLine("<Frontend_Name>x</Frontend_Name></XContainerResourceDetails>"),
       Failure::PackEntryBeyondItself},
      {WithNameLine("<Frontend_Name>x"), Failure::PackEntryBeyondItself},
      {WithNameLine("<Frontend_Name>x</Frontend_Name><Lock>"), Failure::PackEntryBeyondItself},
      {WithNameLine("<Frontend_Name a='</WXFE_LevelDetails>'>x</Frontend_Name>"),
       Failure::PackEntryBeyondItself},
      {WithNameLine("<Frontend_Name>x</Frontend_Name><!DOCTYPE x>"),
       Failure::PackEntryBeyondItself},
      {replaced("    </XDataBank>\r\n    <XContainerResourceDetails",
                "    </XDataBank><XContainerResourceDetails"),
       Failure::PackEntryBeyondItself},
      {replaced("    </XContainerResourceDetails>",
                "    </XContainerResourceDetails><XStringResourceDetails id='S'/>"),
       Failure::PackEntryBeyondItself},
      {replaced("    </WXFE_LevelDetails>", "    </WXFE_LevelDetails></xomObjects>"),
       Failure::PackEntryBeyondItself},
      {WithNameLine(std::string("<Frontend_Name>a\0b</Frontend_Name>", 34)),
       Failure::PackEntryCharacterUnfit},
      {WithNameLine("<Frontend_Name>a\x01</Frontend_Name>"), Failure::PackEntryCharacterUnfit},
      {WithNameLine("<Frontend_Name>a\x7f</Frontend_Name>"), Failure::PackEntryCharacterUnfit},
      {WithNameLine("<Frontend_Name>a\xef\xbf\xbf</Frontend_Name>"),
       Failure::PackEntryCharacterUnfit},
      {replaced("<Flags>80</Flags>", "<Flags mode='\x1b'>80</Flags>"),
       Failure::PackEntryCharacterUnfit},
      {replaced("<Flags>80</Flags>", "<Flags>80</Flags><!-- \x02 -->"),
       Failure::PackEntryCharacterUnfit},
  };
  for (const auto& [list, failure] : cases) {
    const Pack pack("beyond", {{"data/tweak/scripts.xml", list}, {"data/maps/Isle.xan", "isle"}});
    EXPECT_EQ(KindOf([&] { Install(install, pack); }), failure) << list;
    EXPECT_EQ(InstallFiles(install), before) << list;
  }
}

// What an install's own entry may hold goes in from a pack too: comments, a CDATA section, an
// element over lines or closing itself, tabs, attributes, references.
TEST(MapPackInstall, AnEntryOfItsOwnElementsInstallsHoweverItIsLaidOut) {
  for (const std::string& line :
       {std::string("\t<Frontend_Name>The Isle</Frontend_Name>\t"),
        std::string("<Frontend_Name lang=\"en\" note='a > b'>The Isle</Frontend_Name>"),
        std::string("<Frontend_Name>The Isle</Frontend_Name> <!-- </WXFE_LevelDetails> -->"),
        std::string("<!--\r\n<XContainerResourceDetails id='Tin'>\r\n-->"
                    "<Frontend_Name>The Isle</Frontend_Name>"),
        std::string("<Frontend_Name><![CDATA[The Isle</WXFE_LevelDetails>]]></Frontend_Name>"),
        std::string("<Frontend_Name>The Isle</Frontend_Name><Weather wind='3'/>"
                    "<Music>\r\n  Jungle &amp; Rain\r\n</Music><?game hint?>")}) {
    test::SampleInstall install;
    InstallPlan done;
    EXPECT_NO_THROW(
        done = Install(install, Pack("laid out", {{"data/tweak/scripts.xml", WithNameLine(line)}})))
        << line;
    const auto document = Open(install);
    EXPECT_TRUE(document->Lists("Isle")) << line;
    EXPECT_EQ(document->ReadRecord("Isle")[Field::MapFile], "Isle") << line;
    EXPECT_EQ(document->ReadRecord("Tin")[Field::Name], "Tin") << line;
  }
}

TEST(MapPackInstall, ALinkPlantedAsRostrelsFolderOfKeptFilesIsNotWrittenThrough) {
  test::SampleInstall install;
  QTemporaryDir outside;
  ASSERT_TRUE(QFile::link(outside.path(), install.Path("data/tweak/rostrel-packs")));
  const Files before = InstallFiles(install);
  const Pack pack("islands", TwoMapPack());
  EXPECT_EQ(KindOf([&] { Install(install, pack); }), Failure::PackTargetThroughLink);
  EXPECT_TRUE(QDir(outside.path()).isEmpty());
  EXPECT_EQ(InstallFiles(install), before);
}

TEST(MapPackInstall, APackWithoutMapListGetsAMapForEachMapFile) {
  test::SampleInstall install;
  const Pack pack(
      "loose", {{"data/maps/Reef.xan", "reef"}, {"data/frontend/levels/reef.tga", "reef image"}});
  Install(install, pack);
  const auto document = Open(install);
  ASSERT_TRUE(document->Lists("Reef"));
  const MapRecord record = document->ReadRecord("Reef");
  EXPECT_EQ(record[Field::MapFile], "Reef");
  EXPECT_EQ(record[Field::Image], "reef.tga");
}

// Two packs that share one file and conflict on another, taken out in either order, leave the
// install as it was.
TEST(MapPackInstall, TwoPacksSharingAndConflictingUninstallInEitherOrder) {
  for (bool firstOutFirst : {true, false}) {
    test::SampleInstall install;
    const Files before = InstallFiles(install);
    const Pack first("first", {{"data/tweak/scripts.xml", PackMapList({"Isle"})},
                               {"data/maps/Isle.xan", "isle"},
                               {"data/scripts/shared.lua", "shared"},
                               {"data/scripts/fought.lua", "first's"},
                               {"data/scripts/stdvs.lua", "first's stdvs"}});
    const Pack second("second", {{"data/tweak/scripts.xml", PackMapList({"Crag"})},
                                 {"data/maps/Crag.xan", "crag"},
                                 {"data/scripts/shared.lua", "shared"},
                                 {"data/scripts/fought.lua", "second's"},
                                 {"data/scripts/stdvs.lua", "second's stdvs"}});
    Install(install, first);
    Install(install, second);
    EXPECT_EQ(install.Read("data/scripts/fought.lua"), "second's");
    Uninstall(install, firstOutFirst ? "first" : "second");
    EXPECT_EQ(install.Read("data/scripts/shared.lua"), "shared");
    EXPECT_EQ(install.Read("data/scripts/fought.lua"), firstOutFirst ? "second's" : "first's");
    Uninstall(install, firstOutFirst ? "second" : "first");
    EXPECT_EQ(InstallFiles(install), before)
        << (firstOutFirst ? "first out first" : "second first");
  }
}

TEST(MapPackInstall, AnUpdateReplacesTheOldVersionInOneStep) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  const Pack v1("islands", TwoMapPack("one"));
  Files next = TwoMapPack("two");
  next["data/tweak/scripts.xml"] = PackMapList({"Isle", "Reef"});
  next.erase("data/maps/Crag.xan");
  next["data/maps/Reef.xan"] = "reef";
  const Pack v2("islands", next);
  Install(install, v1);
  const InstallPlan update = Install(install, v2);
  ASSERT_TRUE(update.update.has_value());
  const auto document = Open(install);
  EXPECT_TRUE(document->Lists("Reef"));
  EXPECT_FALSE(document->Lists("Crag"));
  EXPECT_FALSE(QFile::exists(install.Path("data/maps/Crag.xan")));
  EXPECT_EQ(install.Read("data/maps/Isle.xan"), "isle map two");
  EXPECT_EQ(InstalledPacks(*document).packs.size(), 1u);
  Uninstall(install, "Islands");
  EXPECT_EQ(InstallFiles(install), before);
}

// The same pack installed again updates itself even when it replaced nothing of the user's, so
// that Rostrel's folder of kept files is not there yet when the update's steps are checked.
TEST(MapPackInstall, AnUpdateOfAPackOfNewFilesOnly) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  Files files = TwoMapPack();
  files.erase("data/scripts/stdvs.lua");
  const Pack pack("islands", files);
  Install(install, pack);
  ASSERT_FALSE(QFileInfo::exists(install.Path("data/tweak/rostrel-packs/kept")));
  EXPECT_TRUE(Install(install, pack).update.has_value());
  EXPECT_EQ(InstalledPacks(*Open(install)).packs.size(), 1u);
  Uninstall(install, "Islands");
  EXPECT_EQ(InstallFiles(install), before);
}

TEST(MapPackUninstall, KeepsAFileTheUserChangedAndNamesIt) {
  test::SampleInstall install;
  const Pack pack("islands", TwoMapPack());
  Install(install, pack);
  install.Write("data/maps/Crag.xan", "my own crag");
  const auto document = Open(install);
  const UninstallPlan done = UninstallPack(*document, "Islands");
  EXPECT_EQ(install.Read("data/maps/Crag.xan"), "my own crag");
  const auto crag = std::find_if(done.files.begin(), done.files.end(), [](const auto& removal) {
    return removal.file.path == "data/maps/Crag.xan";
  });
  ASSERT_NE(crag, done.files.end());
  EXPECT_EQ(crag->action, PlannedRemoval::Action::KeepChanged);
  EXPECT_FALSE(QFile::exists(install.Path("data/maps/Isle.xan")));
}

// The bytes of a file of the install, or none when it is not there.
std::string BytesIn(const test::SampleInstall& install, const QString& path) {
  const Files files = InstallFiles(install);
  const auto found = files.find(path);
  return found == files.end() ? std::string() : found->second;
}

QJsonObject RecordOf(const test::SampleInstall& install) {
  return QJsonDocument::fromJson(install.Read("data/tweak/rostrel-packs.json")).object();
}

void WriteRecord(const test::SampleInstall& install, const QJsonObject& record) {
  install.Write("data/tweak/rostrel-packs.json", QJsonDocument(record).toJson());
}

// The record as an earlier version wrote it, keeping no entry of each map; with source, as if
// the pack had been installed from there.
void ForgetMapEntries(const test::SampleInstall& install, const QString& source = {}) {
  QJsonObject record = RecordOf(install);
  QJsonArray packs = record["packs"].toArray();
  QJsonObject pack = packs[0].toObject();
  pack.remove("mapEntries");
  if (!source.isEmpty()) pack["source"] = source;
  packs[0] = pack;
  record["packs"] = packs;
  WriteRecord(install, record);
}

// The user's work on a pack's maps, or another pack's map of the same name, outlives the
// pack's uninstall, and a map that stays keeps the files it names; the pack's own map as it
// installed it goes.
TEST(MapPackUninstall, TakesOutOnlyTheMapsThatAreStillThePacksAsInstalled) {
  struct Case {
    const char* what;
    std::function<void(const test::SampleInstall&)> change;
    std::function<void(const test::SampleInstall&)> expect;
  };
  const Pack other("other", {{"data/tweak/scripts.xml", PackMapList({"Isle"})},
                             {"data/maps/Isle.xan", "isle map isle"}});
  const Case cases[] = {
      {"the user's own map under a pack map's name",
       [](const test::SampleInstall& install) {
         const auto document = Open(install);
         document->DeleteMap("Isle", GameDocument::AndSave::Yes);
         MapRecord mine = StarterRecord("Isle");
         mine[Field::Name] = "My own isle";
         document->AddMap("Isle", mine, GameDocument::AndSave::Yes);
       },
       [](const test::SampleInstall& install) {
         const auto document = Open(install);
         ASSERT_TRUE(document->Lists("Isle"));
         EXPECT_EQ(document->ReadRecord("Isle")[Field::Name], "My own isle");
         EXPECT_EQ(BytesIn(install, "data/maps/Isle.xan"), "isle map isle");
         EXPECT_FALSE(document->Lists("Crag"));
       }},
      {"a set on a pack map",
       [](const test::SampleInstall& install) {
         Open(install)->StoreField({"Isle"}, Field::Name, "Set by me", GameDocument::AndSave::Yes);
       },
       [](const test::SampleInstall& install) {
         const auto document = Open(install);
         ASSERT_TRUE(document->Lists("Isle"));
         EXPECT_EQ(document->ReadRecord("Isle")[Field::Name], "Set by me");
         EXPECT_EQ(BytesIn(install, "data/maps/Isle.xan"), "isle map isle");
         EXPECT_EQ(BytesIn(install, "data/frontend/levels/Isle.tga"), "isle image");
         EXPECT_FALSE(document->Lists("Crag"));
         EXPECT_FALSE(QFile::exists(install.Path("data/maps/Crag.xan")));
       }},
      {"a renamed pack map",
       [](const test::SampleInstall& install) {
         Open(install)->RenameMap("Isle", "Reef", GameDocument::AndSave::Yes);
       },
       [](const test::SampleInstall& install) {
         const auto document = Open(install);
         ASSERT_TRUE(document->Lists("Reef"));
         EXPECT_EQ(document->ReadRecord("Reef")[Field::Name], "The Isle");
         EXPECT_EQ(BytesIn(install, "data/maps/Isle.xan"), "isle map isle");
         EXPECT_TRUE(QFile::exists(install.Path("data/databanks/Isle.xml")));
         EXPECT_FALSE(document->Lists("Crag"));
       }},
      {"another pack's map of that name, with the same entry",
       [&](const test::SampleInstall& install) {
         Open(install)->DeleteMap("Isle", GameDocument::AndSave::Yes);
         Install(install, other);
       },
       [](const test::SampleInstall& install) {
         EXPECT_TRUE(Open(install)->Lists("Isle"));
         EXPECT_EQ(BytesIn(install, "data/maps/Isle.xan"), "isle map isle");
         Uninstall(install, "other");
         EXPECT_FALSE(Open(install)->Lists("Isle"));
         // The files its map named went over to it, and go with it.
         for (const char* file :
              {"data/maps/Isle.xan", "data/frontend/levels/Isle.tga", "data/databanks/Isle.xml"})
           EXPECT_FALSE(QFile::exists(install.Path(file))) << file;
       }},
      {"a record of an earlier version, which kept no entries, whose pack is gone",
       [](const test::SampleInstall& install) { ForgetMapEntries(install, "/nowhere/islands"); },
       [](const test::SampleInstall& install) {
         const auto document = Open(install);
         EXPECT_TRUE(document->Lists("Isle") && document->Lists("Crag"));
         EXPECT_EQ(BytesIn(install, "data/maps/Crag.xan"), "crag map");
       }},
      {"a record of an earlier version whose pack is still where it was, and a set since",
       [](const test::SampleInstall& install) {
         ForgetMapEntries(install);
         Open(install)->StoreField({"Isle"}, Field::Name, "Set by me", GameDocument::AndSave::Yes);
       },
       [](const test::SampleInstall& install) {
         const auto document = Open(install);
         ASSERT_TRUE(document->Lists("Isle"));
         EXPECT_EQ(document->ReadRecord("Isle")[Field::Name], "Set by me");
         EXPECT_EQ(BytesIn(install, "data/maps/Isle.xan"), "isle map isle");
         EXPECT_FALSE(document->Lists("Crag"));
         EXPECT_FALSE(QFile::exists(install.Path("data/maps/Crag.xan")));
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    test::SampleInstall install;
    const Pack pack("islands", TwoMapPack());
    Install(install, pack);
    test.change(install);
    Uninstall(install, "Islands");
    EXPECT_EQ(InstalledPacks(*Open(install)).Find("Islands"), nullptr);
    test.expect(install);
  }
}

// Three packs holding one file of the install, one with the install's own bytes, one with
// others, and a file new to the install that two of them hold with bytes of their own: however
// they go in and come out, every byte of the install comes back, the user's file above all.
TEST(MapPackUninstall, PacksSharingReplacingAndAddingOnePathGiveTheInstallBackInAnyOrder) {
  const std::string own = test::SampleInstall().Read("data/scripts/stdvs.lua").toStdString();
  const std::vector<std::pair<QString, Files>> packs = {
      {"Sharer", {{"data/maps/Sha.xan", "sha"}, {"data/scripts/stdvs.lua", own}}},
      {"Replacer",
       {{"data/maps/Rep.xan", "rep"},
        {"data/scripts/stdvs.lua", "the replacer's stdvs"},
        {"data/scripts/fresh.lua", "the replacer's fresh"}}},
      {"Adder", {{"data/maps/Add.xan", "add"}, {"data/scripts/fresh.lua", "the adder's fresh"}}}};
  std::vector<std::unique_ptr<Pack>> made;
  for (const auto& [name, files] : packs) made.push_back(std::make_unique<Pack>(name, files));
  std::vector<std::size_t> installOrder = {0, 1, 2};
  do {
    std::vector<std::size_t> uninstallOrder = {0, 1, 2};
    do {
      test::SampleInstall install;
      const Files before = InstallFiles(install);
      std::string order;
      for (const std::size_t pack : installOrder) {
        Install(install, *made[pack]);
        order += " +" + packs[pack].first.toStdString();
      }
      for (const std::size_t pack : uninstallOrder) {
        Uninstall(install, packs[pack].first);
        order += " -" + packs[pack].first.toStdString();
      }
      EXPECT_EQ(InstallFiles(install), before) << order;
    } while (std::next_permutation(uninstallOrder.begin(), uninstallOrder.end()));
  } while (std::next_permutation(installOrder.begin(), installOrder.end()));
}

// An update takes out the old version's maps as an uninstall does: one the user changed stays,
// and the new version of it, which would overwrite the change, refuses the update whole.
TEST(MapPackInstall, AnUpdateOverAMapTheUserChangedIsRefusedWithNothingDone) {
  test::SampleInstall install;
  const Pack pack("islands", TwoMapPack());
  Install(install, pack);
  Open(install)->StoreField({"Isle"}, Field::Name, "Set by me", GameDocument::AndSave::Yes);
  const Files before = InstallFiles(install);
  EXPECT_EQ(KindOf([&] { Install(install, pack); }), Failure::PackMapNameTaken);
  EXPECT_EQ(InstallFiles(install), before);
  EXPECT_EQ(Open(install)->ReadRecord("Isle")[Field::Name], "Set by me");
}

// A kept copy that is missing, changed or a link refuses the uninstall, and its update, before
// anything changes: the user's file would not come back, whatever the plan said.
TEST(MapPackUninstall, AKeptCopyThatIsNotAsKeptRefusesWithNothingDone) {
  QTemporaryDir outside;
  const std::function<void(const QString&, const QByteArray&)> tamperings[] = {
      [](const QString& copy, const QByteArray&) { QFile::remove(copy); },
      [](const QString& copy, const QByteArray&) { test::WriteBytes(copy, "other bytes"); },
      [&](const QString& copy, const QByteArray& bytes) {
        // A link to the very bytes kept: never read through, as the copy is not Rostrel's.
        test::WriteBytes(outside.filePath("elsewhere"), bytes.toStdString());
        QFile::remove(copy);
        QFile::link(outside.filePath("elsewhere"), copy);
      }};
  for (const auto& tamper : tamperings) {
    test::SampleInstall install;
    const Pack pack("islands", TwoMapPack());
    Install(install, pack);
    QString kept;
    for (const QJsonValue& file : RecordOf(install)["packs"][0]["files"].toArray())
      if (file["role"] == "replaced") kept = install.Path(file["kept"].toString());
    ASSERT_TRUE(QFile::exists(kept)) << kept.toStdString();
    tamper(kept, QByteArray::fromStdString(test::ReadBytes(kept)));
    const Files before = InstallFiles(install);
    const QByteArray record = install.Read("data/tweak/rostrel-packs.json");
    EXPECT_EQ(KindOf([&] { Uninstall(install, "Islands"); }), Failure::PackKeptCopyChanged);
    EXPECT_EQ(KindOf([&] { Install(install, pack); }), Failure::PackKeptCopyChanged);
    EXPECT_EQ(InstallFiles(install), before);
    EXPECT_EQ(install.Read("data/tweak/rostrel-packs.json"), record);
  }
}

// A record whose nextSequence was set back gives the next pack no number another holds: its
// kept copies go beside the other's, and each pack comes out alone.
TEST(MapPackInstall, ALoweredNextSequenceNeverWritesOverAnotherPacksKeptCopy) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  const Pack first("first", {{"data/tweak/scripts.xml", PackMapList({"Isle"})},
                             {"data/maps/Isle.xan", "isle"},
                             {"data/scripts/stdvs.lua", "first's stdvs"}});
  const Pack second("second", {{"data/tweak/scripts.xml", PackMapList({"Crag"})},
                               {"data/maps/Crag.xan", "crag"},
                               {"data/scripts/wormpot.lua", "second's wormpot"}});
  Install(install, first);
  QJsonObject record = RecordOf(install);
  record["nextSequence"] = 1;
  WriteRecord(install, record);
  Install(install, second);
  Uninstall(install, "second");
  EXPECT_EQ(install.Read("data/scripts/wormpot.lua").toStdString(),
            before.at("data/scripts/wormpot.lua"));
  ASSERT_NE(InstalledPacks(*Open(install)).Find("first"), nullptr);
  Uninstall(install, "first");
  EXPECT_EQ(InstallFiles(install), before);
}

// A folder two packs put files in goes with the last of them to go, whichever came first.
TEST(MapPackUninstall, AFolderMadeForTwoPacksGoesWithTheLastInEitherOrder) {
  for (bool firstOutFirst : {true, false}) {
    SCOPED_TRACE(firstOutFirst ? "first out first" : "second out first");
    test::SampleInstall install;
    const Files before = InstallFiles(install);
    const Pack first("first", {{"data/maps/far/Near.xan", "near"}});
    const Pack second("second", {{"data/maps/far/Away.xan", "away"}});
    Install(install, first);
    Install(install, second);
    Uninstall(install, firstOutFirst ? "first" : "second");
    EXPECT_TRUE(QFileInfo(install.Path("data/maps/far")).isDir());
    Uninstall(install, firstOutFirst ? "second" : "first");
    EXPECT_FALSE(QFileInfo::exists(install.Path("data/maps/far")));
    EXPECT_EQ(InstallFiles(install), before);
  }
}

// A record or journal that cannot be read stops every pack command with its reason, and is
// never replaced by a guess.
TEST(MapPackRecord, AnUnreadableRecordOrUndecidedJournalIsReportedNeverGuessed) {
  test::SampleInstall install;
  const Pack pack("islands", TwoMapPack());
  Install(install, pack);
  const QByteArray record = install.Read("data/tweak/rostrel-packs.json");
  for (const QByteArray& broken :
       {record.left(record.size() / 2),
        QByteArray(R"({"format": 9, "nextSequence": 1, "packs": []})"),
        QByteArray(R"({"format": 1, "nextSequence": 2, "packs": [{}]})")}) {
    install.Write("data/tweak/rostrel-packs.json", broken);
    const Files before = InstallFiles(install);
    EXPECT_EQ(KindOf([&] { InstalledPacks(*Open(install)); }), Failure::PackRecordUnreadable);
    EXPECT_EQ(KindOf([&] { Uninstall(install, "Islands"); }), Failure::PackRecordUnreadable);
    EXPECT_EQ(KindOf([&] { Install(install, pack); }), Failure::PackRecordUnreadable);
    EXPECT_EQ(InstallFiles(install), before);
    EXPECT_EQ(install.Read("data/tweak/rostrel-packs.json"), broken);
  }
  install.Write("data/tweak/rostrel-packs.json", record);
  install.Write("data/tweak/rostrel-packs.journal",
                R"({"format": 1, "before": "0000000000000001", "after": "0000000000000002",
                    "undo": [], "redo": [], "record": {}})");
  EXPECT_EQ(KindOf([&] { OpenGameFolder(install.Executable()); }), Failure::PackJournalUndecided);
  EXPECT_TRUE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
}

// A file of someone else's beside the install, which no journal or record may reach: at
// "../outside/victim.txt" from the game folder.
class Victim {
 public:
  explicit Victim(const test::SampleInstall& install)
      : folder_(QDir::cleanPath(install.Root() + "/../outside")) {
    QDir().mkpath(folder_ + "/empty");
    test::WriteBytes(Path(), "someone else's only copy");
    bytes_ = *BytesOfFile(Path());
  }
  QString Path() const { return folder_ + "/victim.txt"; }
  QString Folder() const { return folder_; }
  const FileBytes& Bytes() const { return bytes_; }
  bool Untouched() const {
    return QFile::exists(Path()) && test::ReadBytes(Path()) == "someone else's only copy" &&
           QFileInfo(folder_ + "/empty").isDir() && QDir(folder_).count() == 4;
  }

 private:
  QString folder_;
  FileBytes bytes_;
};

QJsonObject StepJson(const char* op, const QString& path, const FileBytes& bytes,
                     const QString& from = {}) {
  QJsonObject step{
      {"op", op}, {"path", path}, {"size", double(bytes.size)}, {"hash", HashText(bytes.hash)}};
  if (!from.isEmpty()) step.insert("from", from);
  return step;
}

// A journal as a step stopped before its commit leaves it: the map list as before, so that
// settling it takes back its undo steps.
QByteArray StoppedJournal(const test::SampleInstall& install, const QJsonArray& undo) {
  const std::uint64_t mapList = BytesOfFile(install.Path("data/tweak/scripts.xml"))->hash;
  const QJsonObject root{
      {"format", 1},
      {"before", HashText(mapList)},
      {"after", HashText(mapList + 1)},
      {"undo", undo},
      {"redo", QJsonArray()},
      {"record", QJsonObject{{"format", 1}, {"nextSequence", 1}, {"packs", QJsonArray()}}}};
  return QJsonDocument(root).toJson();
}

// The journal is Rostrel's own file, but read back it is input: a step that would reach past
// the game folder, take a "kept copy" from outside Rostrel's folder or go through a planted
// link refuses the whole journal, and nothing is done.
TEST(MapPackJournal, AStepReachingOutsideTheInstallRefusesTheJournalAndNothingIsDone) {
  struct Case {
    const char* what;
    std::function<QJsonObject(const test::SampleInstall&, const Victim&)> step;
  };
  const Case cases[] = {
      {"a path climbing out",
       [](auto&, const Victim& v) {
         return StepJson("remove", "../outside/victim.txt", v.Bytes());
       }},
      {"an absolute path",
       [](auto&, const Victim& v) { return StepJson("remove", v.Path(), v.Bytes()); }},
      {"a drive",
       [](auto&, const Victim& v) {
         return StepJson("remove", "C:/outside/victim.txt", v.Bytes());
       }},
      {"backslashes",
       [](auto&, const Victim& v) {
         return StepJson("remove", "data\\..\\..\\outside\\victim.txt", v.Bytes());
       }},
      {"a link planted on the way",
       [](const test::SampleInstall& install, const Victim& v) {
         QFile::link(v.Folder(), install.Path("data/maps/link"));
         return StepJson("remove", "data/maps/link/victim.txt", v.Bytes());
       }},
      {"a put back from outside",
       [](auto&, const Victim& v) {
         return StepJson("putBack", "data/maps/Tin.xan", v.Bytes(), "../outside/victim.txt");
       }},
      {"a put back from outside Rostrel's folder",
       [](const test::SampleInstall& install, const Victim&) {
         return StepJson("putBack", "data/maps/Tin.xan",
                         *BytesOfFile(install.Path("data/maps/WildTin.xan")),
                         "data/maps/WildTin.xan");
       }},
      {"a dropped copy outside Rostrel's folder",
       [](const test::SampleInstall& install, const Victim&) {
         return StepJson("drop", "data/maps/WildTin.xan",
                         *BytesOfFile(install.Path("data/maps/WildTin.xan")));
       }},
      {"a folder outside",
       [](auto&, const Victim&) {
         return QJsonObject{{"op", "removeFolder"}, {"path", "../outside/empty"}};
       }},
      {"the map list, which no pack writes",
       [](const test::SampleInstall& install, const Victim&) {
         return StepJson("remove", "data/tweak/scripts.xml",
                         *BytesOfFile(install.Path("data/tweak/scripts.xml")));
       }},
  };
  for (const Case& c : cases) {
    test::SampleInstall install;
    const Victim victim(install);
    const QJsonObject step = c.step(install, victim);
    const Files before = InstallFiles(install);
    const QByteArray journal = StoppedJournal(install, {step});
    install.Write("data/tweak/rostrel-packs.journal", journal);
    EXPECT_EQ(KindOf([&] { OpenGameFolder(install.Executable()); }), Failure::PackJournalUnreadable)
        << c.what;
    EXPECT_TRUE(victim.Untouched()) << c.what;
    EXPECT_EQ(InstallFiles(install), before) << c.what;
    EXPECT_EQ(install.Read("data/tweak/rostrel-packs.journal"), journal) << c.what;
  }
}

// The record read back is input as the journal is: a file, a kept copy or a folder it names
// outside the game folder, outside Rostrel's folder (for a kept copy) or through a planted link
// refuses the record, and the uninstall does nothing.
TEST(MapPackRecord, APathReachingOutsideTheInstallRefusesTheRecordAndNothingIsDone) {
  struct Case {
    const char* what;
    std::function<void(const test::SampleInstall&, const Victim&, QJsonObject& pack)> tamper;
  };
  const auto addFile = [](QJsonObject& pack, const QJsonObject& file) {
    QJsonArray files = pack["files"].toArray();
    files.append(file);
    pack["files"] = files;
  };
  const auto newFile = [](const QString& path, const FileBytes& bytes) {
    return QJsonObject{{"path", path},
                       {"role", "new"},
                       {"size", double(bytes.size)},
                       {"hash", HashText(bytes.hash)}};
  };
  const auto keptAt = [](const test::SampleInstall& install, QJsonObject& pack, const QString& kept,
                         const FileBytes& bytes) {
    QJsonArray files = pack["files"].toArray();
    for (qsizetype i = 0; i < files.size(); ++i) {
      QJsonObject file = files[i].toObject();
      if (file["path"] != "data/scripts/stdvs.lua") continue;
      EXPECT_EQ(file["role"], "replaced");
      QFile::remove(install.Path(file["kept"].toString()));
      file["kept"] = kept;
      file["keptSize"] = double(bytes.size);
      file["keptHash"] = HashText(bytes.hash);
      files[i] = file;
    }
    pack["files"] = files;
  };
  const Case cases[] = {
      {"a path climbing out",
       [&](auto&, const Victim& v, QJsonObject& pack) {
         addFile(pack, newFile("../outside/victim.txt", v.Bytes()));
       }},
      {"an absolute path", [&](auto&, const Victim& v,
                               QJsonObject& pack) { addFile(pack, newFile(v.Path(), v.Bytes())); }},
      {"a link planted on the way",
       [&](const test::SampleInstall& install, const Victim& v, QJsonObject& pack) {
         QFile::link(v.Folder(), install.Path("data/maps/link"));
         addFile(pack, newFile("data/maps/link/victim.txt", v.Bytes()));
       }},
      {"a kept copy outside",
       [&](const test::SampleInstall& install, const Victim& v, QJsonObject& pack) {
         keptAt(install, pack, "../outside/victim.txt", v.Bytes());
       }},
      {"a kept copy outside Rostrel's folder",
       [&](const test::SampleInstall& install, const Victim&, QJsonObject& pack) {
         keptAt(install, pack, "data/maps/WildTin.xan",
                *BytesOfFile(install.Path("data/maps/WildTin.xan")));
       }},
      {"a folder outside",
       [&](auto&, const Victim&, QJsonObject& pack) {
         pack["folders"] = QJsonArray{"../outside/empty"};
       }},
  };
  for (const Case& c : cases) {
    test::SampleInstall install;
    const Victim victim(install);
    Install(install, Pack("islands", TwoMapPack()));
    QJsonObject root =
        QJsonDocument::fromJson(install.Read("data/tweak/rostrel-packs.json")).object();
    QJsonArray packs = root["packs"].toArray();
    QJsonObject pack = packs[0].toObject();
    c.tamper(install, victim, pack);
    packs[0] = pack;
    root["packs"] = packs;
    const QByteArray record = QJsonDocument(root).toJson();
    install.Write("data/tweak/rostrel-packs.json", record);
    const Files before = InstallFiles(install);
    EXPECT_EQ(KindOf([&] { Uninstall(install, "Islands"); }), Failure::PackRecordUnreadable)
        << c.what;
    EXPECT_TRUE(victim.Untouched()) << c.what;
    EXPECT_EQ(InstallFiles(install), before) << c.what;
    EXPECT_EQ(install.Read("data/tweak/rostrel-packs.json"), record) << c.what;
  }
}

TEST(MapPackExport, APackExportedFromOneInstallInstallsTheSameIntoAnother) {
  test::SampleInstall from;
  test::SampleInstall into(QStringLiteral("Other"));
  QTemporaryDir out;
  const QString zip = out.filePath("chute.zip");
  const auto source = Open(from);
  const ExportPlan plan =
      ExportMaps(*source, {"ChuteToVictory", "Tin"}, zip, "Chute", false, false);
  EXPECT_TRUE(plan.missing.empty());
  // The other install lacks the maps and their own files.
  {
    const auto document = Open(into);
    document->DeleteMap("ChuteToVictory");
    document->DeleteMap("Tin", GameDocument::AndSave::Yes);
  }
  for (const ExportPlan::File& file : plan.files)
    if (!QString::fromStdString(file.member).contains("stdvs") &&
        !QString::fromStdString(file.member).contains("wormpot"))
      QFile::remove(into.Path(QString::fromStdString(file.member)));
  const auto target = Open(into);
  InstallPack(*target, PackSource::Open(zip), {});
  const auto installed = Open(into);
  for (const char* map : {"ChuteToVictory", "Tin"})
    EXPECT_EQ(installed->ReadRecord(map), source->ReadRecord(map)) << map;
  for (const ExportPlan::File& file : plan.files) {
    const QString path = QString::fromStdString(file.member);
    EXPECT_EQ(into.Read(path), from.Read(path)) << file.member;
  }
}

// The lines of the map's container block and record, as the install holds them.
std::vector<std::string> EntryLines(const GameDocument& document, const std::string& name) {
  const MapEntryLocation at = LocateMapEntry(document.Maps(), name);
  std::vector<std::string> lines;
  for (std::size_t line = at.containerHeader; line <= at.containerFooter; ++line)
    lines.emplace_back(document.Maps().Line(line));
  for (std::size_t line = at.recordHeader; line <= at.recordFooter; ++line)
    lines.emplace_back(document.Maps().Line(line));
  return lines;
}

struct QuotedNameCase {
  const char* what;
  std::string name;
  std::string quoted;  // as the install's file holds it, quotes and all
};

void PrintTo(const QuotedNameCase& c, std::ostream* os) {
  *os << c.what;
}

class QuotedNameExport : public ::testing::TestWithParam<QuotedNameCase> {};

// A map named as the file holds it, in the quote its name allows, with a quote, a reference
// or a character beyond ASCII, goes out in a pack whose map list is well-formed and comes in
// under the same name with its entry's bytes.
TEST_P(QuotedNameExport, ComesBackUnderItsNameWithItsEntry) {
  const QuotedNameCase& c = GetParam();
  test::SampleInstall from;
  test::SampleInstall into(QStringLiteral("Other"));
  QByteArray mapList = from.Read("data/tweak/scripts.xml");
  for (const auto& [was, is] : {std::pair{"<ContainerResources href='Tin'/>",
                                          "<ContainerResources href=" + c.quoted + "/>"},
                                std::pair{"<XContainerResourceDetails id='Tin'>",
                                          "<XContainerResourceDetails id=" + c.quoted + ">"},
                                std::pair{"<Name>Tin</Name>", "<Name>" + c.name + "</Name>"}}) {
    ASSERT_EQ(mapList.count(was), 1) << was;
    mapList.replace(was, QByteArray::fromStdString(is));
  }
  from.Write("data/tweak/scripts.xml", mapList);
  const auto source = Open(from);
  ASSERT_TRUE(source->Lists(c.name));
  QTemporaryDir out;
  const QString zip = out.filePath("quoted.zip");
  ExportMaps(*source, {c.name}, zip, "Quoted", false, false);
  // The other install holds Tin's files but not its entry, whose record id the map keeps.
  Open(into)->DeleteMap("Tin", GameDocument::AndSave::Yes);
  InstallPack(*Open(into), PackSource::Open(zip), {});
  const auto installed = Open(into);
  ASSERT_TRUE(installed->Lists(c.name));
  EXPECT_EQ(EntryLines(*installed, c.name), EntryLines(*source, c.name));
  EXPECT_EQ(installed->ReadRecord(c.name), source->ReadRecord(c.name));
  // The record knows the map by that name: the uninstall takes it out again.
  UninstallPack(*Open(into), "Quoted");
  EXPECT_FALSE(Open(into)->Lists(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    MapPackExport, QuotedNameExport,
    ::testing::Values(QuotedNameCase{"Apostrophe", "Tom's", "\"Tom's\""},
                      QuotedNameCase{"DoubleQuotes", "Say \"hi\"", "'Say \"hi\"'"},
                      QuotedNameCase{"Ampersand", "Salt &amp; Pepper", "'Salt &amp; Pepper'"},
                      QuotedNameCase{"LessThan", "1 &lt; 2", "'1 &lt; 2'"},
                      QuotedNameCase{"BeyondAscii", "Caf\xc3\xa9 Noir", "'Caf\xc3\xa9 Noir'"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MapPackExport, AFileTheInstallLacksFailsTheExportUnlessAllowed) {
  test::SampleInstall install;
  install.Remove("data/maps/Tin.xan");
  QTemporaryDir out;
  const QString zip = out.filePath("tin.zip");
  const auto document = Open(install);
  EXPECT_EQ(KindOf([&] { ExportMaps(*document, {"Tin"}, zip, {}, false, false); }),
            Failure::ExportFileMissing);
  EXPECT_FALSE(QFile::exists(zip));
  const ExportPlan plan = ExportMaps(*document, {"Tin"}, zip, {}, true, false);
  ASSERT_EQ(plan.missing.size(), 1u);
  EXPECT_EQ(plan.missing[0].file, "data/maps/Tin.xan");
  EXPECT_TRUE(QFile::exists(zip));
}

// Rostrel's own files beside the map list are its alone: a pack member named like one, in any
// letter case, is left out and nothing of it reaches the install.
TEST(MapPackInstall, AMemberNamedLikeRostrelsOwnFilesIsNeverWrittenInAnyLetterCase) {
  const std::vector<std::string> own = {
      "data/tweak/scripts.xml.bak",        "Data/Tweak/SCRIPTS.XML.ORIG",
      "data/tweak/rostrel-packs.json",     "DATA/TWEAK/Rostrel-Packs.Journal",
      "data/tweak/rostrel-packs/kept/1-1", "data/TWEAK/ROSTREL-PACKS/kept/2-1"};
  test::SampleInstall install;
  Files files = TwoMapPack();
  for (const std::string& path : own) files[QString::fromStdString(path)] = "planted " + path;
  const Pack pack("islands", files);
  const InstallPlan done = Install(install, pack);

  for (const std::string& path : own) {
    const auto skipped = std::find_if(done.skipped.begin(), done.skipped.end(),
                                      [&](const SkippedMember& s) { return s.member == path; });
    ASSERT_NE(skipped, done.skipped.end()) << path;
    EXPECT_EQ(skipped->why, SkippedMember::Why::RostrelsOwn) << path;
    for (const PlannedFile& file : done.files) EXPECT_NE(file.member, path);
  }
  // The snapshot leaves Rostrel's own files out: every file of the install is looked at.
  QDirIterator all(install.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (all.hasNext()) {
    const QString path = all.next();
    EXPECT_FALSE(test::ReadBytes(path).starts_with("planted ")) << path.toStdString();
  }
}

// A file the install holds of the very size of the pack's but other bytes is the user's own:
// it is a conflict, never shared, so that it is neither taken over unasked nor lost.
TEST(MapPackInstall, AFileOfTheSameSizeButOtherBytesIsAConflictNeverShared) {
  struct Case {
    const char* what;
    bool sameBytes;
  };
  for (const Case c : {Case{"the same bytes", true}, Case{"other bytes of that size", false}}) {
    test::SampleInstall install;
    const Files before = InstallFiles(install);
    std::string theirs = before.at("data/scripts/stdvs.lua");
    ASSERT_FALSE(theirs.empty());
    if (!c.sameBytes) theirs.back() = theirs.back() == 'x' ? 'y' : 'x';
    Files files = TwoMapPack();
    files["data/scripts/stdvs.lua"] = theirs;
    const Pack pack("islands", files);

    const InstallPlan plan = PlanPackInstall(*Open(install), PackSource::Open(pack.Path()),
                                             {ConflictChoice::Undecided, {}});
    const auto file = std::find_if(plan.files.begin(), plan.files.end(), [](const auto& f) {
      return f.path == QStringLiteral("data/scripts/stdvs.lua");
    });
    ASSERT_NE(file, plan.files.end()) << c.what;
    EXPECT_EQ(file->kind, c.sameBytes ? PlannedFile::Kind::Shared : PlannedFile::Kind::Conflict)
        << c.what;

    if (c.sameBytes) continue;
    EXPECT_EQ(KindOf([&] { Install(install, pack, ConflictChoice::Undecided); }),
              Failure::PackConflicts)
        << c.what;
    EXPECT_EQ(InstallFiles(install), before) << c.what;
    Install(install, pack, ConflictChoice::TakePack);
    EXPECT_EQ(test::ReadBytes(install.Path("data/scripts/stdvs.lua")), theirs) << c.what;
    Uninstall(install, "Islands");
    EXPECT_EQ(InstallFiles(install), before) << c.what;
  }
}

// Taking back a file the stopped step wrote removes it only while it holds the very bytes
// written: a file the user put there since, even one of the same size, is theirs and stays.
TEST(MapPackJournal, UndoingAWrittenFileRemovesItOnlyWhileItHoldsTheBytesWritten) {
  const QByteArray written = "the pack's new map";
  struct Case {
    const char* what;
    QByteArray now;
    bool removed;
  };
  const Case cases[] = {
      {"the bytes written", written, true},
      {"the user's file of the same size", "the user's own map", false},
      {"the user's longer file", "the user's own map, and more", false},
      {"the bytes written and one more", written + "!", false},
  };
  for (const Case& c : cases) {
    test::SampleInstall install;
    install.Write("data/maps/New.xan", written);
    const QJsonObject step =
        StepJson("remove", "data/maps/New.xan", *BytesOfFile(install.Path("data/maps/New.xan")));
    install.Write("data/maps/New.xan", c.now);
    install.Write("data/tweak/rostrel-packs.journal", StoppedJournal(install, {step}));
    const auto document = OpenGameFolder(install.Executable());
    EXPECT_EQ(QFile::exists(install.Path("data/maps/New.xan")), !c.removed) << c.what;
    if (!c.removed) {
      EXPECT_EQ(install.Read("data/maps/New.xan"), c.now) << c.what;
    }
    EXPECT_FALSE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal"))) << c.what;
  }
}

// Every folder a pack made, however deep, goes with its uninstall, the innermost first, so that
// none is left empty; a folder the user put something of their own in stays, with it.
TEST(MapPackUninstall, NestedFoldersThePackMadeGoInnermostFirstUnlessTheyHoldSomethingElse) {
  struct Case {
    const char* what;
    QString usersFile;  // none when the user put nothing in the pack's folders
    QStringList staying;
  };
  const Case cases[] = {
      {"nothing else", {}, {}},
      {"the user's file in the outer folder", "data/maps/far/mine.txt", {"data/maps/far"}},
      {"the user's file in the middle folder",
       "data/maps/far/away/mine.txt",
       {"data/maps/far", "data/maps/far/away"}},
      {"the user's file in the innermost folder",
       "data/maps/far/away/deep/mine.txt",
       {"data/maps/far", "data/maps/far/away", "data/maps/far/away/deep"}},
  };
  const Pack pack("deep", {{"data/maps/far/away/deep/Deep.xan", "deep map"},
                           {"data/maps/far/Near.xan", "near map"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SampleInstall install;
    Files expected = InstallFiles(install);
    Install(install, pack);
    if (!c.usersFile.isEmpty()) {
      install.Write(c.usersFile, "my own");
      expected[c.usersFile] = "my own";
    }
    Uninstall(install, "deep");
    for (const QString folder : {"data/maps/far", "data/maps/far/away", "data/maps/far/away/deep"})
      EXPECT_EQ(QFileInfo::exists(install.Path(folder)), c.staying.contains(folder))
          << folder.toStdString();
    EXPECT_EQ(InstallFiles(install), expected);
  }
}

// A link the user or anyone else put inside one of the install's folders is not a folder they
// chose for the game: no install, update or put back writes through it, however deep below it
// the path goes, and what is behind it stays as it was.
TEST(MapPackInstall, ALinkInsideAnInstallFolderIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    const Pack* installedFirst;
    // Does the work with the link data/maps/far leading to the victim's folder.
    std::function<void(const test::SampleInstall&, const Victim&)> work;
  };
  const Pack first("far", {{"data/maps/Far.xan", "far map"},
                           {"rostrel-pack.json", R"({"name": "far", "version": "1"})"}});
  const Case cases[] = {
      {"an install", nullptr,
       [](const test::SampleInstall& install, const Victim&) {
         const Pack pack("far", {{"data/maps/far/deeper/Far.xan", "far map"}});
         EXPECT_EQ(KindOf([&] { Install(install, pack); }), Failure::PackTargetThroughLink);
       }},
      {"an update", &first,
       [](const test::SampleInstall& install, const Victim&) {
         const Pack second("far", {{"data/maps/far/deeper/Far.xan", "far map, newer"},
                                   {"rostrel-pack.json", R"({"name": "far", "version": "2"})"}});
         EXPECT_EQ(KindOf([&] { Install(install, second); }), Failure::PackTargetThroughLink);
       }},
      {"a put back", nullptr,
       [](const test::SampleInstall& install, const Victim& v) {
         const QString kept = "data/tweak/rostrel-packs/kept/1-victim.txt";
         QDir().mkpath(install.Path("data/tweak/rostrel-packs/kept"));
         install.Write(kept, "a tamperer's bytes");
         const QByteArray journal =
             StoppedJournal(install, {StepJson("putBack", "data/maps/far/deeper/victim.txt",
                                               *BytesOfFile(install.Path(kept)), kept)});
         install.Write("data/tweak/rostrel-packs.journal", journal);
         EXPECT_EQ(KindOf([&] { OpenGameFolder(install.Executable()); }),
                   Failure::PackJournalUnreadable);
         EXPECT_EQ(install.Read("data/tweak/rostrel-packs.journal"), journal);
         EXPECT_FALSE(QFile::exists(v.Folder() + "/deeper/victim.txt"));
         EXPECT_TRUE(QFile::exists(install.Path(kept)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SampleInstall install;
    const Victim victim(install);
    if (c.installedFirst) Install(install, *c.installedFirst);
    QDir().mkpath(victim.Folder() + "/deeper");
    test::WriteBytes(victim.Folder() + "/deeper/Far.xan", "someone else's far map");
    ASSERT_TRUE(QFile::link(victim.Folder(), install.Path("data/maps/far")));
    const Files before = InstallFiles(install);
    c.work(install, victim);
    EXPECT_EQ(test::ReadBytes(victim.Folder() + "/deeper/Far.xan"), "someone else's far map");
    EXPECT_TRUE(QFile::exists(victim.Path()));
    EXPECT_EQ(InstallFiles(install), before);
  }
}

// The dialog offers a choice per conflicting file: each is carried out for its own file, and a
// file given no choice of its own takes the one for all.
TEST(MapPackInstall, AConflictChoiceGivenPerFileIsCarriedOutForThatFileAlone) {
  const QString first = "data/scripts/stdvs.lua", second = "data/scripts/second.lua";
  const std::string packsSecond = "the pack's second", mySecond = "my own second";
  struct Case {
    ConflictChoices choices;
    bool takesFirst, takesSecond;
  };
  const Case cases[] = {
      {{ConflictChoice::Undecided,
        {{first, ConflictChoice::TakePack}, {second, ConflictChoice::KeepMine}}},
       true,
       false},
      {{ConflictChoice::Undecided,
        {{first, ConflictChoice::KeepMine}, {second, ConflictChoice::TakePack}}},
       false,
       true},
      {{ConflictChoice::KeepMine, {{second, ConflictChoice::TakePack}}}, false, true},
      {{ConflictChoice::TakePack, {{"DATA/Scripts/SECOND.lua", ConflictChoice::KeepMine}}},
       true,
       false},
  };
  Files files = TwoMapPack();
  files[second] = packsSecond;
  const Pack pack("islands", files);
  for (const Case& c : cases) {
    test::SampleInstall install;
    install.Write(second, QByteArray::fromStdString(mySecond));
    const Files before = InstallFiles(install);
    const auto document = Open(install);
    const InstallPlan done = InstallPack(*document, PackSource::Open(pack.Path()), c.choices);

    const std::string label = c.choices.perFile.begin()->first.toStdString();
    EXPECT_EQ(install.Read(first).toStdString(), c.takesFirst ? files.at(first) : before.at(first))
        << label;
    EXPECT_EQ(install.Read(second).toStdString(), c.takesSecond ? packsSecond : mySecond) << label;
    EXPECT_EQ(done.Conflicts(ConflictChoice::TakePack), 1u) << label;
    EXPECT_EQ(done.Conflicts(ConflictChoice::KeepMine), 1u) << label;
    EXPECT_EQ(InstalledPacks(*Open(install)).packs[0].keptByUser,
              QStringList{c.takesFirst ? second : first})
        << label;
    Uninstall(install, "Islands");
    EXPECT_EQ(InstallFiles(install), before) << label;
  }
  // One conflict left undecided refuses the whole install.
  test::SampleInstall install;
  install.Write(second, QByteArray::fromStdString(mySecond));
  const Files before = InstallFiles(install);
  EXPECT_EQ(KindOf([&] {
              InstallPack(*Open(install), PackSource::Open(pack.Path()),
                          {ConflictChoice::Undecided, {{second, ConflictChoice::TakePack}}});
            }),
            Failure::PackConflicts);
  EXPECT_EQ(InstallFiles(install), before);
}

}  // namespace

namespace {

Files ReefPack() {
  return {{"data/tweak/scripts.xml", PackMapList({"Reef", "Shoal"})},
          {"data/maps/Reef.xan", "reef map"},
          {"data/maps/reefs/Shoal.xan", "shoal map"},
          {"data/frontend/levels/Reef.tga", "reef image"}};
}

// The record's bytes with the times of the installs left out, which no two runs share.
QByteArray RecordWithoutTimes(PackRecord record) {
  for (InstalledPack& pack : record.packs) pack.installed.clear();
  return PackRecordBytes(record);
}

// A step that takes one pack out and puts another in leaves every byte of the install, its map
// list and its record as the uninstall and the install one after the other leave them.
TEST(MapPackStep, TakesOnePackOutAndPutsAnotherInAsTwoStepsWould) {
  const Pack islands("islands", TwoMapPack());
  const Pack reefs("reefs", ReefPack(), true);
  test::SampleInstall stepped, oneByOne;
  const Files before = InstallFiles(stepped);
  for (const test::SampleInstall* install : {&stepped, &oneByOne}) Install(*install, islands);

  const PackSource reefSource = PackSource::Open(reefs.Path());
  const PackStep step = RunPackStep(*Open(stepped), {{"islands"}, {{&reefSource, {}}}});
  ASSERT_EQ(step.out.size(), 1u);
  ASSERT_EQ(step.in.size(), 1u);
  EXPECT_EQ(step.in[0].info.name, "reefs");
  Uninstall(oneByOne, "islands");
  Install(oneByOne, reefs);

  EXPECT_EQ(InstallFiles(stepped), InstallFiles(oneByOne));
  EXPECT_EQ(stepped.Read("data/tweak/scripts.xml"), oneByOne.Read("data/tweak/scripts.xml"));
  EXPECT_EQ(RecordWithoutTimes(InstalledPacks(*Open(stepped))),
            RecordWithoutTimes(InstalledPacks(*Open(oneByOne))));
  const auto document = Open(stepped);
  EXPECT_TRUE(document->Lists("Reef") && document->Lists("Shoal"));
  EXPECT_FALSE(document->Lists("Isle") || document->Lists("Crag"));
  EXPECT_EQ(stepped.Read("data/maps/reefs/Shoal.xan"), "shoal map");
  EXPECT_FALSE(QFile::exists(stepped.Path("data/maps/Isle.xan")));
  const PackRecord record = InstalledPacks(*document);
  ASSERT_EQ(record.packs.size(), 1u);
  EXPECT_EQ(record.packs[0].maps, (std::vector<std::string>{"Reef", "Shoal"}));
  EXPECT_EQ(record.packs[0].folders, QStringList{"data/maps/reefs"});

  UninstallPack(*Open(stepped), "reefs");
  EXPECT_EQ(InstallFiles(stepped), before);
}

// Plans that touch the same pack, map or file cannot be planned against the install as it
// stands: the step refuses them, with nothing done.
TEST(MapPackStep, RefusesPlansThatTouchTheSamePackMapOrFile) {
  test::SampleInstall install;
  const Pack islands("islands", TwoMapPack());
  Install(install, islands);
  const Files installed = InstallFiles(install);
  const Pack isleAgain("isles", {{"data/tweak/scripts.xml", PackMapList({"Isle"})},
                                 {"data/maps/Isle.xan", "another isle"}});
  const Pack stdvs("stdvs", {{"data/tweak/scripts.xml", PackMapList({"Tide"})},
                             {"data/scripts/stdvs.lua", "yet another stdvs"}});
  const PackSource islandSource = PackSource::Open(islands.Path());
  const PackSource isleSource = PackSource::Open(isleAgain.Path());
  const PackSource stdvsSource = PackSource::Open(stdvs.Path());
  const ConflictChoices take{ConflictChoice::TakePack, {}};
  for (const PackStepOrder& order :
       {PackStepOrder{{"islands"}, {{&isleSource, take}}},
        PackStepOrder{{"islands"}, {{&stdvsSource, take}}},
        PackStepOrder{{}, {{&islandSource, take}, {&islandSource, take}}}}) {
    EXPECT_EQ(KindOf([&] { RunPackStep(*Open(install), order); }), Failure::PackStepOverlaps);
    EXPECT_EQ(InstallFiles(install), installed);
  }
}

// A profile's save and delete change the record's profiles and nothing else: every other byte
// of the record, the map list and the files stays, and a pack step keeps the profiles.
TEST(MapPackProfile, SaveListAndDeleteChangeTheRecordsProfilesAlone) {
  const Pack islands("islands", TwoMapPack());
  const Pack reefs("reefs", ReefPack(), true);
  test::SampleInstall install;
  Install(install, islands);
  Install(install, reefs);
  const Files before = InstallFiles(install);
  const QByteArray record = install.Read("data/tweak/rostrel-packs.json");

  const QString evening = "Abend \"spät\"";
  EXPECT_FALSE(SaveProfile(*Open(install), evening));
  EXPECT_TRUE(SaveProfile(*Open(install), "ABEND \"SPÄT\""));
  ProfileListing listing = Profiles(*Open(install));
  ASSERT_EQ(listing.profiles.size(), 1u);
  EXPECT_EQ(listing.current, 0u);
  const Profile& saved = listing.profiles[0];
  EXPECT_EQ(saved.name, "ABEND \"SPÄT\"");
  ASSERT_EQ(saved.packs.size(), 2u);
  EXPECT_EQ(saved.packs[0].name, "Islands");
  EXPECT_EQ(saved.packs[0].replaced, QStringList{"data/scripts/stdvs.lua"});
  EXPECT_EQ(saved.packs[1].name, "reefs");
  EXPECT_TRUE(saved.packs[1].replaced.isEmpty() && saved.packs[1].keptByUser.isEmpty());
  PackRecord withoutProfiles = InstalledPacks(*Open(install));
  withoutProfiles.profiles.clear();
  EXPECT_EQ(PackRecordBytes(withoutProfiles), record);

  // What cannot be done leaves the record as it is.
  const QByteArray withProfile = install.Read("data/tweak/rostrel-packs.json");
  for (const QString& unfit : {QString(), QStringLiteral("Eve\tning")})
    EXPECT_EQ(KindOf([&] { SaveProfile(*Open(install), unfit); }), Failure::ProfileNameUnfit);
  EXPECT_EQ(KindOf([&] { DeleteProfile(*Open(install), "Evening"); }), Failure::ProfileMissing);
  EXPECT_EQ(install.Read("data/tweak/rostrel-packs.json"), withProfile);

  DeleteProfile(*Open(install), "abend \"spät\"");
  EXPECT_EQ(install.Read("data/tweak/rostrel-packs.json"), record);
  EXPECT_EQ(InstallFiles(install), before);

  // An uninstall keeps the profiles; the one of both packs is no longer current.
  SaveProfile(*Open(install), evening);
  Uninstall(install, "reefs");
  SaveProfile(*Open(install), "Islands alone");
  listing = Profiles(*Open(install));
  ASSERT_EQ(listing.profiles.size(), 2u);
  EXPECT_EQ(listing.profiles[0].packs.size(), 2u);
  EXPECT_EQ(listing.current, 1u);
}

TEST(MapPackProfile, ADamagedProfileRefusesTheRecordWithNothingDone) {
  const Pack islands("islands", TwoMapPack());
  test::SampleInstall install;
  Install(install, islands);
  QJsonObject record = RecordOf(install);
  record["profiles"] =
      QJsonArray{QJsonObject{{"name", "Evening"},
                             {"packs", QJsonArray{QJsonObject{{"name", "data/maps"},
                                                              {"replaced", QJsonArray()},
                                                              {"keptByUser", QJsonArray()}}}}}};
  WriteRecord(install, record);
  const Files before = InstallFiles(install);
  EXPECT_EQ(KindOf([&] { Profiles(*Open(install)); }), Failure::PackRecordUnreadable);
  EXPECT_EQ(KindOf([&] { SaveProfile(*Open(install), "Evening"); }), Failure::PackRecordUnreadable);
  EXPECT_EQ(KindOf([&] { DeleteProfile(*Open(install), "Evening"); }),
            Failure::PackRecordUnreadable);
  EXPECT_EQ(InstallFiles(install), before);
}

}  // namespace

namespace {

// A pack of the table below, made for the install it goes into: one that adds its map and
// files, one that shares a file the install holds, one that replaces one of the install's.
struct DisableCase {
  const char* name;
  enum { Adds, Shares, Replaces } kind;
  bool edited;
};

void PrintTo(const DisableCase& c, std::ostream* os) {
  *os << c.name;
}

Files DisableCasePack(const test::SampleInstall& install, const DisableCase& c) {
  Files files = {{"data/tweak/scripts.xml", PackMapList({"Isle"})},
                 {"data/maps/Isle.xan", "isle map"},
                 {"data/frontend/levels/Isle.tga", "isle image"},
                 {"rostrel-pack.json", R"({"name": "Islands", "version": "1.0"})"}};
  if (c.kind == DisableCase::Shares)
    files["data/scripts/stdvs.lua"] = install.Read("data/scripts/stdvs.lua").toStdString();
  if (c.kind == DisableCase::Replaces) files["data/scripts/stdvs.lua"] = "the pack's stdvs";
  return files;
}

class PackDisable : public ::testing::TestWithParam<DisableCase> {};

}  // namespace

// Disabling takes the pack out and enabling puts back every byte: its map where it stood
// (a map added after it stands both after its reference and before its entry), its files, and
// what the user changed in them since the install.
TEST_P(PackDisable, ThenEnableGivesBackEveryByteOfTheInstall) {
  const DisableCase& c = GetParam();
  test::SampleInstall install;
  const Files pristine = test::FilesOfInstall(install.Root());
  const Pack pack("islands", DisableCasePack(install, c));
  Install(install, pack);
  Open(install)->AddMap("Later", GameDocument::AndSave::Yes);
  if (c.edited) {
    Open(install)->StoreField({"Isle"}, Field::Name, "Set by me", GameDocument::AndSave::Yes);
    install.Write("data/maps/Isle.xan", "isle map, changed by me");
  }
  const Files enabled = test::FilesOfInstall(install.Root());

  const UninstallPlan out = DisablePack(*Open(install), "islands");
  const auto document = Open(install);
  EXPECT_FALSE(document->Lists("Isle"));
  EXPECT_TRUE(document->Lists("Later"));
  EXPECT_FALSE(QFile::exists(install.Path("data/maps/Isle.xan")));
  if (c.kind != DisableCase::Adds) {
    EXPECT_EQ(install.Read("data/scripts/stdvs.lua"),
              pristine.at("data/scripts/stdvs.lua").c_str());
  }
  const PackRecord record = InstalledPacks(*document);
  ASSERT_EQ(record.packs.size(), 1u);
  EXPECT_TRUE(record.packs[0].disabled);
  EXPECT_EQ(record.packs[0].maps, std::vector<std::string>{"Isle"});
  EXPECT_TRUE(QFileInfo(install.Path(record.packs[0].library)).isDir());
  // Nothing of the pack is left: the install is as before it, with the map added since.
  const Files disabled = test::FilesOfInstall(install.Root());
  Files withoutPack = pristine;
  for (const char* path : {"data/tweak/scripts.xml", "data/databanks/Later.xml"})
    withoutPack[path] = disabled.at(path);
  EXPECT_EQ(disabled, withoutPack);

  EXPECT_EQ(KindOf([&] { DisablePack(*Open(install), "islands"); }), Failure::PackDisabledAlready);
  if (c.kind == DisableCase::Replaces) {
    EXPECT_EQ(KindOf([&] { EnablePack(*Open(install), "islands", {}); }), Failure::PackConflicts);
  }
  EnablePack(*Open(install), "islands", {ConflictChoice::TakePack, {}});
  EXPECT_EQ(test::FilesOfInstall(install.Root()), enabled);
  const PackRecord after = InstalledPacks(*Open(install));
  ASSERT_EQ(after.packs.size(), 1u);
  EXPECT_FALSE(after.packs[0].disabled);
  EXPECT_FALSE(QFileInfo::exists(install.Path(record.packs[0].library)));
  EXPECT_EQ(KindOf([&] { EnablePack(*Open(install), "islands", {}); }), Failure::PackNotDisabled);

  // What the enable put back is the pack's again, as it now stands: it comes out whole.
  Open(install)->DeleteMap("Later", GameDocument::AndSave::Yes);
  Uninstall(install, "islands");
  Files gone = test::FilesOfInstall(install.Root());
  gone.erase("data/databanks/Later.xml");
  EXPECT_EQ(gone, pristine);
}

INSTANTIATE_TEST_SUITE_P(MapPack, PackDisable,
                         ::testing::Values(DisableCase{"adds", DisableCase::Adds, false},
                                           DisableCase{"addsEdited", DisableCase::Adds, true},
                                           DisableCase{"shares", DisableCase::Shares, false},
                                           DisableCase{"sharesEdited", DisableCase::Shares, true},
                                           DisableCase{"replaces", DisableCase::Replaces, false},
                                           DisableCase{"replacesEdited", DisableCase::Replaces,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapPackEnable, IsRefusedWhenAnotherMapTookTheNameAsInstallIs) {
  test::SampleInstall install;
  const Pack pack("islands", TwoMapPack());
  Install(install, pack);
  DisablePack(*Open(install), "islands");
  Open(install)->AddMap("Crag", GameDocument::AndSave::Yes);
  const Files before = test::FilesOfInstall(install.Root());
  EXPECT_EQ(KindOf([&] {
              EnablePack(*Open(install), "islands", {ConflictChoice::TakePack, {}});
            }),
            Failure::PackMapNameTaken);
  EXPECT_EQ(test::FilesOfInstall(install.Root()), before);
  EXPECT_TRUE(InstalledPacks(*Open(install)).packs[0].disabled);
}

TEST(MapPackEnable, ADisabledPackUninstallsWithItsLibraryAndTakesNoFileOver) {
  test::SampleInstall install;
  const Files pristine = test::FilesOfInstall(install.Root());
  const Pack first("first", {{"data/tweak/scripts.xml", PackMapList({"Isle"})},
                             {"data/maps/Isle.xan", "isle"},
                             {"data/scripts/shared.lua", "shared"}});
  const Pack second("second", {{"data/tweak/scripts.xml", PackMapList({"Crag"})},
                               {"data/maps/Crag.xan", "crag"},
                               {"data/scripts/shared.lua", "shared"}});
  Install(install, first);
  Install(install, second);
  DisablePack(*Open(install), "second");
  // The file both held is first's alone now: taking first out takes it, and nothing of the
  // install is left to the disabled pack.
  Uninstall(install, "first");
  EXPECT_EQ(test::FilesOfInstall(install.Root()), pristine);
  const QString library = InstalledPacks(*Open(install)).packs.at(0).library;
  Uninstall(install, "second");
  EXPECT_FALSE(QFileInfo::exists(install.Path(library)));
  EXPECT_TRUE(InstalledPacks(*Open(install)).packs.empty());
  EXPECT_EQ(test::FilesOfInstall(install.Root(), test::RostrelFiles::OnlyRecordLeftOut).size(),
            pristine.size());
}
