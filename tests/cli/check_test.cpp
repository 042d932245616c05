// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "cliharness.h"

namespace rostrel::cli::test {
namespace {

// Each problem line holds three tab-separated columns (map, severity and problem), the form every
// hostile case below must keep.
const QByteArray kWildTinLine =
    "Wild Tin\twarning\tNo image \"WildTin.tga\" below the levels folder\n";
const QByteArray kTinLine = "Tin\terror\tNo map file \"Tin.xan\" below the maps folder\n";

class CliCheck : public SampleInstallTest {
 protected:
  // Asserts the removal, so a renamed sample file fails the test rather than leaving a check with
  // nothing to find.
  void RemoveFile(const char* relative) {
    ASSERT_TRUE(QFile::remove(InstallPath(QString::fromUtf8(relative)))) << relative;
  }
};

TEST_F(CliCheck, CleanSampleHasNothingToReport) {
  const QByteArray before = MapListBytes();
  const ProgramRun run = Cli({"check", "GAME"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QByteArray("Maps checked: 5. Nothing to report: every listed map's entry, "
                                "fields and files are in order.\n"));
  EXPECT_EQ(run.err, QByteArray());
  EXPECT_EQ(MapListBytes(), before);
}

TEST_F(CliCheck, PrintsALineAProblemAndTheSummary) {
  RemoveFile("data/maps/Tin.xan");
  RemoveFile("data/frontend/levels/WildTin.tga");
  const ProgramRun run = Cli({"check", "GAME"});
  EXPECT_EQ(run.status, 1) << run.err.toStdString();
  // Problem lines come first, Wild Tin's warning ahead of Tin's error here, then one summary: five
  // maps, two with problems, split into one error and one warning; the error alone decides status
  // 1.
  EXPECT_EQ(run.out, kWildTinLine + kTinLine +
                         "Maps checked: 5, with problems: 2 (errors: 1, warnings: 1)\n");
  EXPECT_EQ(run.err, QByteArray());
}

// The map's name is printed as list prints it.
TEST_F(CliCheck, NamesArePrintedAsListPrintsThem) {
  ReplaceInMapList("Caf\xC3\xA9 Chaos'/>", "Caf\xE9 Chaos'/>");
  const ProgramRun run = Cli({"check", "GAME"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      run.out.startsWith("Caf\\yE9 Chaos\terror\tNo container block for the name listed "
                         "on line 11\n"))
      << run.out.toStdString();
}

struct HostileCase {
  const char* label;
  const char* from;     // what the sample's map list holds
  const char* to;       // the hostile text in its place
  const char* printed;  // a part of what check must print for it
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& stream, const HostileCase& hostile) {
  return stream << hostile.label;
}

// Wild Tin's image is removed, so that its name and its image's name are printed.
const HostileCase kHostileCases[] = {
    {"TabInName", "Wild Tin", "Wild\tTin", "Wild\\tTin\twarning\tNo image \"WildTin.tga\""},
    {"EscapeInName", "Wild Tin", "Wild\x1B[2JTin", "Wild\\x1B[2JTin\twarning\t"},
    {"StartOfHeadingInName", "Wild Tin", "Wild\x01Tin", "Wild\\x01Tin\twarning\t"},
    {"BackslashInName", "Wild Tin", "Wild\\Tin", "Wild\\\\Tin\twarning\t"},
    {"NextLineInName", "Wild Tin", "Wild\xC2\x85Tin", "Wild\\u0085Tin\twarning\t"},
    {"LineFeedReferenceInImage", "<Frontend_Image>WildTin.tga<",
     "<Frontend_Image>WildTin.tga&#10;Maps checked: 5, with problems: 0<",
     "No image \"WildTin.tga\\nMaps checked: 5, with problems: 0\" below"},
    {"LineFeedReferenceInMapFileName", "<Level_FileName>Tin<",
     "<Level_FileName>Tin&#10;Maps checked: 5, with problems: 0<",
     "\"Tin\\nMaps checked: 5, with problems: 0"},
    {"EscapeReferenceInImage", "<Frontend_Image>WildTin.tga<",
     "<Frontend_Image>WildTin.tga&#x1B;[2J<", "No image \"WildTin.tga\\x1B[2J\" below"},
    {"TabInImage", "<Frontend_Image>WildTin.tga<", "<Frontend_Image>Wild\tTin.tga<",
     "No image \"Wild\\tTin.tga\" below"},
};

class CliCheckHostile : public CliCheck, public ::testing::WithParamInterface<HostileCase> {};

// Every problem stays one line of three columns, whatever the names hold, and only the last
// line is the summary: no value can forge a line, a column or a terminal's control sequence.
TEST_P(CliCheckHostile, EachValueIsEscapedAsListPrintsIt) {
  RemoveFile("data/frontend/levels/WildTin.tga");
  ReplaceInMapList(GetParam().from, GetParam().to);
  const ProgramRun run = Cli({"check", "GAME"});
  ASSERT_NE(run.status, -1);
  EXPECT_TRUE(run.out.contains(GetParam().printed)) << run.out.toStdString();
  ASSERT_TRUE(run.out.endsWith('\n'));
  // Dropping the final newline first keeps split from yielding an empty last element, so
  // lines.last() is the summary and every earlier line must hold exactly two tabs and not pass for
  // a summary.
  const QList<QByteArray> lines = run.out.chopped(1).split('\n');
  for (const QByteArray& line : lines.first(lines.size() - 1)) {
    EXPECT_EQ(line.count('\t'), 2) << line.toStdString();
    EXPECT_FALSE(line.startsWith("Maps checked")) << line.toStdString();
  }
  EXPECT_TRUE(lines.last().startsWith("Maps checked: 5, with problems: ")) << run.out.toStdString();
  // Bytes from 0x80 up pass this test so that UTF-8 names survive; control bytes such as ESC
  // (0x1B), 0x01 and DEL fail it.
  for (const char c : run.out) {
    const auto byte = (unsigned char)c;
    EXPECT_TRUE(byte == '\t' || byte == '\n' || (byte >= 0x20 && byte != 0x7F))
        << "byte " << int(byte) << " in " << run.out.toStdString();
  }
  EXPECT_FALSE(run.out.contains("\xC2\x85"));
}

// The name generator makes each case's label its test name, so a failure names TabInName rather
// than an index.
INSTANTIATE_TEST_SUITE_P(Values, CliCheckHostile, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct StatusCase {
  const char* name;
  std::vector<const char*> removed;
  int status;
};

// PrintTo is what gtest uses to show a parameter, so a failing case shows its name.
void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.name;
}

class CliCheckStatus : public CliCheck, public ::testing::WithParamInterface<StatusCase> {};

// Text and JSON output must end with the same status: 0 for nothing found, 3 when only warnings
// remain, 1 once any error appears even beside warnings, and 1 too when the map list itself is
// gone.
TEST_P(CliCheckStatus, SaysWhatWasFound) {
  for (const char* file : GetParam().removed) RemoveFile(file);
  EXPECT_EQ(Cli({"check", "GAME"}).status, GetParam().status);
  EXPECT_EQ(Cli({"check", "GAME", "--json"}).status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Check, CliCheckStatus,
    ::testing::Values(StatusCase{"NothingToReport", {}, 0},
                      StatusCase{"OnlyWarnings", {"data/frontend/levels/WildTin.tga"}, 3},
                      StatusCase{"Errors", {"data/scripts/stdvs.lua"}, 1},
                      StatusCase{"ErrorsAndWarnings",
                                 {"data/scripts/stdvs.lua", "data/frontend/levels/WildTin.tga"},
                                 1},
                      StatusCase{"NoInstall", {"data/tweak/scripts.xml"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliCheck, JsonHoldsTheSameProblems) {
  RemoveFile("data/maps/Tin.xan");
  RemoveFile("data/frontend/levels/WildTin.tga");
  // Dropping Café Chaos's Level_Number adds a third problem: three maps with problems, one error
  // (Tin's map file) and two warnings (Wild Tin's image and the missing field).
  ReplaceInMapList("<Level_Number>9</Level_Number>", "");
  const ProgramRun run = Cli({"check", "GAME", "--json"});
  EXPECT_EQ(run.status, 1) << run.err.toStdString();
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(run.out, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
  const QJsonObject root = json.object();
  EXPECT_EQ(root["mapsChecked"].toInt(), 5);
  EXPECT_EQ(root["mapsWithProblems"].toInt(), 3);
  EXPECT_EQ(root["errors"].toInt(), 1);
  EXPECT_EQ(root["warnings"].toInt(), 2);
  EXPECT_EQ(root["summary"].toString(),
            "Maps checked: 5, with problems: 3 (errors: 1, warnings: 2)");
  const QJsonArray problems = root["problems"].toArray();
  // The array keeps the text lines' order, Wild Tin then Tin, then the record whose field is
  // missing; each object carries a kind and, by kind, a file or a line and detail.
  ASSERT_EQ(problems.size(), 3);
  EXPECT_EQ(problems[0].toObject(),
            (QJsonObject{{"map", "Wild Tin"},
                         {"severity", "warning"},
                         {"kind", "noImage"},
                         {"file", "WildTin.tga"},
                         {"problem", "No image \"WildTin.tga\" below the levels folder"}}));
  EXPECT_EQ(problems[1].toObject()["kind"].toString(), "noMapFile");
  EXPECT_EQ(problems[2].toObject(),
            (QJsonObject{{"map", QString::fromUtf8("Caf\xC3\xA9 Chaos")},
                         {"severity", "warning"},
                         {"kind", "missingField"},
                         {"line", 101},
                         {"detail", "Level_Number"},
                         {"problem", "The record on line 101 lacks the field Level_Number"}}));
}

TEST_F(CliCheck, WrongUsageIsRefused) {
  // Wrong usage exits 2: check takes no map name, and delete accepts no --json.
  EXPECT_EQ(Cli({"check", "GAME", "Tin"}).status, 2);
  EXPECT_EQ(Cli({"delete", "GAME", "Tin", "--json"}).status, 2);
}

TEST_F(CliCheck, HelpGivesTheExitStatuses) {
  const ProgramRun run = Cli({"check", "--help"});
  EXPECT_EQ(run.status, 0);
  // simplified() collapses the help's line wrapping into single spaces, so the sentence matches
  // wherever the text breaks.
  EXPECT_TRUE(
      run.out.simplified().contains("Exits 0 when there is nothing to report, 1 when "
                                    "there are errors, 3 when there are only warnings."))
      << run.out.toStdString();
}

}  // namespace
}  // namespace rostrel::cli::test
