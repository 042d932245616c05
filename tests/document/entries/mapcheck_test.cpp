// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <cstdio>
#include <functional>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "document/entries/addmap.h"
#include "document/entries/mapcheck.h"
#include "document/error.h"
#include "document/gamedocument.h"
#include "document/install/maplistfile.h"
#include "document/maplist.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using Lines = std::vector<std::string>;

namespace {

// The map list's path within the install, used both to read and to write the edited lines.
const QString kMapList = QStringLiteral("data/tweak/scripts.xml");

// Lines of the sample's map list, counted from 1 as the check reports them.
constexpr std::size_t kTinReference = 10;
// The tests below take Tin's container as running from kTinContainer to its closing line at
// kTinContainer + 4. They take Tin's record as the fourteen lines from kTinRecord, with each field
// at a fixed offset from it.
constexpr std::size_t kTinContainer = 77;
constexpr std::size_t kTinValue = 78;
constexpr std::size_t kTinRecord = 82;

// A problem as a test expects it.
struct Expected {
  std::string map;
  ProblemKind kind;
  Severity severity;
  std::size_t line;
  std::string detail;
  // The defaulted equality lets whole vectors of problems be compared in order.
  friend bool operator==(const Expected&, const Expected&) = default;
  // Prints a failing problem in one readable line, including whether it is an error or a warning.
  friend void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.map << " " << ProblemKindName(e.kind)
        << (e.severity == Severity::Error ? " error" : " warning") << " line " << e.line << " '"
        << e.detail << "'";
  }
};

// Keeps the check's own order of problems, and that order is part of what the tests compare. The
// map's name comes through check.MapName for each problem.
std::vector<Expected> Found(const MapCheck& check) {
  std::vector<Expected> found;
  for (const MapProblem& p : check.problems)
    found.push_back({check.MapName(p), p.kind, p.severity, p.line, p.detail});
  return found;
}

// If the sample cannot be opened as an install, the throw names the executable and the missing
// part, so the test fails with that reason rather than on an empty document.
MapCheck CheckInstall(const test::SampleInstall& install) {
  const OpenedInstall opened = OpenGameFolder(install.Executable());
  if (!opened.document)
    throw Error(Failure::NotInInstall,
                {PathValue(install.Executable()), PathValue(opened.missingPart),
                 InstallPartProblem(opened.missingPart)});
  return opened.document->CheckMaps();
}

// The map list changed line by line: index is 1-based, as reported.
void EditLines(const test::SampleInstall& install, const std::function<void(Lines&)>& edit) {
  Lines lines = install.MapListLines();
  edit(lines);
  QByteArray bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  install.Write(kMapList, bytes);
}

void InsertLine(Lines& lines, std::size_t before, const std::string& line) {
  lines.insert(lines.begin() + std::ptrdiff_t(before - 1), line);
}

void EraseLines(Lines& lines, std::size_t first, std::size_t count = 1) {
  const auto at = lines.begin() + std::ptrdiff_t(first - 1);
  lines.erase(at, at + std::ptrdiff_t(count));
}

void MoveFile(const test::SampleInstall& install, const QString& from, const QString& to) {
  // The destination's parent folder is created first, since the rename would not create it.
  QDir().mkpath(QFileInfo(install.Path(to)).path());
  // An ASSERT in a helper returns only from the helper. The failure is still recorded, and the
  // test goes on to check an unmoved file.
  ASSERT_TRUE(QFile::rename(install.Path(from), install.Path(to))) << from.toStdString();
}

// Links the folder at to to the folder at target, both below the install.
void LinkFolder(const test::SampleInstall& install, const QString& target, const QString& at) {
  // The parent of the link's path is created first, so a link can be placed in a folder that does
  // not exist yet.
  QDir().mkpath(QFileInfo(install.Path(at)).path());
  ASSERT_TRUE(QFile::link(install.Path(target), install.Path(at))) << at.toStdString();
}

struct FaultCase {
  std::string name;
  // make turns a fresh sample into the faulty install. expected is the first problem the check
  // must report.
  std::function<void(const test::SampleInstall&)> make;
  Expected expected;
  // What else the one thing wrong makes true, reported after it.
  std::vector<Expected> following = {};
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class FaultyInstall : public ::testing::TestWithParam<FaultCase> {};

// Each install is the sample with one thing wrong, and the check says exactly that.
TEST_P(FaultyInstall, ReportsItsOneProblem) {
  test::SampleInstall install;
  // Each case starts from an untouched sample, so no fault carries over between cases.
  GetParam().make(install);
  const MapCheck check = CheckInstall(install);
  std::vector<Expected> expected{GetParam().expected};
  // The one problem comes first and its consequences follow, in the order the check reports them.
  expected.insert(expected.end(), GetParam().following.begin(), GetParam().following.end());
  EXPECT_EQ(Found(check), expected);
}

// Wraps an edit of the list's lines as a make function. The edit is captured by copy, since it
// outlives this call.
const auto kEditLines = [](std::function<void(Lines&)> edit) {
  return [edit](const test::SampleInstall& install) { EditLines(install, edit); };
};
// Wraps the removal of one file under the install as a make function.
const auto kRemove = [](const char* file) {
  return [file](const test::SampleInstall& install) { install.Remove(QString::fromUtf8(file)); };
};

using K = ProblemKind;
// One-letter names keep each expected problem in the table below on one line.
constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;

INSTANTIATE_TEST_SUITE_P(
    MapCheck, FaultyInstall,
    ::
        testing::Values(FaultCase{"NameWithoutContainer",
                                  kEditLines([](Lines& l) {
                                    InsertLine(l, 11, "      <ContainerResources href='Ghost'/>");
                                  }),
                                  {"Ghost", K::NoContainer, E, 11, ""}},
                        // A commented-out block is no block.
                        FaultCase{"ContainerOnlyInAComment",
                                  kEditLines([](Lines& l) {
                                    InsertLine(l, 11, "      <ContainerResources href='Ghost'/>");
                                    InsertLine(l, 14,
                                               "<!-- <XContainerResourceDetails id='Ghost'/> -->");
                                  }),
                                  {"Ghost", K::NoContainer, E, 11, ""}},
                        FaultCase{"ContainerWithoutValueLine",
                                  kEditLines([](Lines& l) {
                                    InsertLine(l, 11, "      <ContainerResources href='Ghost'/>");
                                    // A self-closing header has no body to hold a Value line, and
                                    // the problem points at the header's own line.
                                    InsertLine(l, 14,
                                               "    <XContainerResourceDetails id='Ghost'/>");
                                  }),
                                  {"Ghost", K::NoValueLine, E, 14, ""}},
                        // The value line of the next block is not this block's.
                        FaultCase{"ValueLineOnlyInTheNextBlock",
                                  kEditLines([](Lines& l) {
                                    InsertLine(l, 11, "      <ContainerResources href='Ghost'/>");
                                    InsertLine(l, 14, "    <XContainerResourceDetails id='Ghost'>");
                                    InsertLine(l, 15, "    </XContainerResourceDetails>");
                                  }),
                                  {"Ghost", K::NoValueLine, E, 14, ""}},
                        FaultCase{"NoRecordForTheDetailsId",
                                  kEditLines([](Lines& l) { EraseLines(l, kTinRecord, 14); }),
                                  {"Tin", K::NoRecord, E, kTinValue, "Tin-0"}},
                        FaultCase{"ContainerWithoutClosingLine",
                                  kEditLines([](Lines& l) { EraseLines(l, kTinContainer + 4); }),
                                  {"Tin", K::ContainerUnclosed, E, kTinContainer, ""}},
                        FaultCase{"RecordWithoutClosingLine",
                                  kEditLines([](Lines& l) { EraseLines(l, kTinRecord + 13); }),
                                  {"Tin", K::RecordUnclosed, E, kTinRecord, ""}},
                        FaultCase{"ContainerNoNameReaches",
                                  kEditLines([](Lines& l) {
                                    // The block is well formed, but no reference names Orphan, so
                                    // it is only a warning at its header line.
                                    InsertLine(l, 13,
                                               "    <XContainerResourceDetails id='Orphan'>");
                                    InsertLine(l, 14, "      <Value href='Orphan-0'/>");
                                    InsertLine(l, 15, "    </XContainerResourceDetails>");
                                  }),
                                  {"Orphan", K::LeftOverContainer, W, 13, ""}},
                        FaultCase{"RecordNoNameReaches",
                                  kEditLines([](Lines& l) {
                                    // The same holds for a record no container reaches: a warning
                                    // at the record's header line.
                                    InsertLine(l, 13, "    <WXFE_LevelDetails id='Orphan-0'>");
                                    InsertLine(l, 14, "    </WXFE_LevelDetails>");
                                  }),
                                  {"Orphan-0", K::LeftOverRecord, W, 13, ""}},
                        // Only the first block of an id is ever found; the second is left over.
                        FaultCase{"SecondContainerOfAnId",
                                  kEditLines([](Lines& l) {
                                    // The inserted block stands above the sample's Tin block,
                                    // which moves down three lines to kTinContainer + 3. Being
                                    // first, the inserted block is the one found, so the sample's
                                    // block is the left-over one and holds the id again.
                                    InsertLine(l, 13, "    <XContainerResourceDetails id='Tin'>");
                                    InsertLine(l, 14, "      <Value href='Tin-0'/>");
                                    InsertLine(l, 15, "    </XContainerResourceDetails>");
                                  }),
                                  {"Tin", K::LeftOverContainer, W, kTinContainer + 3, ""},
                                  {{"Tin", K::IdHeldTwice, E, kTinContainer + 3, "Tin"}}},
                        // A complete entry whose files are the sample's own in another letter case.
                        FaultCase{
                            "NamesEqualWithCaseFolded",
                            [](const test::SampleInstall& install) {
                              // The entry is added through the editor's own code, so it is
                              // complete and differs from Tin's only in letter case.
                              MapList maps = LoadMapListFile(install.Path(kMapList));
                              AddMapEntry(maps, "TIN", StarterRecord("TIN"));
                              install.Write(kMapList, QByteArray::fromStdString(maps.ToBytes()));
                            },
                            {"TIN", K::CaseTwin, E, 12, "Tin"},
                            // The new entry stands before Tin's: Tin's ids are the ones held again.
                            {{"Tin", K::IdHeldTwice, E, kTinContainer + 20, "TIN"},
                             {"Tin-0", K::IdHeldTwice, E, kTinRecord + 20, "TIN-0"}}},
                        // The game finds every object by its id, whatever its element.
                        FaultCase{"RecordIdHeldByAStringResource",
                                  kEditLines(
                                      [](Lines& l) {
                                        l[12] = "    <XStringResourceDetails id='TIN-0'>";
                                      }),
                                  {"Tin-0", K::IdHeldTwice, E, kTinRecord, "TIN-0"}},
                        FaultCase{"MapIndexIdHeldAgain",
                                  kEditLines(
                                      [](Lines& l) {
                                        InsertLine(l, 13,
                                                   "    <XStringResourceDetails id=\"id-0\"/>");
                                      }),
                                  {"id-0", K::IdHeldTwice, E, 13, "id-0"}},
                        FaultCase{"NameListedTwice",
                                  kEditLines(
                                      [](Lines& l) {
                                        // A second reference to Tin right under the first is a
                                        // warning at the repeated line, 12.
                                        InsertLine(l, 12, "      <ContainerResources href='Tin'/>");
                                      }),
                                  {"Tin", K::ListedTwice, W, 12, ""}},
                        FaultCase{"NoMapFile",
                                  kRemove("data/maps/Tin.xan"),
                                  {"Tin", K::NoMapFile, E, 0, "Tin.xan"}},
                        FaultCase{"MapFileOnlyInTheWrongFolder",
                                  [](const test::SampleInstall& install) {
                                    // A map file found only under the scripts folder does not
                                    // count: the search stays within the maps folder.
                                    MoveFile(install, "data/maps/Tin.xan", "data/scripts/Tin.xan");
                                  },
                                  {"Tin", K::NoMapFile, E, 0, "Tin.xan"}},
                        FaultCase{"NoImage",
                                  kRemove("data/frontend/levels/WildTin.tga"),
                                  {"Wild Tin", K::NoImage, W, 0, "WildTin.tga"}},
                        FaultCase{"NoScriptOfSeveral",
                                  kRemove("data/scripts/tinmines.lua"),
                                  {"Wild Tin", K::NoScript, E, 0, "tinmines.lua"}},
                        // Each name of the list is looked for as written, less its blanks.
                        FaultCase{"NoScriptNamedWithBlanks",
                                  kEditLines(
                                      [](Lines& l) {
                                        // l is 0-based, so this replaces line kTinRecord + 4. The
                                        // list splits at the comma and each name is trimmed, so "
                                        // ghost " is looked for as ghost.lua.
                                        l[kTinRecord + 3] =
                                            "      <Level_ScriptName>stdvs,  ghost "
                                            "</Level_ScriptName>";
                                      }),
                                  {"Tin", K::NoScript, E, 0, "ghost.lua"}},
                        FaultCase{"NoDatabank",
                                  kRemove("data/databanks/Tin.xml"),
                                  {"Tin", K::NoDatabank, E, 0, "Tin.xml"}},
                        // The editor writes and finds a databank file in the folder itself only.
                        FaultCase{"DatabankOnlyInASubfolder",
                                  [](const test::SampleInstall& install) {
                                    // Unlike map and script files, which are found in subfolders
                                    // in the cases below, a databank in a subfolder counts as
                                    // missing.
                                    MoveFile(install, "data/databanks/Tin.xml",
                                             "data/databanks/old/Tin.xml");
                                  },
                                  {"Tin", K::NoDatabank, E, 0, "Tin.xml"}},
                        FaultCase{"MissingField",
                                  kEditLines([](Lines& l) { EraseLines(l, kTinRecord + 6); }),
                                  {"Tin", K::MissingField, W, kTinRecord, "Objectives"}},
                        // Without its map file name the game has no map to load, and no file is
                        // looked for.
                        FaultCase{"MissingMapFileName",
                                  kEditLines([](Lines& l) { EraseLines(l, kTinRecord + 5); }),
                                  {"Tin", K::MissingField, E, kTinRecord, "Level_FileName"}},
                        FaultCase{"FieldGivenTwice",
                                  kEditLines(
                                      [](Lines& l) {
                                        // The repeated field is reported at the second Lock's
                                        // line, kTinRecord + 10, as a warning only.
                                        InsertLine(l, kTinRecord + 10, "      <Lock>1</Lock>");
                                      }),
                                  {"Tin", K::RepeatedField, W, kTinRecord + 10, "Lock"}},
                        FaultCase{
                            "FieldTheEditorCannotRewrite",
                            kEditLines(
                                [](Lines& l) {
                                  // l[kTinRecord + 1] is line kTinRecord + 2, the line the problem
                                  // reports.
                                  l[kTinRecord + 1] =
                                      "      <Frontend_Briefing><![CDATA[1]]></Frontend_Briefing>";
                                }),
                            {"Tin", K::InexactField, W, kTinRecord + 2, "Frontend_Briefing"}},
                        // A CDATA section's text is no markup: no comment opens and no block
                        // closes inside one.
                        FaultCase{"CommentOpeningInsideCdata",
                                  kEditLines(
                                      [](Lines& l) {
                                        // If "<!--" inside the CDATA opened a comment, the rest of
                                        // the record would be lost. Instead only this field is
                                        // flagged.
                                        l[kTinRecord + 5] =
                                            "      <Objectives><![CDATA[<!-- x]]></Objectives>";
                                      }),
                                  {"Tin", K::InexactField, W, kTinRecord + 6, "Objectives"}},
                        FaultCase{"RecordFooterInsideCdata",
                                  kEditLines(
                                      [](Lines& l) {
                                        // The footer text inside the CDATA must not end the record
                                        // early, so the record's later fields are still read.
                                        l[kTinRecord + 5] =
                                            "      <Objectives><![CDATA[</WXFE_LevelDetails>]]>"
                                            "</Objectives>";
                                      }),
                                  {"Tin", K::InexactField, W, kTinRecord + 6, "Objectives"}},
                        FaultCase{"FieldsOnTheRecordsHeaderLine",
                                  kEditLines(
                                      [](Lines& l) {
                                        // The fourteen-line record is replaced by one line holding
                                        // header, field and footer. It is a warning at that line.
                                        EraseLines(l, kTinRecord, 14);
                                        InsertLine(
                                            l, kTinRecord,
                                            "    <WXFE_LevelDetails id='Tin-0'><Lock>0</Lock>"
                                            "</WXFE_LevelDetails>");
                                      }),
                                  {"Tin", K::FieldsOnRecordLine, W, kTinRecord, ""}}),
    [](const auto& info) { return info.param.name; });

// Files are found as Windows and the browse buttons find them: letter case folded (é and É
// too), in subfolders, and an entry inside a comment is no entry.
class CleanVariant : public ::testing::TestWithParam<FaultCase> {};

// Each variant must produce no problems at all, not even warnings.
TEST_P(CleanVariant, ReportsNothing) {
  test::SampleInstall install;
  GetParam().make(install);
  EXPECT_EQ(Found(CheckInstall(install)), std::vector<Expected>{});
}

INSTANTIATE_TEST_SUITE_P(
    MapCheck, CleanVariant,
    ::testing::Values(
        // Only markup holds ids: a comment's or a CDATA section's text is none.
        FaultCase{"IdAgainInACommentOrCdata",
                  kEditLines([](Lines& l) {
                    // Neither the commented header nor the CDATA text of the next line counts as
                    // holding Tin's or Tin-0's id.
                    InsertLine(l, 13, "    <!-- <XStringResourceDetails id='Tin'/> -->");
                    InsertLine(l, 14,
                               "    <XStringResourceDetails id='S'><Value><![CDATA[<X "
                               "id='Tin-0'/>]]></Value></XStringResourceDetails>");
                  }),
                  {}},
        FaultCase{"MapFileInOtherLetterCase",
                  [](const test::SampleInstall& install) {
                    // Both files differ from the names the record gives only in letter case, and
                    // both must be found.
                    MoveFile(install, "data/maps/Tin.xan", "data/maps/tIN.XAN");
                    MoveFile(install, "data/databanks/Tin.xml", "data/databanks/TIN.XML");
                  },
                  {}},
        FaultCase{"FilesDeepInSubfolders",
                  [](const test::SampleInstall& install) {
                    // The map file sits two folders down, and the script sits in a subfolder with
                    // its name in upper case.
                    MoveFile(install, "data/maps/Tin.xan", "data/maps/a/b/Tin.xan");
                    MoveFile(install, "data/scripts/stdvs.lua", "data/scripts/x/STDVS.lua");
                  },
                  {}},
        // A modder links a pack's folder in; a link back up the tree is followed once, not
        // round and round.
        FaultCase{"FilesInLinkedFolders",
                  [](const test::SampleInstall& install) {
                    MoveFile(install, "data/maps/Tin.xan", "packs/Tin/Tin.xan");
                    // Pack links to the folder now holding Tin.xan, and Back links from inside it
                    // to the maps folder, making a loop through the two links.
                    LinkFolder(install, "packs/Tin", "data/maps/Pack");
                    LinkFolder(install, "data/maps", "packs/Tin/Back");
                    MoveFile(install, "data/scripts/stdvs.lua", "packs/lua/stdvs.lua");
                    LinkFolder(install, "packs/lua", "data/scripts/x/Lua");
                    // Self links to the folder it sits in, a second loop. The check must still end
                    // and find stdvs.lua through Lua.
                    LinkFolder(install, "data/scripts/x/Lua", "data/scripts/x/Lua/Self");
                  },
                  {}},
        FaultCase{"AccentedNameInOtherLetterCase",
                  [](const test::SampleInstall& install) {
                    EditLines(install, [](Lines& l) {
                      // l[kTinRecord + 4] is Tin's map file name line. The files on disk spell the
                      // name in capital É and in small é, and both must fold to this name.
                      l[kTinRecord + 4] = "      <Level_FileName>Caf\xc3\xa9</Level_FileName>";
                    });
                    MoveFile(install, "data/maps/Tin.xan", "data/maps/CAF\xc3\x89.xan");
                    MoveFile(install, "data/databanks/Tin.xml", "data/databanks/caf\xc3\xa9.xml");
                  },
                  {}},
        // The blanks after a comma are no part of the script's name.
        FaultCase{"ScriptNamesWrittenWithBlanks",
                  [](const test::SampleInstall& install) {
                    EditLines(install, [](Lines& l) {
                      l[kTinRecord + 3] = "      <Level_ScriptName>stdvs, extra</Level_ScriptName>";
                    });
                    // Once extra.lua exists, both names in the list are found, so the blank after
                    // the comma is not part of the name.
                    install.Write("data/scripts/extra.lua", "-- extra\r\n");
                  },
                  {}},
        // A list holding a character beyond ASCII is cut as text, and trimmed all the same.
        FaultCase{"ScriptNamesBeyondAsciiWrittenWithBlanks",
                  [](const test::SampleInstall& install) {
                    EditLines(install, [](Lines& l) {
                      // The second name carries a non-ASCII letter and a trailing blank, and it
                      // must still be found as défi.lua.
                      l[kTinRecord + 3] =
                          "      <Level_ScriptName>stdvs, d\xc3\xa9"
                          "fi </Level_ScriptName>";
                    });
                    install.Write(
                        "data/scripts/d\xc3\xa9"
                        "fi.lua",
                        "-- d\xc3\xa9"
                        "fi\r\n");
                  },
                  {}},
        // Every reference on a line of the map index lists its map.
        FaultCase{"TwoReferencesOnOneIndexLine",
                  [](const test::SampleInstall& install) {
                    EditLines(install, [](Lines& l) {
                      l[kTinReference - 1] += l[kTinReference];
                      EraseLines(l, kTinReference + 1);
                    });
                  },
                  {}},
        FaultCase{"BrokenEntryCommentedOut",
                  [](const test::SampleInstall& install) {
                    EditLines(install, [](Lines& l) {
                      InsertLine(l, 11, "<!-- <ContainerResources href='Ghost'/>");
                      InsertLine(l, 12, "<XContainerResourceDetails id='Ghost'/> -->");
                    });
                  },
                  {}}),
    [](const auto& info) { return info.param.name; });

TEST(MapCheck, SampleReportsNothing) {
  test::SampleInstall install;
  const MapCheck check = CheckInstall(install);
  // The sample lists five maps, and all of them are checked without a single problem.
  EXPECT_EQ(check.mapsChecked, 5u);
  EXPECT_EQ(Found(check), std::vector<Expected>{});
  EXPECT_EQ(check.MapsWithProblems(), 0u);
}

TEST(MapCheck, ReportsSeveralProblemsInListOrderThenTheLeftOvers) {
  test::SampleInstall install;
  // Edits run from the bottom up, so the line numbers given refer to the sample as it was.
  EditLines(install, [](Lines& l) {
    InsertLine(l, kTinRecord + 10, "      <Lock>1</Lock>");
    InsertLine(l, 13, "    <WXFE_LevelDetails id='Orphan-0'/>");
    InsertLine(l, 11, "      <ContainerResources href='Ghost'/>");
    InsertLine(l, 11, "      <ContainerResources href='tin'/>");
  });
  install.Remove("data/maps/Tin.xan");
  install.Remove("data/frontend/levels/CarpetCapers.tga");
  const MapCheck check = CheckInstall(install);
  // Three lines are inserted above Tin's entry: one at 13 and two at 11. That moves the repeated
  // Lock to kTinRecord + 13.
  const std::size_t shift = 3;  // the lines inserted above Tin's entry
  EXPECT_EQ(Found(check), (std::vector<Expected>{
                              {"CarpetCapers", K::NoImage, W, 0, "CarpetCapers.tga"},
                              {"Tin", K::RepeatedField, W, kTinRecord + shift + 10, "Lock"},
                              {"Tin", K::NoMapFile, E, 0, "Tin.xan"},
                              {"Tin", K::NoImage, W, 0, "CarpetCapers.tga"},
                              {"tin", K::CaseTwin, E, 11, "Tin"},
                              {"tin", K::NoContainer, E, 11, ""},
                              {"Ghost", K::NoContainer, E, 12, ""},
                              {"Orphan-0", K::LeftOverRecord, W, 15, ""},
                          }));
  // Seven maps are checked: the sample's five plus tin and Ghost.
  EXPECT_EQ(check.mapsChecked, 7u);
  // Five names have problems: CarpetCapers, Tin, tin, Ghost and the left-over Orphan-0.
  EXPECT_EQ(check.MapsWithProblems(), 5u);
  // There are four errors: the missing map file, the case-twin and two missing containers. There
  // are four warnings: two missing images, the repeated field and the left-over record.
  EXPECT_EQ(check.Count(Severity::Error), 4u);
  EXPECT_EQ(check.Count(Severity::Warning), 4u);
}

// A file name on disk that is not UTF-8 (0xE9 from a Latin-1 system) reads as nothing the map
// list can name: decoded, it would read as U+FFFD and pass for a name that holds U+FFFD.
TEST(MapCheck, FileNameThatIsNotUtf8MatchesNoName) {
  test::SampleInstall install;
  EditLines(install, [](Lines& l) {
    // The record names a file that ends in U+FFFD, and the databank is renamed to match it, so
    // only the map file can be missing.
    l[kTinRecord + 4] = "      <Level_FileName>Tin\xEF\xBF\xBD</Level_FileName>";
  });
  MoveFile(install, "data/databanks/Tin.xml", "data/databanks/Tin\xEF\xBF\xBD.xml");
  const QByteArray readable = QFile::encodeName(install.Path("data/maps/Tin.xan"));
  const QByteArray latin1 = QFile::encodeName(install.Path("data/maps/Tin")) + "\xE9.xan";
  // std::rename takes the raw bytes, so the file's name on disk ends in the lone byte 0xE9.
  ASSERT_EQ(std::rename(readable.constData(), latin1.constData()), 0);
  const MapCheck check = CheckInstall(install);
  // The file is renamed back before the expectation, which would not stop the test on failure, so
  // the install ends as it was either way.
  std::rename(latin1.constData(), readable.constData());
  const std::vector<Expected> missing{{"Tin", K::NoMapFile, E, 0, "Tin\xEF\xBF\xBD.xan"}};
  EXPECT_EQ(Found(check), missing);
}

// Names beyond ASCII fold as Windows folds them, however often they come: the sample's Café
// Chaos has twins in UTF-8 and in Latin-1, two maps find one image under two spellings, and a
// third spelling that folds otherwise is missing.
// A block's id, a record's details id and a field's text read from lines that share their text
// with a comment are the map's own, however many such lines follow them.
TEST(MapCheck, EntryOnLinesSharedWithCommentsIsFound) {
  test::SampleInstall install;
  EditLines(install, [](Lines& l) {
    // l is 0-based, so l[line - 1] is the numbered line. A comment is appended to the container
    // header, the Value line and the record header.
    for (std::size_t line : {kTinContainer, kTinValue, kTinRecord}) l[line - 1] += "<!-- kept -->";
    // The image line, kTinRecord + 3, gains a trailing comment and a new name. The name is still
    // read, so Gone.tga is missing, and the field is flagged as inexact.
    l[kTinRecord + 2] = "      <Frontend_Image>Gone.tga</Frontend_Image><!-- moved -->";
  });
  EXPECT_EQ(Found(CheckInstall(install)),
            (std::vector<Expected>{{"Tin", K::InexactField, W, kTinRecord + 3, "Frontend_Image"},
                                   {"Tin", K::NoImage, W, 0, "Gone.tga"}}));
}

TEST(MapCheck, NamesBeyondAsciiFoldAlikeHoweverOftenMet) {
  test::SampleInstall install;
  // The line numbers refer to the sample before the inserts at 12 below, which is why the inserts
  // come last.
  const std::size_t carpetImage = 45, tinImage = kTinRecord + 3, wildTinImage = 64;
  EditLines(install, [&](Lines& l) {
    // CarpetCapers' image is named in Latin-1 and Tin's in upper-case UTF-8. Both fold to
    // café.tga, written below, so neither image is reported missing.
    l[carpetImage - 1] = "      <Frontend_Image>Caf\xe9.tga</Frontend_Image>";
    l[tinImage - 1] = "      <Frontend_Image>CAF\xc3\x89.TGA</Frontend_Image>";
    // Cafés.tga folds to no file on disk, so Wild Tin's image is the one reported missing.
    l[wildTinImage - 1] = "\t\t<Frontend_Image>Caf\xc3\xa9s.tga</Frontend_Image>";
    InsertLine(l, 12, "      <ContainerResources href='caf\xe9 chaos'/>");
    InsertLine(l, 12, "      <ContainerResources href='CAF\xc3\x89 CHAOS'/>");
  });
  install.Write("data/frontend/levels/caf\xc3\xa9.tga", "TGA");
  const std::string cafe = "Caf\xc3\xa9 Chaos";
  EXPECT_EQ(Found(CheckInstall(install)), (std::vector<Expected>{
                                              {"Wild Tin", K::NoImage, W, 0, "Caf\xc3\xa9s.tga"},
                                              {"CAF\xc3\x89 CHAOS", K::CaseTwin, E, 12, cafe},
                                              {"CAF\xc3\x89 CHAOS", K::NoContainer, E, 12, ""},
                                              {"caf\xe9 chaos", K::CaseTwin, E, 13, cafe},
                                              {"caf\xe9 chaos", K::NoContainer, E, 13, ""},
                                          }));
}

// A map list of count maps with complete entries, the first listed of them listed, to follow a
// check long enough to stop it.
MapList GeneratedMapList(std::size_t count, std::size_t listed) {
  // The index's id is id-0. References are written for the first listed maps only, and every map
  // gets a full entry with CRLF endings.
  std::string text = "<xomArchive>\r\n  <xomObjects>\r\n    <XDataBank id='id-0'>\r\n";
  for (std::size_t i = 0; i < listed; ++i)
    text += "      <ContainerResources href='Map" + std::to_string(i) + "'/>\r\n";
  text += "    </XDataBank>\r\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = "Map" + std::to_string(i);
    text += "    <XContainerResourceDetails id='" + name + "'>\r\n      <Value href='" + name +
            "-0'/>\r\n    </XContainerResourceDetails>\r\n    <WXFE_LevelDetails id='" + name +
            "-0'>\r\n";
    // Every field in kFields is written, each holding the map's name as its text.
    for (Field field : kFields) {
      const std::string element(ElementOf(field));
      text += "      <" + element + ">" + name + "</" + element + ">\r\n";
    }
    text += "    </WXFE_LevelDetails>\r\n";
  }
  text += "  </xomObjects>\r\n</xomArchive>\r\n";
  return MapList::FromBytes(text);
}

class CheckFollowed : public ::testing::Test {
 protected:
  // The forty thousand maps are built once for the whole suite and shared through maps_, which is
  // freed after the last test.
  static constexpr std::size_t kMaps = 40000;
  static void SetUpTestSuite() { maps_ = new MapList(GeneratedMapList(kMaps, kMaps)); }
  static void TearDownTestSuite() { delete maps_; }

  // Runs the check of maps, whose work is total, here while another thread watches its
  // progress, each sight checked, and cancels it once stopAt says so; whether the check ran to
  // its end.
  bool CheckWatched(const MapList& maps, std::size_t total,
                    const std::function<bool(std::size_t done)>& stopAt) {
    // ended is atomic because this thread writes it while the watcher thread reads it.
    std::atomic<bool> ended = false;
    std::thread watcher([&] {
      std::size_t last = 0;
      while (!ended) {
        const std::size_t done = progress_.done, seenTotal = progress_.total;
        EXPECT_GE(done, last) << "the progress went back";
        EXPECT_LE(done, seenTotal) << "the progress went past its total";
        // The total is demanded only once work has been counted, since before that it may not be
        // set yet.
        if (done > 0) {
          EXPECT_EQ(seenTotal, total) << "the total was not known as the work began";
        }
        last = done;
        // Setting cancelled asks the running check to stop, and the check then ends by throwing
        // CheckCancelled.
        if (stopAt(done)) progress_.cancelled = true;
        std::this_thread::yield();
      }
    });
    bool ranToEnd = true;
    try {
      CheckMaps(maps, {}, &progress_);
    } catch (const CheckCancelled&) {
      ranToEnd = false;
    }
    // The flag is set only after the check has returned or thrown. The join comes before
    // returning, so the watcher's references to locals stay valid.
    ended = true;
    watcher.join();
    return ranToEnd;
  }

  static MapList* maps_;
  // The work to come: each line scanned, then each listed name checked.
  const std::size_t lines_ = maps_->Count();
  // With every map listed, the total is the list's line count plus 40000 names.
  const std::size_t total_ = lines_ + kMaps;
  CheckProgress progress_;
};

MapList* CheckFollowed::maps_ = nullptr;

TEST_F(CheckFollowed, CountsUpToItsTotal) {
  // Never stopped, the check must run to its end, with the done count equal to the total.
  EXPECT_TRUE(CheckWatched(*maps_, total_, [](std::size_t) { return false; }));
  EXPECT_EQ(progress_.total, total_);
  EXPECT_EQ(progress_.done, total_);
}

// Stopped as soon as the watcher sees the scan begin, the check ends long before the scan does.
// No name is listed, so that only the scan of the lines moves the progress.
TEST_F(CheckFollowed, StopsDuringTheScanOfTheLines) {
  const MapList unlisted = GeneratedMapList(kMaps, 0);
  // No name is listed, so the whole total is the line count.
  EXPECT_FALSE(CheckWatched(unlisted, unlisted.Count(), [](std::size_t done) { return done > 0; }));
  EXPECT_LT(progress_.done, unlisted.Count());
}

TEST_F(CheckFollowed, StopsDuringThePassOverTheNames) {
  // Stopping only after done passes the line count puts the cancellation inside the pass over the
  // names.
  EXPECT_FALSE(CheckWatched(*maps_, total_, [&](std::size_t done) { return done > lines_; }));
  EXPECT_GT(progress_.done, lines_);
  // The done count passed the line count but fell short of the total, so the stop came inside the
  // name pass.
  EXPECT_LT(progress_.done, total_);
}

TEST(MapCheck, MapIndexThatCannotBeReadFails) {
  test::SampleInstall install;
  EditLines(install, [](Lines& l) { EraseLines(l, 12); });
  EXPECT_THROW(CheckInstall(install), Error);
}

}  // namespace
