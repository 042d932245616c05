// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include <gtest/gtest.h>

#include "document/entries/maprecord.h"
#include "document/entries/renamemap.h"
#include "document/install/maplistfile.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using test::LinesOf;
using test::ListOf;
using Lines = std::vector<std::string>;

namespace {

Lines SampleLines() {
  return LinesOf(LoadMapListFile(test::OriginalSamplePath("data/tweak/scripts.xml")));
}

// The lines of after that differ from before, where the two have as many lines.
Lines Changed(const Lines& before, const Lines& after) {
  EXPECT_EQ(before.size(), after.size());
  Lines changed;
  for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
    if (before[i] != after[i]) changed.push_back(after[i]);
  return changed;
}

}  // namespace

TEST(RenameMap, RenamesTheReferenceContainerNameLineAndARecordOfTheRule) {
  const Lines before = SampleLines();
  MapList maps = ListOf(before);
  const MapRecord record = ReadMapRecord(maps, "Tin");
  EXPECT_EQ(RenameMapEntry(maps, "Tin", "Tinny"), std::nullopt);
  EXPECT_EQ(Changed(before, LinesOf(maps)),
            (Lines{"      <ContainerResources href='Tinny'/>",
                   "    <XContainerResourceDetails id='Tinny'>", "      <Value href='Tinny-0'/>",
                   "      <Name>Tinny</Name>", "    <WXFE_LevelDetails id='Tinny-0'>"}));
  // The fields are the record's own, the name the game shows among them.
  EXPECT_EQ(ReadMapRecord(maps, "Tinny"), record);
}

// A record whose id follows no rule keeps it: the container still names it, so the entry stays
// whole, and its indentation by tabs and its reference's other attribute stay too.
TEST(RenameMap, KeepsARecordIdOfNoRule) {
  const Lines before = SampleLines();
  MapList maps = ListOf(before);
  const MapRecord record = ReadMapRecord(maps, "Wild Tin");
  // The id is returned for the front ends to say.
  EXPECT_EQ(RenameMapEntry(maps, "Wild Tin", "Tame Tin"), "WildTin.Level");
  EXPECT_EQ(Changed(before, LinesOf(maps)),
            (Lines{"      <ContainerResources type='map' href='Tame Tin'/>",
                   "\t<XContainerResourceDetails id='Tame Tin'>", "\t\t<Name>Tame Tin</Name>"}));
  EXPECT_EQ(ReadMapRecord(maps, "Tame Tin"), record);
}

// The record another listed map's container names stays under its id for both maps.
TEST(RenameMap, KeepsTheIdOfARecordAnotherMapShares) {
  Lines before = SampleLines();
  std::replace(before.begin(), before.end(), std::string("      <Value href='CarpetCapers-0'/>"),
               std::string("      <Value href='Tin-0'/>"));
  MapList maps = ListOf(before);
  EXPECT_EQ(RenameMapEntry(maps, "Tin", "Tinny"), "Tin-0");
  const Lines changed = Changed(before, LinesOf(maps));
  EXPECT_EQ(changed,
            (Lines{"      <ContainerResources href='Tinny'/>",
                   "    <XContainerResourceDetails id='Tinny'>", "      <Name>Tinny</Name>"}));
  EXPECT_EQ(ReadMapRecord(maps, "Tinny"), ReadMapRecord(maps, "CarpetCapers"));
}

TEST(RenameMap, RenamesEveryReferenceOfAMapListedTwice) {
  const Lines before = {"<XDataBank>",
                        "<ContainerResources href='M'/><ContainerResources href='N'/>",
                        "<ContainerResources href='M'/>",
                        "</XDataBank>",
                        "<XContainerResourceDetails id='M'>",
                        "<Value href='M-0'/>",
                        "</XContainerResourceDetails>",
                        "<WXFE_LevelDetails id='M-0'>",
                        "</WXFE_LevelDetails>"};
  MapList maps = ListOf(before);
  RenameMapEntry(maps, "M", "P");
  EXPECT_EQ(Changed(before, LinesOf(maps)),
            (Lines{"<ContainerResources href='P'/><ContainerResources href='N'/>",
                   "<ContainerResources href='P'/>", "<XContainerResourceDetails id='P'>",
                   "<Value href='P-0'/>", "<WXFE_LevelDetails id='P-0'>"}));
}

// A line that holds the record's id and the map's name gets both replaced where they stood,
// whether the new name is longer or shorter: the later place is replaced first, so that the
// earlier replacement moves no place still to come.
TEST(RenameMap, ValueAndNameOnOneLineAreEachReplacedInPlace) {
  Lines before = SampleLines();
  const auto value = std::find(before.begin(), before.end(), "      <Value href='Tin-0'/>");
  ASSERT_NE(value, before.end());
  ASSERT_EQ(*std::next(value), "      <Name>Tin</Name>");
  *value += "<Name>Tin</Name>";
  before.erase(std::next(value));
  struct Case {
    const char* newName;
    const char* valueLine;
  };
  for (const Case& c : {Case{"Tinny", "      <Value href='Tinny-0'/><Name>Tinny</Name>"},
                        Case{"T", "      <Value href='T-0'/><Name>T</Name>"}}) {
    MapList maps = ListOf(before);
    const MapRecord record = ReadMapRecord(maps, "Tin");
    RenameMapEntry(maps, "Tin", c.newName);
    const Lines changed = Changed(before, LinesOf(maps));
    ASSERT_EQ(changed.size(), 4u) << c.newName;
    EXPECT_EQ(changed[2], c.valueLine);
    EXPECT_EQ(ReadMapRecord(maps, c.newName), record) << c.newName;
  }
}

// A comment on a line it would change makes the place of the name uncertain: nothing changes.
TEST(RenameMap, LineWithACommentIsRefusedWhole) {
  Lines before = SampleLines();
  std::replace(before.begin(), before.end(), std::string("    <WXFE_LevelDetails id='Tin-0'>"),
               std::string("    <WXFE_LevelDetails id='Tin-0'><!-- ours -->"));
  MapList maps = ListOf(before);
  try {
    RenameMapEntry(maps, "Tin", "Tinny");
    ADD_FAILURE() << "renamed";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), Failure::RenameLineHoldsComment);
  }
  EXPECT_EQ(LinesOf(maps), before);
}
