// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "document/entries/addmap.h"
#include "document/entries/deletemap.h"
#include "document/install/maplistfile.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using test::LinesOf;
using test::ListOf;
using Lines = std::vector<std::string>;

// The entry line goes just above the index's closing line, and the new container and record blocks
// go straight after that closing line, ahead of the string resource that followed it.
TEST(AddMap, EntryGoesAroundTheMapIndexsClosingLine) {
  MapList maps = ListOf({"<xomObjects>", "    <XDataBank id='id-0'>", "    </XDataBank>",
                         "    <XStringResourceDetails id='S'>", "</xomObjects>"});
  AddMapEntry(maps, "MyOwnMap", StarterRecord("MyOwnMap"));
  // Frontend_Name and Level_FileName take the map's name, the record's id is the name with -0, and
  // every other field line carries a fixed starter value.
  const Lines expected = {"<xomObjects>",
                          "    <XDataBank id='id-0'>",
                          "      <ContainerResources href='MyOwnMap'/>",
                          "    </XDataBank>",
                          "    <XContainerResourceDetails id='MyOwnMap'>",
                          "      <Value href='MyOwnMap-0'/>",
                          "      <Name>MyOwnMap</Name>",
                          "      <Flags>80</Flags>",
                          "    </XContainerResourceDetails>",
                          "    <WXFE_LevelDetails id='MyOwnMap-0'>",
                          "      <Frontend_Name>MyOwnMap</Frontend_Name>",
                          "      <Frontend_Briefing>1</Frontend_Briefing>",
                          "      <Frontend_Image>CarpetCapers.tga</Frontend_Image>",
                          "      <Level_ScriptName>stdvs,wormpot</Level_ScriptName>",
                          "      <Level_FileName>MyOwnMap</Level_FileName>",
                          "      <Objectives></Objectives>",
                          "      <Level_Number>3</Level_Number>",
                          "      <Level_Type>0</Level_Type>",
                          "      <Lock>0</Lock>",
                          "      <Theme_Type>5</Theme_Type>",
                          "      <Preview_Type>0</Preview_Type>",
                          "      <BonusTime>600</BonusTime>",
                          "    </WXFE_LevelDetails>",
                          "    <XStringResourceDetails id='S'>",
                          "</xomObjects>"};
  EXPECT_EQ(LinesOf(maps), expected);
  // ReadMapRecord gives back all twelve field values in the record's line order, so Objectives
  // reads as an empty string between the file name and the level number.
  EXPECT_EQ(ReadMapRecord(maps, "MyOwnMap"),
            (MapRecord{"MyOwnMap", "1", "CarpetCapers.tga", "stdvs,wormpot", "MyOwnMap", "", "3",
                       "0", "0", "5", "0", "600"}));
}

TEST(AddMap, AddThenDeleteRestoresTheDocumentLineForLine) {
  // The untouched sample is loaded so that the round trip is checked against a real file's layout,
  // not a hand-made list.
  MapList maps = LoadMapListFile(test::OriginalSamplePath("data/tweak/scripts.xml"));
  const Lines original = LinesOf(maps);
  // Names that end or start the sample's own names must not disturb them.
  for (const char* name : {"Victory", "Chute", "Wild", "Tin 2", "Caf\xc3\xa9"}) {
    AddMapEntry(maps, name, StarterRecord(name));
    // Deleting by the same name must take out exactly the lines the add put in; ASSERT stops the
    // loop at the first name that leaves a trace, because every later round would then start from
    // a changed list.
    DeleteMapEntry(maps, name);
    ASSERT_EQ(LinesOf(maps), original) << name;
  }
}

TEST(AddMap, WithoutDatabankClosingLineNothingChanges) {
  // The index is opened but never closed, so the entry has no place to go; the throw must come
  // before any line is written, as the unchanged list below shows.
  MapList maps = ListOf({"<XDataBank id='id-0'>", "<ContainerResources href='A'/>"});
  EXPECT_THROW(AddMapEntry(maps, "New", StarterRecord("New")), Error);
  EXPECT_EQ(LinesOf(maps), (Lines{"<XDataBank id='id-0'>", "<ContainerResources href='A'/>"}));
}

TEST(AddMap, UnsafeNameIsRefusedBeforeAnyChange) {
  MapList maps = ListOf({"<XDataBank>", "</XDataBank>"});
  // A quote, angle bracket, ampersand, slash, reserved device name and trailing dot are each
  // refused.
  for (const char* name : {"it's", "a<b", "Tom&Jerry", "a/b", "CON", "dot."})
    EXPECT_THROW(AddMapEntry(maps, name, StarterRecord(name)), Error) << name;
  // The count is still two, so no refused name added even one line.
  EXPECT_EQ(maps.Count(), 2u);
}

// PrintTo makes gtest show each case by its name rather than as raw bytes.
struct NameCase {
  const char* name;
  NameCheck check;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class NewMapName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NewMapName, IsCheckedAgainstTheListAndForSafety) {
  // Lowercase, uppercase, mixed-case and non-ASCII names are listed so that folding is tried in
  // both directions.
  const std::vector<std::string> listed = {"ChuteToVictory", "Wild Tin",   "Caf\xc3\xa9", "zoo",
                                           "ALPHA",          "M\xc4\xb1ne"};
  EXPECT_EQ(CheckNewMapName(GetParam().name, listed), GetParam().check) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    AddMap, NewMapName,
    ::testing::Values(
        NameCase{"", NameCheck::Empty}, NameCase{"MyOwnMap", NameCheck::Accepted},
        NameCase{"Chute", NameCheck::Accepted}, NameCase{"trailing ", NameCheck::Unsafe},
        NameCase{"  spaced name", NameCheck::Accepted},
        NameCase{"chutetovictory", NameCheck::Taken}, NameCase{"WILD TIN", NameCheck::Taken},
        // Both ends of the alphabet fold.
        NameCase{"ZOO", NameCheck::Taken}, NameCase{"Alpha", NameCheck::Taken},
        // Letters fold as Windows folds file names, accented ones included.
        NameCase{"CAF\xc3\x89", NameCheck::Taken}, NameCase{"cAF\xc3\xa9", NameCheck::Taken},
        // A letter outside ASCII may fold onto an ASCII one: dotless i onto I.
        NameCase{"mine", NameCheck::Taken}, NameCase{"Tin's", NameCheck::Unsafe},
        NameCase{"\"q\"", NameCheck::Unsafe}, NameCase{"a>b", NameCheck::Unsafe},
        NameCase{"R&D", NameCheck::Unsafe}, NameCase{"maps\\x", NameCheck::Unsafe},
        NameCase{"nul", NameCheck::Unsafe}, NameCase{"line\nbreak", NameCheck::Unsafe},
        NameCase{"trailing.", NameCheck::Unsafe}, NameCase{"x\xef\xbf\xbf", NameCheck::Unsafe},
        NameCase{"CONIN$", NameCheck::Unsafe}, NameCase{"COM0", NameCheck::Unsafe},
        NameCase{"lpt0.txt", NameCheck::Unsafe}));

TEST(AddMap, NameWhoseDatabankFileNamePassesTheLimitIsUnsafe) {
  // A name of one-byte letters has as many bytes as characters, so the boundary falls exactly
  // between 251 and 252.
  EXPECT_EQ(CheckNewMapName(std::string(251, 'n'), {}), NameCheck::Accepted);
  EXPECT_EQ(CheckNewMapName(std::string(252, 'n'), {}), NameCheck::Unsafe);
}

// A new name must be new to every entry, not only to the list: its container block's id (the
// name) and its record's id (NAME-0) may be no id a container block or a record has already,
// either way round, or a value line would name two blocks.
TEST(AddMap, NewIdsMustBeNewToEveryBlock) {
  const MapList maps = ListOf(
      {"<XContainerResourceDetails id='Gone'>", "<WXFE_LevelDetails version='2' id='Chute-0'>",
       "<WXFE_LevelDetails id='Wild.Level'>", "<!-- <XContainerResourceDetails id='Old'> -->",
       "<XContainerResourceDetails id=\"Dq\">", "<XContainerResourceDetails id='Pack-0'>"});
  // The commented-out block's id is not collected, since Old is accepted, while a double-quoted id
  // is, since DQ is taken.
  const std::vector<std::string> taken = NamesInEntries(maps);
  // Each name is checked as both a container id and a record id: Pack would give a record Pack-0,
  // which a container already holds. Pack-0-0 gives Pack-0-0 and Pack-0-0-0, and no block holds
  // either of those.
  for (const NameCase& c :
       {NameCase{"Gone", NameCheck::Taken}, NameCase{"Chute", NameCheck::Taken},
        NameCase{"DQ", NameCheck::Taken}, NameCase{"Old", NameCheck::Accepted},
        NameCase{"Gone-0", NameCheck::Accepted},
        // The new container's id would be a record's.
        NameCase{"Chute-0", NameCheck::Taken}, NameCase{"wild.level", NameCheck::Taken},
        // The new record's id would be a container's.
        NameCase{"Pack", NameCheck::Taken}, NameCase{"Pack-0", NameCheck::Taken},
        NameCase{"Pack-0-0", NameCheck::Accepted}})
    EXPECT_EQ(CheckNewMapName(c.name, taken), c.check) << c.name;
}

TEST(AddMap, ClosingLineSharedWithOtherMarkupTakesNoEntry) {
  // Each closing tag shares its line with other markup: a following element, a trailing comment,
  // or the end of a comment. Inserting above that line would split the markup, so the add throws
  // and every line stays as it was.
  for (const Lines& lines : {Lines{"<XDataBank>", "</XDataBank><XStringResourceDetails id='x'>"},
                             Lines{"<XDataBank>", "</XDataBank> <!-- the entries below are old"},
                             Lines{"<XDataBank>", "<!--", "--> </XDataBank>"}}) {
    MapList maps = ListOf(lines);
    EXPECT_THROW(AddMapEntry(maps, "New", StarterRecord("New")), Error) << lines.back();
    EXPECT_EQ(LinesOf(maps), lines);
  }
}
