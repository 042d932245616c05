/*
 * Reads, locates and rewrites one map's record in a map list, and checks the field table those
 * calls share. Each read or write finds the map's container block by its id, follows the href on
 * the block's value line to a record id, and then works between that record's header and footer.
 * The tests load the sample install's map list or small lists built with ListOf. They check that
 * reads return raw field texts in field order, that writes leave exactly one line per field and
 * touch nothing else, and that a broken entry fails on both read and write without changing any
 * line.
 */
#include <gtest/gtest.h>

#include "document/addmap.h"
#include "document/maprecord.h"
#include "testsupport.h"

using namespace rostrel;
using test::LinesOf;
using test::ListOf;
using Lines = std::vector<std::string>;

namespace {

// The sample install's map list, loaded fresh at each call so that a test can compare an edited
// list with an untouched one.
MapList Sample() {
  return MapList::Load(test::SampleInstall() + "/data/tweak/scripts.xml");
}

// Gives field f the prefix plus f + 1, from "v1" to "v12" for prefix "v", so a field written to
// the wrong place shows in a comparison.
MapRecord Numbered(const std::string& prefix) {
  MapRecord record;
  for (std::size_t f = 0; f < kFieldCount; ++f) record[f] = prefix + std::to_string(f + 1);
  return record;
}

}  // namespace

// Records read as the file holds them, whatever the indentation, attribute order or extra
// elements. Each field comes back at its index in the field table.
TEST(MapRecord, ReadsRecordsOfEveryLayout) {
  const MapList maps = Sample();
  EXPECT_EQ(
      ReadMapRecord(maps, "ChuteToVictory"),
      (MapRecord{"Chute to Victory", "FETXT.Chute.Brief", "ChuteToVictory.tga", "stdvs,wormpot",
                 "ChuteToVictory", "M.Chute.Obj", "1", "0", "0", "2", "0", "600"}));
  // Tabs, another attribute order, the value line after the name, fields in another order
  // and elements the editor does not know.
  EXPECT_EQ(ReadMapRecord(maps, "Wild Tin"),
            (MapRecord{"Wild Tin", "FETXT.Wild.Tin.Brief", "WildTin.tga", "stdvs,wormpot,tinmines",
                       "WildTin", "M.Tin.Obj", "7", "1", "FE.Lock.Tin", "3", "0", "900"}));
  // "Tin" ends "Wild Tin", which stands first in the file; each keeps its own record.
  EXPECT_EQ(ReadMapRecord(maps, "Tin")[6], "8");
  // Field texts come raw, as the file holds them.
  EXPECT_EQ(ReadMapRecord(maps, "CarpetCapers")[0], "Bombs &amp; Carpets");
}

// The location holds the record id from the container's value line and four line indexes. The
// checks read those lines back to show each index points at the right header or footer.
TEST(MapRecord, LocatesContainerBlockAndRecord) {
  const MapList maps = Sample();
  const MapRecordLocation at = LocateMapRecord(maps, "Wild Tin");
  EXPECT_EQ(at.detailsId, "WildTin.Level");
  EXPECT_NE(maps.Line(at.containerHeader).find("id='Wild Tin'"), std::string_view::npos);
  EXPECT_NE(maps.Line(at.containerFooter).find("</XContainerResourceDetails>"),
            std::string_view::npos);
  EXPECT_NE(maps.Line(at.recordHeader).find("id='WildTin.Level'"), std::string_view::npos);
  EXPECT_NE(maps.Line(at.recordFooter).find("</WXFE_LevelDetails>"), std::string_view::npos);
}

// After the write, the record holds one line per field in field order, each written by FieldLine,
// and nothing else. So footer minus header minus one is exactly kFieldCount.
TEST(MapRecord, WriteLeavesExactlyTheTwelveLinesInFieldOrder) {
  MapList maps = Sample();
  const Lines before = LinesOf(maps);
  ASSERT_TRUE(WriteMapRecord(maps, "Wild Tin", Numbered("v")));
  const MapRecordLocation at = LocateMapRecord(maps, "Wild Tin");
  ASSERT_EQ(at.recordFooter - at.recordHeader - 1, kFieldCount);
  for (std::size_t f = 0; f < kFieldCount; ++f)
    EXPECT_EQ(maps.Line(at.recordHeader + 1 + f), FieldLine(f, "v" + std::to_string(f + 1)));
  EXPECT_EQ(ReadMapRecord(maps, "Wild Tin"), Numbered("v"));
  // The header, footer and every line outside the record stay.
  EXPECT_EQ(maps.Line(at.recordHeader), "\t<WXFE_LevelDetails version='2' id='WildTin.Level'>");
  EXPECT_EQ(maps.Count(), before.size() - 2);  // the record had fourteen lines, now twelve
  EXPECT_EQ(ReadMapRecord(maps, "Tin"), ReadMapRecord(Sample(), "Tin"));
}

TEST(MapRecord, MissingFieldReadsEmptyAndIsWrittenBack) {
  MapList maps = ListOf({"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                         "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                         "<Frontend_Name>M</Frontend_Name>", "<Lock>1</Lock>", "<Lock>2</Lock>",
                         "</WXFE_LevelDetails>"});
  const MapRecord read = ReadMapRecord(maps, "M");
  EXPECT_EQ(read[5], "");
  EXPECT_EQ(read[8], "2") << "the last line of a field counts";
  WriteMapRecord(maps, "M", read);
  EXPECT_EQ(maps.Line(4 + 5), "      <Objectives></Objectives>");
}

// WriteMapRecord reports whether it changed any line: true when it fills the empty record, false
// when the same fields are written again.
TEST(MapRecord, RewritingTheSameFieldsIsNoChange) {
  MapList maps = ListOf({"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                         "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                         "</WXFE_LevelDetails>"});
  EXPECT_TRUE(WriteMapRecord(maps, "M", StarterRecord("M")));
  const Lines written = LinesOf(maps);
  EXPECT_FALSE(WriteMapRecord(maps, "M", StarterRecord("M")));
  EXPECT_EQ(LinesOf(maps), written);
}

struct BrokenEntry {
  std::string name;
  Lines lines;
  friend void PrintTo(const BrokenEntry& c, std::ostream* os) { *os << c.name; }
};

class BrokenRecord : public ::testing::TestWithParam<BrokenEntry> {};

// A read and a write of map "M" must both throw on each broken entry, and the write must leave
// every line as it was.
TEST_P(BrokenRecord, ReadAndWriteFailWithoutChangingTheDocument) {
  MapList maps = ListOf(GetParam().lines);
  EXPECT_THROW(ReadMapRecord(maps, "M"), Error);
  EXPECT_THROW(WriteMapRecord(maps, "M", Numbered("x")), Error);
  EXPECT_EQ(LinesOf(maps), GetParam().lines);
}

// Each case leaves out or breaks one step of the path from container to record. A missing footer,
// a missing record, an unquoted href, or a value line found only in another map's block all make
// the lookup fail.
INSTANTIATE_TEST_SUITE_P(
    MapRecord, BrokenRecord,
    ::testing::Values(
        BrokenEntry{"NoContainer", {"<WXFE_LevelDetails id='M-0'>", "</WXFE_LevelDetails>"}},
        // Without a value line of its own the block must not borrow the next map's id.
        BrokenEntry{"ValueLineOnlyInTheNextBlock",
                    {"<XContainerResourceDetails id='M'>", "</XContainerResourceDetails>",
                     "<XContainerResourceDetails id='N'>", "<Value href='N-0'/>",
                     "</XContainerResourceDetails>", "<WXFE_LevelDetails id='N-0'>",
                     "<Lock>1</Lock>", "</WXFE_LevelDetails>"}},
        BrokenEntry{"ContainerWithoutFooter",
                    {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                     "<WXFE_LevelDetails id='M-0'>", "</WXFE_LevelDetails>"}},
        BrokenEntry{"NoRecord",
                    {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                     "</XContainerResourceDetails>"}},
        BrokenEntry{
            "RecordWithoutFooter",
            {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
             "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>", "<Lock>1</Lock>"}},
        BrokenEntry{"ValueLineWithoutQuotes",
                    {"<XContainerResourceDetails id='M'>", "<Value href=M-0/>",
                     "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                     "</WXFE_LevelDetails>"}}),
    [](const auto& info) { return info.param.name; });

// FieldIndex matches names case-sensitively and returns kFieldCount for a name it does not know.
// FieldLine writes the element indented by six spaces.
TEST(MapRecord, FieldNamesAndLines) {
  EXPECT_EQ(MapFields()[0].name, "Frontend_Name");
  EXPECT_EQ(MapFields()[11].name, "BonusTime");
  EXPECT_EQ(FieldIndex("Level_FileName"), 4u);
  EXPECT_EQ(FieldIndex("level_filename"), kFieldCount);
  EXPECT_EQ(FieldLine(8, "0"), "      <Lock>0</Lock>");
}

// The map file name is that field with "&amp;" read back as "&", so "Tom&amp;Jerry" gives
// "Tom&Jerry".
TEST(MapRecord, MapFileNameIsTheFieldAsTheGameReadsIt) {
  MapRecord record = StarterRecord("M");
  EXPECT_EQ(MapFileName(record), "M");
  record[kMapFileField] = "Tom&amp;Jerry";
  EXPECT_EQ(MapFileName(record), "Tom&Jerry");
}
