// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "support/filebytes.h"

namespace rostrel::cli::test {
namespace {

// A command that writes, and the command run before it to give it something to work on.
struct WritingCommand {
  // The gtest name of the instance, so it may hold only letters, digits and underscores, as in
  // "set_several".
  const char* what;
  // Run first when not empty; for example, restore needs an earlier set so there is a version to
  // bring back.
  QStringList before;
  QStringList command;
};

class CliDryRun : public SampleInstallTest, public ::testing::WithParamInterface<WritingCommand> {
 protected:
  // Every file of the install with its bytes.
  std::map<QString, std::string> Files() const {
    // Reads only the install's top folder, data/tweak and data/databanks, without going into
    // subfolders, and includes hidden files. A backup the dry run wrongly wrote in those folders
    // would therefore show up as a difference.
    std::map<QString, std::string> files;
    // The trailing slash lets each folder, including the empty one for the top level, be joined
    // directly to root.
    const QString root = QFileInfo(Executable()).absolutePath() + u'/';
    QDir::Filters filter = QDir::Files | QDir::Hidden;
    for (const QString& folder :
         {QString(), QStringLiteral("data/tweak/"), QStringLiteral("data/databanks/")})
      for (const QString& name : QDir(root + folder).entryList(filter))
        files[folder + name] = rostrel::test::ReadBytes(root + folder + name);
    return files;
  }
};

// The diff a dry run prints is what the command then saves: patch makes of a copy of the map
// list exactly the bytes the command writes, and the dry run wrote nothing at all.
TEST_P(CliDryRun, PrintsTheDiffPatchTurnsIntoWhatTheCommandSaves) {
  if (!GetParam().before.isEmpty()) {
    const ProgramRun setup = Cli(GetParam().before);
    ASSERT_EQ(setup.status, 0) << setup.err.toStdString();
  }
  // The snapshot is taken after setup but before the dry run, so only the dry run's own writes are
  // checked.
  const auto files = Files();
  const ProgramRun dry = Cli(GetParam().command + QStringList{"--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
  // "@@ -" opens a hunk of a unified diff, which shows the output is a diff that patch can read.
  EXPECT_TRUE(dry.out.contains("\n@@ -")) << dry.out.toStdString();
  // Comparing every file byte for byte shows that the dry run wrote nothing, not even a backup.
  EXPECT_EQ(Files(), files);

  // The diff is applied to a copy of the map list so that the install stays as it was for the real
  // run below.
  QTemporaryDir dir;
  const QString copy = dir.filePath("scripts.xml");
  ASSERT_TRUE(QFile::copy(InstallPath("data/tweak/scripts.xml"), copy));
  rostrel::test::WriteBytes(dir.filePath("diff"), dry.out.toStdString());
  QProcess patch;
  patch.start("patch", {"-s", copy, dir.filePath("diff")});
  ASSERT_TRUE(patch.waitForFinished(-1));
  // patch exits with 0 only when every hunk applied; -s keeps it quiet, so any message on standard
  // error explains a failure.
  EXPECT_EQ(patch.exitCode(), 0) << patch.readAllStandardError().toStdString();

  const ProgramRun run = Cli(GetParam().command);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The patched copy must equal the bytes the real command saved, which ties the dry run's diff to
  // the actual write.
  EXPECT_EQ(rostrel::test::ReadBytes(copy), MapListBytes().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliDryRun,
    ::testing::Values(
        WritingCommand{"add", {}, {"add", "GAME", "Fresh", "Lock=1"}},
        WritingCommand{"set", {}, {"set", "GAME", "Tin", "Lock=1", "BonusTime=90"}},
        WritingCommand{
            "set_several",
            {},
            {"set", "GAME", "--map", "Tin", "--map", "Wild Tin", "Level_FileName=Shared"}},
        WritingCommand{"delete", {}, {"delete", "GAME", "Tin"}},
        WritingCommand{"delete_several", {}, {"delete", "GAME", "Tin", "ChuteToVictory"}},
        WritingCommand{
            "restore", {"set", "GAME", "Tin", "Lock=1"}, {"restore", "GAME", "--original"}},
        WritingCommand{"duplicate", {}, {"duplicate", "GAME", "Tin", "Tin Again"}},
        WritingCommand{"rename", {}, {"rename", "GAME", "Wild Tin", "Tame Tin"}},
        WritingCommand{"move", {}, {"move", "GAME", "Tin", "--to", "1"}}),
    [](const auto& info) { return std::string(info.param.what); });

using CliEdits = SampleInstallTest;

TEST_F(CliEdits, DuplicateRenameAndMoveChangeTheListAsTheySay) {
  ProgramRun run = Cli({"duplicate", "GAME", "Tin", "Tin Again"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(Cli({"show", "GAME", "Tin Again"}).out, Cli({"show", "GAME", "Tin"}).out);
  run = Cli({"rename", "GAME", "Tin Again", "Tinnier"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  run = Cli({"move", "GAME", "Tinnier", "--to", "2"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // "--to 2" counts from 1, so Tinnier ends up second in the list.
  EXPECT_EQ(
      Cli({"list", "GAME"}).out,
      QByteArray("ChuteToVictory\nTinnier\nCarpetCapers\nWild Tin\nTin\nCaf\xC3\xA9 Chaos\n"));
  // The record id follows the NAME-0 rule for the new name, so both duplicate and rename gave the
  // record an id that follows the map's name.
  EXPECT_NE(MapListBytes().indexOf("<WXFE_LevelDetails id='Tinnier-0'>"), -1);
}

// A rename says when the record keeps an id that does not follow the new name: on standard
// error, from the text table, and in --json as keptRecordId, null when the id follows it.
TEST_F(CliEdits, RenameSaysWhenTheRecordKeepsAnIdOfNoRule) {
  ProgramRun run = Cli({"rename", "GAME", "Tin", "Tinny"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // Tin's record id follows its name, so the rename gives it the new id and prints nothing.
  EXPECT_EQ(run.err, "");
  run = Cli({"rename", "GAME", "Wild Tin", "Tame Tin"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.err,
            "rostrel-cli: The map is now named Tame Tin. Its record keeps its id "
            "\"WildTin.Level\", which does not follow the map's name (NAME-0) or is shared with "
            "another map; the map's container names its record by that id.\n");
  // Without --json, the message goes only to standard error, and standard output stays empty.
  EXPECT_EQ(run.out, "");

  // With --json and --dry-run, the diff goes into the object's "diff" field, and the message about
  // the kept id still goes to standard error.
  run = Cli({"rename", "GAME", "Tame Tin", "Wilder Tin", "--json", "--dry-run"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("Wilder Tin. Its record keeps")) << run.err.toStdString();
  QJsonObject json = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(json.value("map"), "Tame Tin");
  EXPECT_EQ(json.value("newName"), "Wilder Tin");
  EXPECT_EQ(json.value("keptRecordId"), "WildTin.Level");
  EXPECT_TRUE(
      json.value("diff").toString().contains("-\t<XContainerResourceDetails id='Tame Tin'>"))
      << run.out.toStdString();

  // Renaming back to Tin follows the rule, so keptRecordId is present but null. The "diff" key is
  // left out because this is not a dry run.
  run = Cli({"rename", "GAME", "Tinny", "Tin", "--json"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  json = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(json.value("newName"), "Tin");
  EXPECT_TRUE(json.contains("keptRecordId") && json.value("keptRecordId").isNull())
      << run.out.toStdString();
  EXPECT_FALSE(json.contains("diff"));
}

TEST_F(CliEdits, SetOfSeveralMapsIsAllOrNothing) {
  const QByteArray before = MapListBytes();
  // One unknown map makes the whole set fail with status 1, before Tin is changed.
  ProgramRun run = Cli({"set", "GAME", "--map", "Tin", "--map", "Nowhere", "Lock=1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("Nowhere")) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
  run = Cli({"set", "GAME", "--map", "Tin", "--map", "CarpetCapers", "Lock=1"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(Cli({"show", "GAME", "Tin"}).out.contains("\nLock=1\n"));
  EXPECT_TRUE(Cli({"show", "GAME", "CarpetCapers"}).out.contains("\nLock=1\n"));
  // A map that was not named keeps its own Lock.
  EXPECT_FALSE(Cli({"show", "GAME", "Wild Tin"}).out.contains("\nLock=1\n"));
}

TEST_F(CliEdits, RefusalsSaveNothing) {
  const QByteArray before = MapListBytes();
  // Each case is a refusal with status 1: a name that matches an existing map apart from letter
  // case, an unknown map, a position past the five maps, and a delete naming one map that does not
  // exist.
  for (const QStringList& command : {QStringList{"rename", "GAME", "Tin", "carpetcapers"},
                                     QStringList{"duplicate", "GAME", "Tin", "wild tin"},
                                     QStringList{"duplicate", "GAME", "Nowhere", "Fresh"},
                                     QStringList{"move", "GAME", "Tin", "--to", "6"},
                                     QStringList{"delete", "GAME", "Tin", "Nowhere"}}) {
    const ProgramRun run = Cli(command);
    EXPECT_EQ(run.status, 1) << command.join(' ').toStdString();
    EXPECT_FALSE(run.err.isEmpty());
  }
  EXPECT_EQ(MapListBytes(), before);
}

TEST_F(CliEdits, UsageErrors) {
  for (const QStringList& command :
       {QStringList{"move", "GAME", "Tin"}, QStringList{"move", "GAME", "Tin", "--to", "0"},
        QStringList{"move", "GAME", "Tin", "--to", "first"},
        QStringList{"list", "GAME", "--to", "1"}, QStringList{"rename", "GAME", "Tin"},
        QStringList{"delete", "GAME", "--map", "Tin"},
        // With --map every argument after GAME is a Field=value.
        QStringList{"set", "GAME", "--map", "Tin", "Wild Tin", "Lock=1"},
        QStringList{"set", "GAME", "--map", "Tin"}, QStringList{"check", "GAME", "--dry-run"},
        QStringList{"show", "GAME", "Tin", "--replace-read-only"}}) {
    // Each case is a usage error with status 2: a missing or malformed --to, an option the command
    // does not take, or arguments that do not fit --map.
    EXPECT_EQ(Cli(command).status, 2) << command.join(' ').toStdString();
  }
}

// The install folder stands for its executable.
TEST_F(CliEdits, TakesTheInstallFolder) {
  const QString folder = QFileInfo(Executable()).absolutePath();
  EXPECT_EQ(Cli({"list", folder}).out, Cli({"list", "GAME"}).out);
  ASSERT_EQ(Cli({"add", folder, "Fresh"}).status, 0);
  EXPECT_NE(MapListBytes().indexOf("'Fresh'"), -1);
  // The folder above the install holds no game, so the command is refused with status 1 rather
  // than a usage error.
  const ProgramRun run = Cli({"list", QFileInfo(folder).absolutePath()});
  EXPECT_EQ(run.status, 1);
}

// A pack's dry run prints its plan, then the map list's diff.
TEST_F(CliEdits, PackDryRunsPrintTheMapListsDiffAfterThePlan) {
  // Builds a small pack: a map list with one container, its record and its map file, enough for
  // install to plan one map.
  QTemporaryDir dir;
  const QString pack = dir.filePath("Isle");
  ASSERT_TRUE(QDir().mkpath(pack + "/data/tweak") && QDir().mkpath(pack + "/data/maps"));
  const std::string map = MapListBytes().toStdString();
  rostrel::test::WriteBytes(
      pack + "/data/tweak/scripts.xml",
      "<xomArchive>\r\n  <xomObjects>\r\n    <XDataBank id='id-0'>\r\n"
      "      <ContainerResources href='Isle'/>\r\n    </XDataBank>\r\n"
      "    <XContainerResourceDetails id='Isle'>\r\n      <Value href='Isle-0'/>\r\n"
      "    </XContainerResourceDetails>\r\n    <WXFE_LevelDetails id='Isle-0'>\r\n"
      "      <Level_FileName>Isle</Level_FileName>\r\n    </WXFE_LevelDetails>\r\n"
      "  </xomObjects>\r\n</xomArchive>\r\n");
  rostrel::test::WriteBytes(pack + "/data/maps/Isle.xan", "isle");
  const ProgramRun install = Cli({"install", "GAME", pack, "--dry-run"});
  ASSERT_EQ(install.status, 0) << install.err.toStdString();
  // The diff starts at its first "--- " header; the plan lines must come before that point.
  const qsizetype diff = install.out.indexOf("\n--- ");
  ASSERT_NE(diff, -1) << install.out.toStdString();
  EXPECT_LT(install.out.indexOf("install\tIsle"), diff);
  // The search starts at the diff, so the added line is found in the diff and not in the plan.
  EXPECT_NE(install.out.indexOf("+      <ContainerResources href='Isle'/>", diff), -1);
  // The dry run of install leaves the install's map list unchanged.
  EXPECT_EQ(MapListBytes().toStdString(), map);
}

}  // namespace
}  // namespace rostrel::cli::test
