// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <ostream>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "cliharness.h"

namespace rostrel::cli::test {
namespace {

struct FailureCase {
  const char* label;
  QStringList arguments;  // "GAME" stands for the install's executable
  const char* message;    // a part of what standard error must say
};

std::ostream& operator<<(std::ostream& stream, const FailureCase& failure) {
  return stream << failure.label;
}

// A failing command prints nothing on standard output and leaves the install as it was.
class CliFailure : public SampleInstallTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  ProgramRun RunAndExpectNoChange() {
    const QByteArray mapList = MapListBytes();
    const QStringList databanks = DatabankFiles();
    const ProgramRun run = Cli(GetParam().arguments);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_EQ(MapListBytes(), mapList);
    EXPECT_EQ(DatabankFiles(), databanks);
    EXPECT_FALSE(QFile::exists(InstallPath("data/outside.xml")));
    return run;
  }
};

using CliRefusal = CliFailure;

TEST_P(CliRefusal, ExitsWithOneAndSavesNothing) {
  EXPECT_EQ(RunAndExpectNoChange().status, 1);
}

const FailureCase kRefusals[] = {
    {"ShowUnknownMap", {"show", "GAME", "Nowhere"}, "Nowhere"},
    {"SetUnknownMap", {"set", "GAME", "Nowhere", "Lock=1"}, "Nowhere"},
    {"DeleteUnknownMap", {"delete", "GAME", "Nowhere"}, "Nowhere"},
    {"DeleteNameInOtherCase", {"delete", "GAME", "tin"}, "tin"},
    {"AddListedName", {"add", "GAME", "Tin"}, "Tin"},
    {"AddListedNameInOtherCase", {"add", "GAME", "CARPETCAPERS", "Lock=1"}, "CARPETCAPERS"},
    {"AddNameWithQuote", {"add", "GAME", "Bad'Name"}, "Bad'Name"},
    {"AddNameWithSeparator", {"add", "GAME", "sub/outside"}, "sub/outside"},
    {"AddEmptyName", {"add", "GAME", ""}, "name"},
    // The sample's FE.Version is a string resource and id-0 its map index: an id names one
    // object of the whole file.
    {"AddIdOfAStringResource", {"add", "GAME", "FE.Version"}, "FE.Version"},
    {"AddNameWhoseRecordIdIsTheMapIndexs", {"add", "GAME", "id"}, "id"},
    {"RenameOntoAnIdOfAnotherElement", {"rename", "GAME", "Tin", "id-0"}, "id-0"},
    {"SetMapFileOutsideDatabanks", {"set", "GAME", "Tin", "Level_FileName=../outside"}, "outside"},
    {"AddMapFileOutsideDatabanks",
     {"add", "GAME", "Fresh", "Level_FileName=../outside"},
     "outside"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return info.param.label; });

// What standard error says is one line, a name in it escaped as list prints names.
bool IsOneLineWithoutControls(const QByteArray& text) {
  if (!text.endsWith('\n')) return false;
  return std::all_of(text.begin(), text.end() - 1, [](char c) {
    const auto byte = (unsigned char)c;
    return byte >= 0x20 && byte != 0x7F;
  });
}

using CliFailureNames = CliFailure;

TEST_P(CliFailureNames, AreEscapedAsListPrintsThem) {
  const ProgramRun run = RunAndExpectNoChange();
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(IsOneLineWithoutControls(run.err)) << run.err.toStdString();
}

const FailureCase kFailureNames[] = {
    {"EscapeInUnknownMap",
     {"show", "GAME", "Wild\x1B[2JTin"},
     "No map named \"Wild\\x1B[2JTin\" is listed"},
    {"LineFeedInUnknownMap",
     {"delete", "GAME", "Tin\\nrostrel-cli: deleted"},
     "No map named \"Tin\\nrostrel-cli: deleted\" is listed"},
    {"ControlInNewName", {"add", "GAME", "Bad\\x01Name"}, "\"Bad\\x01Name\" cannot be a map name"},
    {"BackslashInUnknownMap", {"show", "GAME", "Wild\\\\Tin"}, "\"Wild\\\\Tin\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliFailureNames, ::testing::ValuesIn(kFailureNames),
                         [](const auto& info) { return info.param.label; });

using CliWrongUsage = CliFailure;

TEST_P(CliWrongUsage, ExitsWithTwoAndSavesNothing) {
  const ProgramRun run = RunAndExpectNoChange();
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.contains("\nUsage: ")) << run.err.toStdString();
}

const FailureCase kWrongUsage[] = {
    {"NoCommand", {}, "No command"},
    {"UnknownCommand", {"retitle", "GAME", "Tin", "Tin2"}, "retitle"},
    {"UnknownOption", {"list", "GAME", "--force"}, "force"},
    // Qt's help option would bring --help-all, promising Qt's options, which this program has not.
    {"HelpAll", {"--help-all"}, "help-all"},
    {"ListWithoutGame", {"list"}, "list GAME"},
    {"ShowWithoutMap", {"show", "GAME"}, "show GAME MAP"},
    {"ShowWithExtraArgument", {"show", "GAME", "Tin", "Lock=1"}, "show GAME MAP"},
    {"DeleteWithoutMap", {"delete", "GAME"}, "delete GAME MAP"},
    {"SetWithoutFields", {"set", "GAME", "Tin"}, "Field=value"},
    {"SetUnknownField", {"set", "GAME", "Tin", "Lock=1", "Colour=red"}, "Colour"},
    {"SetFieldWithoutValue", {"set", "GAME", "Tin", "Lock"}, "Lock"},
    {"SetFieldTwice", {"set", "GAME", "Tin", "Lock=1", "Lock=2"}, "twice"},
    {"AddUnknownFieldAfterGoodOnes", {"add", "GAME", "Fresh", "Lock=1", "Colour=red"}, "Colour"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliWrongUsage, ::testing::ValuesIn(kWrongUsage),
                         [](const auto& info) { return info.param.label; });

using CliInstall = SampleInstallTest;

TEST_F(CliInstall, RefusesAFolderThatIsNotAnInstallAndSaysWhatIsMissing) {
  ASSERT_TRUE(QDir(InstallPath("data/scripts")).removeRecursively());
  const QByteArray before = MapListBytes();
  const ProgramRun run = Cli({"add", "GAME", "Fresh"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("scripts")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("is missing")) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
}

TEST_F(CliInstall, AFolderInPlaceOfTheMapListIsNotARegularFile) {
  const QString mapList = InstallPath("data/tweak/scripts.xml");
  ASSERT_TRUE(QFile::remove(mapList));
  ASSERT_TRUE(QDir().mkdir(mapList));
  const ProgramRun run = Cli({"list", "GAME"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("scripts.xml is not a regular file")) << run.err.toStdString();
}

// Printed in English from the text table, naming the file the map index is missing from.
TEST_F(CliInstall, AMapIndexThatNeverClosesNamesTheMapListFile) {
  ReplaceInMapList("</XDataBank>", "");
  const ProgramRun run = Cli({"list", "GAME"});
  EXPECT_EQ(run.status, 1);
  // Escaped as every path in a message is: a backslash separator is written \\.
  const QString path = QDir::toNativeSeparators(InstallPath("data/tweak/scripts.xml"));
  EXPECT_EQ(run.err, "rostrel-cli: No line with \"</XDataBank>\" closes the map index of " +
                         QString(path).replace(u'\\', QStringLiteral("\\\\")).toUtf8() + "\n");
}

// The executable's path and the install part it lacks are escaped too.
TEST_F(CliInstall, APathInAFailureIsEscaped) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "Windows file names hold no control characters";
#endif
  const QString folder = InstallPath(QStringLiteral("data/Sk\x1B[2Jarrow"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const ProgramRun run = Cli({"list", folder + QStringLiteral("/Skarrow.exe")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(IsOneLineWithoutControls(run.err)) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("Sk\\x1B[2Jarrow")) << run.err.toStdString();
}

struct HelpCase {
  const char* label;
  QStringList arguments;
  const char* printed;  // a part of what standard output must say
};

std::ostream& operator<<(std::ostream& stream, const HelpCase& help) {
  return stream << help.arguments.join(u' ').toStdString();
}

class CliHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CliHelp, PrintsOnStandardOutputAndSucceeds) {
  const ProgramRun run = RunProgram(CliProgram(), GetParam().arguments);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.contains(GetParam().printed)) << run.out.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

const HelpCase kHelpCases[] = {
    {"Version", {"--version"}, "rostrel-cli " ROSTREL_VERSION "\n"},
    {"ProgramListsFirstCommand", {"--help"}, "  list GAME\n"},
    {"ProgramListsLastCommand", {"--help"}, "  move GAME MAP --to POSITION\n"},
    {"List", {"list", "--help"}, "rostrel-cli [options] list GAME\n"},
    {"Show", {"show", "--help"}, "rostrel-cli [options] show GAME MAP\n"},
    {"Add", {"add", "--help"}, "rostrel-cli [options] add GAME MAP [Field=value ...]\n"},
    {"AddNamesTheFields", {"add", "--help"}, "Frontend_Name, Frontend_Briefing"},
    {"Set",
     {"set", "--help"},
     "rostrel-cli [options] set GAME MAP Field=value [Field=value ...]\n"},
    {"Delete", {"delete", "--help"}, "rostrel-cli [options] delete GAME MAP [MAP ...]\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliHelp, ::testing::ValuesIn(kHelpCases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace rostrel::cli::test
