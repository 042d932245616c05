// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "document/packs/archivemaker.h"
#include "support/filebytes.h"
#include "support/installfiles.h"
#include "support/maplistlines.h"

namespace rostrel::cli::test {
namespace {

using rostrel::test::ArchiveEntry;
using rostrel::test::ArchiveFormat;
using rostrel::test::HandMadeEntry;

// A pack as a modder makes one by hand: a zip of a folder holding data/ with a map list of
// two maps and each map's files.
std::vector<ArchiveEntry> HandMadePack() {
  const std::string mapList =
      "<?xml version='1.0' encoding='UTF-8' ?>\r\n<xomArchive>\r\n  <xomObjects>\r\n"
      "    <XDataBank id='id-0'>\r\n      <ContainerResources href='Isle'/>\r\n"
      "      <ContainerResources href='Crag'/>\r\n    </XDataBank>\r\n" +
      HandMadeEntry("Isle") + HandMadeEntry("Crag") + "  </xomObjects>\r\n</xomArchive>\r\n";
  return {{"Islands/data/tweak/scripts.xml", mapList},
          {"Islands/data/maps/Isle.xan", "isle"},
          {"Islands/data/maps/Crag.xan", "crag"},
          {"Islands/data/frontend/levels/Isle.tga", "isle image"},
          {"Islands/data/frontend/levels/Crag.tga", "crag image"},
          {"Islands/data/databanks/Isle.xml", "isle databank"},
          {"Islands/README.txt", "how to play"}};
}

class CliPacks : public SampleInstallTest {
 protected:
  QString MakePack(const std::vector<ArchiveEntry>& entries,
                   ArchiveFormat format = ArchiveFormat::Zip) {
    const QString path = dir_.filePath("Islands" + rostrel::test::EndingOf(format));
    rostrel::test::MakeArchive(path, format, entries);
    return path;
  }

  // Every file of the install but the backups, the lock and the record of packs.
  rostrel::test::InstallSnapshot Files() const {
    return rostrel::test::FilesOfInstall(QFileInfo(Executable()).absolutePath());
  }

  QTemporaryDir dir_;
};

TEST_F(CliPacks, AHandMadePackInstallsInOneCommandAndUninstallBringsEveryByteBack) {
  const auto before = Files();
  const QString pack = MakePack(HandMadePack());
  const ProgramRun install = Cli({"install", "GAME", pack});
  ASSERT_EQ(install.status, 0) << install.err.toStdString();
  EXPECT_TRUE(install.out.contains("map\tIsle\n")) << install.out.toStdString();
  EXPECT_TRUE(install.out.contains("skipped\tREADME.txt\n")) << install.out.toStdString();

  const ProgramRun show = Cli({"show", "GAME", "Crag"});
  EXPECT_TRUE(show.out.contains("Frontend_Name=Crag by hand")) << show.out.toStdString();
  const ProgramRun check = Cli({"check", "GAME", "--json"});
  EXPECT_FALSE(check.out.contains("\"Isle\"")) << check.out.toStdString();
  EXPECT_FALSE(check.out.contains("\"Crag\"")) << check.out.toStdString();
  const ProgramRun packs = Cli({"packs", "GAME"});
  EXPECT_TRUE(packs.out.startsWith("pack\tIslands\t")) << packs.out.toStdString();
  EXPECT_TRUE(packs.out.contains("new\tdata/databanks/Crag.xml\n")) << packs.out.toStdString();

  const ProgramRun uninstall = Cli({"uninstall", "GAME", "islands"});
  ASSERT_EQ(uninstall.status, 0) << uninstall.err.toStdString();
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(Cli({"packs", "GAME"}).out.isEmpty());
}

TEST_F(CliPacks, ADryRunPrintsThePlanAndChangesNothing) {
  const auto before = Files();
  std::vector<ArchiveEntry> entries = HandMadePack();
  entries.push_back({"Islands/data/scripts/stdvs.lua", "the pack's own stdvs"});
  const QString pack = MakePack(entries, ArchiveFormat::SevenZip);
  const ProgramRun plan = Cli({"install", "GAME", pack, "--dry-run", "--json"});
  EXPECT_EQ(plan.status, 1) << "an undecided conflict refuses the install";
  const QJsonObject json = QJsonDocument::fromJson(plan.out).object();
  EXPECT_EQ(json["pack"].toObject()["name"].toString(), "Islands");
  EXPECT_EQ(json["maps"].toArray().size(), 2);
  bool conflict = false;
  for (const QJsonValue& file : json["files"].toArray())
    conflict |= file["path"] == "data/scripts/stdvs.lua" && file["state"] == "conflict";
  EXPECT_TRUE(conflict) << plan.out.toStdString();
  EXPECT_TRUE(plan.err.contains("data/scripts/stdvs.lua")) << plan.err.toStdString();
  EXPECT_EQ(Files(), before);

  EXPECT_EQ(Cli({"install", "GAME", pack}).status, 1);
  EXPECT_EQ(Files(), before);
  ASSERT_EQ(Cli({"install", "GAME", pack, "--keep-files"}).status, 0);
  EXPECT_EQ(Files().at("data/scripts/stdvs.lua"), before.at("data/scripts/stdvs.lua"));
}

// The dry run names each pack map the user changed, renamed or that is no longer there, and
// the files a map that stays keeps; the uninstall then takes out only the pack's own.
TEST_F(CliPacks, AnUninstallNamesTheMapsTheUserChangedAndKeepsThem) {
  ASSERT_EQ(Cli({"install", "GAME", MakePack(HandMadePack())}).status, 0);
  ASSERT_EQ(Cli({"set", "GAME", "Isle", "Frontend_Name=Mine now"}).status, 0);
  ASSERT_EQ(Cli({"rename", "GAME", "Crag", "Rock"}).status, 0);
  const ProgramRun plan = Cli({"uninstall", "GAME", "Islands", "--dry-run"});
  ASSERT_EQ(plan.status, 0) << plan.err.toStdString();
  EXPECT_TRUE(plan.out.contains("map-keep-changed\tIsle\n")) << plan.out.toStdString();
  EXPECT_TRUE(plan.out.contains("map-keep-changed\tCrag\tRock\n")) << plan.out.toStdString();
  EXPECT_TRUE(plan.out.contains("keep-used\tdata/maps/Isle.xan\n")) << plan.out.toStdString();
  EXPECT_TRUE(plan.out.contains("keep-used\tdata/maps/Crag.xan\n")) << plan.out.toStdString();
  EXPECT_FALSE(plan.out.contains("map-out")) << plan.out.toStdString();
  const ProgramRun json = Cli({"uninstall", "GAME", "Islands", "--dry-run", "--json"});
  const QJsonArray maps = QJsonDocument::fromJson(json.out).object()["maps"].toArray();
  ASSERT_EQ(maps.size(), 2) << json.out.toStdString();
  EXPECT_EQ(maps[1]["action"], "keep-changed");
  EXPECT_EQ(maps[1]["nowNamed"], "Rock");

  ASSERT_EQ(Cli({"delete", "GAME", "Isle"}).status, 0);
  const ProgramRun gone = Cli({"uninstall", "GAME", "Islands"});
  ASSERT_EQ(gone.status, 0) << gone.err.toStdString();
  EXPECT_TRUE(gone.out.contains("map-gone\tIsle\n")) << gone.out.toStdString();
  EXPECT_TRUE(Cli({"show", "GAME", "Rock"}).out.contains("Frontend_Name=Crag by hand"));
  EXPECT_TRUE(Files().contains("data/maps/Crag.xan"));
  EXPECT_FALSE(Files().contains("data/maps/Isle.xan"));
}

// A kept copy of the user's file that is gone refuses the uninstall with nothing done, rather
// than report the file put back.
TEST_F(CliPacks, AnUninstallWhoseKeptCopyIsGoneFailsWithNothingDone) {
  std::vector<ArchiveEntry> entries = HandMadePack();
  entries.push_back({"Islands/data/scripts/stdvs.lua", "the pack's own stdvs"});
  ASSERT_EQ(Cli({"install", "GAME", MakePack(entries), "--replace-files"}).status, 0);
  const QString game = QFileInfo(Executable()).absolutePath();
  QDirIterator kept(game + "/data/tweak/rostrel-packs/kept", QDir::Files);
  ASSERT_TRUE(kept.hasNext());
  ASSERT_TRUE(QFile::remove(kept.next()));
  const auto before = Files();
  const ProgramRun run = Cli({"uninstall", "GAME", "Islands"});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.out.contains("put-back")) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains("stdvs.lua")) << run.err.toStdString();
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(Cli({"packs", "GAME"}).out.startsWith("pack\tIslands\t"));
}

// A pack disabled and enabled again from the command line, with the user's edit of its map
// and a conflict chosen as install chooses it; packs shows its state, and uninstall takes a
// disabled pack out with its library.
TEST_F(CliPacks, DisableThenEnableGivesBackTheInstallAndPacksShowsTheState) {
  std::vector<ArchiveEntry> entries = HandMadePack();
  entries.push_back({"Islands/data/scripts/stdvs.lua", "the pack's own stdvs"});
  ASSERT_EQ(Cli({"install", "GAME", MakePack(entries), "--replace-files"}).status, 0);
  ASSERT_EQ(Cli({"set", "GAME", "Isle", "Frontend_Name=Mine now"}).status, 0);
  const auto enabled = Files();
  EXPECT_TRUE(Cli({"packs", "GAME"}).out.contains("state\tenabled\n"));

  const ProgramRun plan = Cli({"disable", "GAME", "islands", "--dry-run"});
  ASSERT_EQ(plan.status, 0) << plan.err.toStdString();
  EXPECT_TRUE(plan.out.contains("map-out\tIsle\n")) << plan.out.toStdString();
  EXPECT_EQ(Files(), enabled);
  const ProgramRun disable = Cli({"disable", "GAME", "islands"});
  ASSERT_EQ(disable.status, 0) << disable.err.toStdString();
  EXPECT_FALSE(Cli({"list", "GAME"}).out.contains("Isle"));
  const ProgramRun packs = Cli({"packs", "GAME", "--json"});
  const QJsonObject pack = QJsonDocument::fromJson(packs.out).object()["packs"][0].toObject();
  EXPECT_EQ(pack["state"], "disabled") << packs.out.toStdString();
  EXPECT_GT(pack["librarySize"].toDouble(), 0);
  EXPECT_TRUE(Cli({"packs", "GAME"}).out.contains("state\tdisabled\t"));
  EXPECT_EQ(Cli({"disable", "GAME", "islands"}).status, 1);

  EXPECT_EQ(Cli({"enable", "GAME", "islands"}).status, 1) << "a conflict refuses it";
  const ProgramRun enable = Cli({"enable", "GAME", "islands", "--replace-files"});
  ASSERT_EQ(enable.status, 0) << enable.err.toStdString();
  EXPECT_EQ(Files(), enabled);

  ASSERT_EQ(Cli({"disable", "GAME", "islands"}).status, 0);
  ASSERT_EQ(Cli({"uninstall", "GAME", "islands"}).status, 0);
  EXPECT_TRUE(Cli({"packs", "GAME"}).out.isEmpty());
  const QString game = QFileInfo(Executable()).absolutePath();
  EXPECT_TRUE(QDir(game + "/data/tweak/rostrel-packs/library").isEmpty());
}

TEST_F(CliPacks, AnUnsafePackIsRefusedWholeNamingTheMember) {
  const auto before = Files();
  std::vector<ArchiveEntry> entries = HandMadePack();
  entries.push_back({"Islands/data/maps/../../../escape.xan", "out"});
  const ProgramRun run = Cli({"install", "GAME", MakePack(entries, ArchiveFormat::Tar)});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("escape.xan")) << run.err.toStdString();
  EXPECT_EQ(Files(), before);
}

// A value line that ends the record and opens a second container Tin would go into the install
// as it stands and break the install's own map Tin: the pack is refused, and Tin stays whole.
TEST_F(CliPacks, APackEntryReachingBeyondItselfIsRefusedAndTheInstallsMapsStayWhole) {
  const auto before = Files();
  std::vector<ArchiveEntry> entries = HandMadePack();
  std::string& mapList = entries[0].bytes;
  const std::string field = "<Frontend_Name>Crag by hand</Frontend_Name>";
  mapList.replace(mapList.find(field), field.size(),
                  "<Frontend_Name>x</Frontend_Name></WXFE_LevelDetails>"
                  "<XContainerResourceDetails id='Tin'><Value href='Tin-0'/></Frontend_Name>");
  const ProgramRun run = Cli({"install", "GAME", MakePack(entries)});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("Crag")) << run.err.toStdString();
  EXPECT_EQ(Files(), before);
  const ProgramRun show = Cli({"show", "GAME", "Tin"});
  EXPECT_EQ(show.status, 0) << show.err.toStdString();
  EXPECT_TRUE(show.out.contains("Level_FileName=Tin")) << show.out.toStdString();
}

TEST_F(CliPacks, ExportWritesAPackThatInstallsElsewhere) {
  const QString zip = dir_.filePath("tin.zip");
  const ProgramRun run = Cli({"export", "GAME", "Tin", "--output", zip});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("file\tdata/maps/Tin.xan\n")) << run.out.toStdString();
  // Into the same install the maps are there already.
  const ProgramRun again = Cli({"install", "GAME", zip, "--dry-run"});
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.err.contains("Tin")) << again.err.toStdString();
}

// A journal, a record or a kept copy that is a FIFO is refused at once, never opened to wait
// for a writer: the command reports it and returns, and the FIFO stays for the user to look at.
TEST_F(CliPacks, AFifoAsTheJournalTheRecordOrAKeptCopyIsRefusedAtOnce) {
  std::vector<ArchiveEntry> entries = HandMadePack();
  entries.push_back({"Islands/data/scripts/stdvs.lua", "the pack's own stdvs"});
  ASSERT_EQ(Cli({"install", "GAME", MakePack(entries), "--replace-files"}).status, 0);
  const QString kept = InstallPath("data/tweak/rostrel-packs/kept/1-1");
  ASSERT_TRUE(QFile::exists(kept));
  const auto before = Files();
  // Gives up on a command that blocks, which would otherwise hang the suite.
  const auto runWithin = [&](const QStringList& arguments) {
    QProcess process;
    process.start(CliProgram(), WithExecutable(arguments));
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
      return ProgramRun{-2, {}, "it did not return"};
    }
    return ProgramRun{process.exitCode(), process.readAllStandardOutput(),
                      process.readAllStandardError()};
  };
  struct Case {
    QString fifo;
    QStringList command;
  };
  const Case cases[] = {
      {InstallPath("data/tweak/rostrel-packs.journal"), {"list", "GAME"}},
      {InstallPath("data/tweak/rostrel-packs.json"), {"packs", "GAME"}},
      {InstallPath("data/tweak/rostrel-packs.json"), {"uninstall", "GAME", "Islands"}},
      {kept, {"uninstall", "GAME", "Islands"}},
  };
  for (const Case& c : cases) {
    const QString moved = c.fifo + ".test-aside";
    const bool aside = QFile::exists(c.fifo);
    if (aside) {
      ASSERT_TRUE(QFile::rename(c.fifo, moved));
    }
    ASSERT_EQ(mkfifo(QFile::encodeName(c.fifo).constData(), 0644), 0);
    const ProgramRun run = runWithin(c.command);
    EXPECT_EQ(run.status, 1) << c.command.join(' ').toStdString() << ": " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QFileInfo(c.fifo).fileName().toUtf8())) << run.err.toStdString();
    EXPECT_EQ(Files(), before) << c.command.join(' ').toStdString();
    struct stat status;
    EXPECT_TRUE(lstat(QFile::encodeName(c.fifo).constData(), &status) == 0 &&
                S_ISFIFO(status.st_mode));
    ASSERT_TRUE(QFile::remove(c.fifo));
    if (aside) {
      ASSERT_TRUE(QFile::rename(moved, c.fifo));
    }
  }
}

TEST_F(CliPacks, UsageErrors) {
  EXPECT_EQ(Cli({"install", "GAME", "p.zip", "--replace-files", "--keep-files"}).status, 2);
  EXPECT_EQ(Cli({"export", "GAME", "Tin"}).status, 2);
  EXPECT_EQ(Cli({"uninstall", "GAME"}).status, 2);
  EXPECT_EQ(Cli({"list", "GAME", "--dry-run"}).status, 2);
  EXPECT_EQ(Cli({"uninstall", "GAME", "nothing"}).status, 1);
}

// A profile's name is any text: one with a quote and a letter beyond ASCII comes back as given,
// found in any letter case, in the plain output and the JSON alike.
TEST_F(CliPacks, ProfilesAreSavedListedAndDeletedByAnyName) {
  ASSERT_EQ(Cli({"install", "GAME", MakePack(HandMadePack())}).status, 0);
  const QString name = QStringLiteral("Abend \"spät\"");
  const ProgramRun save = Cli({"profile", "save", "GAME", name});
  ASSERT_EQ(save.status, 0) << save.err.toStdString();
  EXPECT_EQ(save.out, "saved\t" + name.toUtf8() + "\n");
  const ProgramRun again =
      Cli({"profile", "save", "GAME", QStringLiteral("ABEND \"SPÄT\""), "--json"});
  ASSERT_EQ(again.status, 0) << again.err.toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(again.out).object(),
            (QJsonObject{{"profile", QStringLiteral("ABEND \"SPÄT\"")}, {"replaced", true}}));

  EXPECT_EQ(Cli({"profiles", "GAME"}).out,
            "profile*\t" + QStringLiteral("ABEND \"SPÄT\"").toUtf8() + "\npack\tIslands\n");
  const ProgramRun listed = Cli({"profiles", "GAME", "--json"});
  EXPECT_EQ(
      QJsonDocument::fromJson(listed.out).object(),
      (QJsonObject{{"profiles", QJsonArray{QJsonObject{{"name", QStringLiteral("ABEND \"SPÄT\"")},
                                                       {"current", true},
                                                       {"packs", QJsonArray{"Islands"}}}}}}));

  const ProgramRun missing = Cli({"profile", "delete", "GAME", "Morning"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.contains("Morning")) << missing.err.toStdString();
  EXPECT_EQ(Cli({"profile", "save", "GAME", "Eve\\tning"}).status, 1);
  EXPECT_EQ(Cli({"profile", "GAME", name}).status, 2);
  EXPECT_EQ(Cli({"profile", "save", "GAME"}).status, 2);
  EXPECT_EQ(Cli({"profiles", "GAME", "--dry-run"}).status, 2);

  const ProgramRun removed = Cli({"profile", "delete", "GAME", name});
  ASSERT_EQ(removed.status, 0) << removed.err.toStdString();
  EXPECT_EQ(removed.out, "deleted\t" + name.toUtf8() + "\n");
  EXPECT_TRUE(Cli({"profiles", "GAME"}).out.isEmpty());
  EXPECT_EQ(QJsonDocument::fromJson(Cli({"profiles", "GAME", "--json"}).out).object(),
            (QJsonObject{{"profiles", QJsonArray()}}));
}

}  // namespace
}  // namespace rostrel::cli::test
