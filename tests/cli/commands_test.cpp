// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "document/entries/maprecord.h"
#include "support/filebytes.h"

namespace rostrel::cli::test {
namespace {

using ::testing::TestWithParam;
using ::testing::ValuesIn;

const std::vector<std::string> kSampleNames{"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tin",
                                            "Caf\xC3\xA9 Chaos"};

// The record of a map added with this name and no fields given.
MapRecord StarterValues(const std::string& name) {
  return {name, "1", "CarpetCapers.tga", "stdvs,wormpot", name, "", "3", "0", "0", "5", "0", "600"};
}

// The sample's own databank files and the one a command added, as DatabankFiles lists them.
QStringList SampleDatabanksAnd(const QString& added) {
  QStringList files{".keep",   "CarpetCapers.xml", "ChuteToVictory.xml",
                    "Tin.xml", "WildTin.xml",      "custom_cafechaos.xml",
                    added};
  files.sort();
  return files;
}

using CliCommands = SampleInstallTest;

TEST_F(CliCommands, ListPrintsTheMapNamesInFileOrder) {
  const ProgramRun run = Cli({"list", "GAME"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            QByteArray("ChuteToVictory\nCarpetCapers\nWild Tin\nTin\nCaf\xC3\xA9 Chaos\n"));
}

TEST_F(CliCommands, ListEscapesAByteThatIsNoUtf8) {
  ReplaceInMapList("Caf\xC3\xA9 Chaos", "Caf\xE9 Chaos");  // Latin-1, not valid UTF-8
  const ProgramRun run = Cli({"list", "GAME"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith("\nTin\nCaf\\yE9 Chaos\n")) << run.out.toStdString();
}

struct ShowCase {
  const char* label;
  const char* map;
  const char* printed;
};

std::ostream& operator<<(std::ostream& stream, const ShowCase& show) {
  return stream << show.map;
}

const ShowCase kShowCases[] = {
    // References are decoded and an empty field is printed empty.
    {"EscapedAndEmptyFields", "CarpetCapers",
     "Frontend_Name=Bombs & Carpets\nFrontend_Briefing=FETXT.Carpet.Brief\n"
     "Frontend_Image=CarpetCapers.tga\nLevel_ScriptName=stdvs\nLevel_FileName=CarpetCapers\n"
     "Objectives=M.Carpet.Obj\nLevel_Number=2\nLevel_Type=0\nLock=\nTheme_Type=5\n"
     "Preview_Type=1\nBonusTime=450\n"},
    // A record laid out otherwise, fields out of order among other elements, prints in field order.
    {"RecordLaidOutOtherwise", "Wild Tin",
     "Frontend_Name=Wild Tin\nFrontend_Briefing=FETXT.Wild.Tin.Brief\n"
     "Frontend_Image=WildTin.tga\nLevel_ScriptName=stdvs,wormpot,tinmines\n"
     "Level_FileName=WildTin\nObjectives=M.Tin.Obj\nLevel_Number=7\nLevel_Type=1\n"
     "Lock=FE.Lock.Tin\nTheme_Type=3\nPreview_Type=0\nBonusTime=900\n"},
};

class CliShow : public SampleInstallTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(CliShow, PrintsTheTwelveFieldsAsTheEditorShowsThem) {
  const QByteArray before = MapListBytes();
  const ProgramRun run = Cli({"show", "GAME", QString::fromUtf8(GetParam().map)});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QByteArray(GetParam().printed));
  EXPECT_EQ(MapListBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, CliShow, ValuesIn(kShowCases),
                         [](const auto& info) { return info.param.label; });

TEST_F(CliCommands, AddWithoutFieldsWritesTheStarterEntryAndItsDatabank) {
  const ProgramRun run = Cli({"add", "GAME", "New Map"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();

  const auto document = Reopen();
  ASSERT_TRUE(document);
  std::vector<std::string> names = kSampleNames;
  names.push_back("New Map");
  EXPECT_EQ(document->MapNames(), names);
  EXPECT_EQ(document->ReadRecord("New Map"), StarterValues("New Map"));
  EXPECT_TRUE(QFile::exists(InstallPath("data/databanks/New Map.xml")));
}

TEST_F(CliCommands, AddedMapOpensInTheCoreWithTheGivenValues) {
  const ProgramRun run = Cli({"add", "GAME", "Pack Map", "Frontend_Name=Tom & Jerry <Den",
                              "BonusTime=900", "Level_FileName=PackFile", "Frontend_Briefing="});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();

  MapRecord expected = StarterValues("Pack Map");
  expected[Field::Name] = "Tom &amp; Jerry &lt;Den";
  expected[Field::Briefing] = "";
  expected[Field::MapFile] = "PackFile";
  expected[Field::BonusTime] = "900";
  const auto document = Reopen();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->ReadRecord("Pack Map"), expected);
  EXPECT_EQ(DatabankFiles(), SampleDatabanksAnd("PackFile.xml"));
}

TEST_F(CliCommands, ShowGivesBackTheTextsThatAddWasGiven) {
  ASSERT_EQ(Cli({"add", "GAME", "Round Trip", "Objectives=a < b & c > d", "Lock=\"x\" 'y'"}).status,
            0);
  const ProgramRun run = Cli({"show", "GAME", "Round Trip"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("\nObjectives=a < b & c > d\n")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("\nLock=\"x\" 'y'\n")) << run.out.toStdString();
}

TEST_F(CliCommands, AddThenDeleteRestoresTheFileByteForByte) {
  const QByteArray before = MapListBytes();
  ASSERT_EQ(Cli({"add", "GAME", "Passing", "Lock=1"}).status, 0);
  ASSERT_NE(MapListBytes(), before);

  const ProgramRun run = Cli({"delete", "GAME", "Passing"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
  EXPECT_TRUE(QFile::exists(InstallPath("data/databanks/Passing.xml")));
}

TEST_F(CliCommands, SetChangesTheGivenFieldsAndKeepsTheOthersAsTheyStand) {
  // A character reference the editor would show as "." but must not rewrite.
  ReplaceInMapList("<Objectives>M.Carpet.Obj<", "<Objectives>M.Carpet&#46;Obj<");
  const ProgramRun run =
      Cli({"set", "GAME", "CarpetCapers", "Lock=1", "Frontend_Briefing=Win & Go"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();

  const MapRecord expected{"Bombs &amp; Carpets",
                           "Win &amp; Go",
                           "CarpetCapers.tga",
                           "stdvs",
                           "CarpetCapers",
                           "M.Carpet&#46;Obj",
                           "2",
                           "0",
                           "1",
                           "5",
                           "1",
                           "450"};
  const auto document = Reopen();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->ReadRecord("CarpetCapers"), expected);
  EXPECT_EQ(document->MapNames(), kSampleNames);
}

TEST_F(CliCommands, ShownTextGivenBackToSetKeepsTheFieldsBytes) {
  ReplaceInMapList("<Frontend_Name>Tin<", "<Frontend_Name>T\xEDn<");  // Latin-1
  const ProgramRun show = Cli({"show", "GAME", "Tin"});
  ASSERT_EQ(show.status, 0) << show.err.toStdString();
  ASSERT_TRUE(show.out.startsWith("Frontend_Name=T\xC3\xADn\n")) << show.out.toStdString();

  const ProgramRun set = Cli({"set", "GAME", "Tin", QString::fromUtf8("Frontend_Name=T\xC3\xADn")});
  ASSERT_EQ(set.status, 0) << set.err.toStdString();
  EXPECT_TRUE(MapListBytes().contains("<Frontend_Name>T\xEDn</Frontend_Name>"));
}

// A set whose values are already there changes no line, so nothing is saved: the file keeps
// its own line breaks and no backup takes the place of the version a restore would bring back.
TEST_F(CliCommands, SetThatChangesNothingWritesNothing) {
  ReplaceInMapList("\r\n", "\n");
  const QByteArray before = MapListBytes();
  const ProgramRun show = Cli({"show", "GAME", "Wild Tin"});
  ASSERT_EQ(show.status, 0) << show.err.toStdString();
  ASSERT_TRUE(show.out.contains("\nLock=FE.Lock.Tin\n")) << show.out.toStdString();

  const ProgramRun run = Cli({"set", "GAME", "Wild Tin", "Lock=FE.Lock.Tin"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
  EXPECT_FALSE(QFile::exists(InstallPath("data/tweak/scripts.xml.bak")));
  EXPECT_FALSE(QFile::exists(InstallPath("data/tweak/scripts.xml.orig")));
}

TEST_F(CliCommands, SetCreatesTheDatabankOfTheMapFileName) {
  ASSERT_EQ(Cli({"set", "GAME", "Tin", "Level_FileName=TinRemix"}).status, 0);
  EXPECT_EQ(DatabankFiles(), SampleDatabanksAnd("TinRemix.xml"));
}

TEST_F(CliCommands, DeleteRemovesOnlyThatMap) {
  const ProgramRun run = Cli({"delete", "GAME", "Wild Tin"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();

  EXPECT_FALSE(MapListBytes().contains("Wild Tin"));
  EXPECT_FALSE(MapListBytes().contains("WildTin.Level"));
  const auto document = Reopen();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->MapNames(), std::vector<std::string>({"ChuteToVictory", "CarpetCapers", "Tin",
                                                            "Caf\xC3\xA9 Chaos"}));
  EXPECT_EQ(document->ReadRecord("Tin")[Field::BonusTime], "300");
}

// Output that cannot be written is a failure, not an empty success.
TEST_F(CliCommands, OutputToAFullDiskFails) {
  for (const QStringList& command :
       {QStringList{"list", "GAME"}, QStringList{"show", "GAME", "Tin"}}) {
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(CliProgram(), WithExecutable(command));
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1) << command.join(' ').toStdString();
    EXPECT_TRUE(process.readAllStandardError().contains("Cannot write the output"));
  }
}

// Output that failed part-way fails the command even when nothing is left to write at its end:
// the C library drops what a failed write held, so only the stream's error tells. A name
// longer than the library's buffer leaves it empty after its failed write; a last name that
// then fills the buffer to its end goes with the next failed write, leaving nothing for the
// final flush, whichever of these sizes the buffer has.
TEST_F(CliCommands, OutputThatFailedPartWayFailsWithNothingLeftToFlush) {
  const QByteArray sample = MapListBytes();
  struct Sink {
    const char* label;
    const char* fileSizeLimit;  // in KiB, as ulimit takes it
    QString file;
  };
  const Sink sinks[] = {{"a full disk", "unlimited", QStringLiteral("/dev/full")},
                        {"a file size limit", "1", InstallPath("listed.txt")}};
  const QString script =
      QStringLiteral("trap '' XFSZ; ulimit -f \"$1\"; out=$2; shift 2; exec \"$@\" > \"$out\"");
  for (const int buffer : {1024, 2048, 4096, 8192}) {
    QByteArray bytes = sample;
    bytes.replace("    </XDataBank>", "      <ContainerResources href='" +
                                          QByteArray(3 * 8192, 'L') +
                                          "'/>\r\n      <ContainerResources href='" +
                                          QByteArray(buffer - 1, 'M') + "'/>\r\n    </XDataBank>");
    rostrel::test::WriteBytes(InstallPath("data/tweak/scripts.xml"), bytes.toStdString());
    for (const Sink& sink : sinks) {
      const ProgramRun run = RunProgram(
          QStringLiteral("bash"), QStringList{"-c", script, "bash", sink.fileSizeLimit, sink.file,
                                              CliProgram(), "list", Executable()});
      EXPECT_EQ(run.status, 1) << sink.label << ", a buffer of " << buffer;
      EXPECT_TRUE(run.err.contains("Cannot write the output")) << run.err.toStdString();
    }
  }
}

}  // namespace
}  // namespace rostrel::cli::test
