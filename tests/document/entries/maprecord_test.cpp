// SPDX-License-Identifier: GPL-3.0-or-later
#include <optional>

#include <gtest/gtest.h>

#include "document/entries/addmap.h"
#include "document/entries/maprecord.h"
#include "document/install/maplistfile.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using test::LinesOf;
using test::ListOf;
using Lines = std::vector<std::string>;

namespace {

// Each call loads a fresh MapList from the sample install's scripts file, so a test that writes to
// its copy leaves the other tests' copies as the file holds them.
MapList Sample() {
  return LoadMapListFile(test::OriginalSamplePath("data/tweak/scripts.xml"));
}

MapRecord Numbered(const std::string& prefix) {
  MapRecord record;
  for (Field f : kFields) record[f] = prefix + std::to_string(std::size_t(f) + 1);
  return record;
}

}  // namespace

// The brace lists give the field values in kFields order, from Frontend_Name through BonusTime.
// Each expected record is compared whole, so a field read from the wrong line shows up as a
// mismatch.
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
  EXPECT_EQ(ReadMapRecord(maps, "Tin")[Field::Number], "8");
  // Field texts come raw, as the file holds them.
  EXPECT_EQ(ReadMapRecord(maps, "CarpetCapers")[Field::Name], "Bombs &amp; Carpets");
}

// LocateMapEntry gives line indices into the list: the map's container block header and footer,
// and the record's header and footer. detailsId is the record id taken from the block's Value
// href, here "WildTin.Level", which names the record header found further on.
TEST(MapRecord, LocatesContainerBlockAndRecord) {
  const MapList maps = Sample();
  const MapEntryLocation at = LocateMapEntry(maps, "Wild Tin");
  EXPECT_EQ(at.detailsId, "WildTin.Level");
  EXPECT_NE(maps.Line(at.containerHeader).find("id='Wild Tin'"), std::string_view::npos);
  EXPECT_NE(maps.Line(at.containerFooter).find("</XContainerResourceDetails>"),
            std::string_view::npos);
  EXPECT_NE(maps.Line(at.recordHeader).find("id='WildTin.Level'"), std::string_view::npos);
  EXPECT_NE(maps.Line(at.recordFooter).find("</WXFE_LevelDetails>"), std::string_view::npos);
}

TEST(MapRecord, WriteChangesEachFieldOnItsOwnLineAndNothingElse) {
  MapList maps = Sample();
  const Lines before = LinesOf(maps);
  const MapEntryLocation at = LocateMapEntry(maps, "Wild Tin");
  ASSERT_TRUE(WriteMapRecord(maps, "Wild Tin", Numbered("v")));
  EXPECT_EQ(ReadMapRecord(maps, "Wild Tin"), Numbered("v"));
  // Every field stood on a line of its own, so the lines keep their places and their tabs,
  // and the elements the editor does not know stay.
  const Lines after = LinesOf(maps);
  // The same number of lines before and after proves each field was rewritten in place, with no
  // line inserted or removed.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Only lines strictly between the record's header and footer may differ. The header and footer
    // themselves (<= and >=) and everything outside the record must match byte for byte.
    if (i <= at.recordHeader || i >= at.recordFooter) {
      EXPECT_EQ(after[i], before[i]) << i;
    }
  }
  // MapFile is the fifth field, so it holds "v5". The leading two tabs of the file's line are
  // kept, not replaced by FieldLine's indent.
  EXPECT_EQ(after[at.recordHeader + 1], "\t\t<Level_FileName>v5</Level_FileName>");
  // Music is not in kFields, so the write leaves its line as it was inside the record body.
  EXPECT_EQ(after[at.recordHeader + 5], "\t\t<Music>Jungle</Music>");
  // Weather, an element the editor does not know, keeps its place as the last line before the
  // footer.
  EXPECT_EQ(after[at.recordFooter - 1], "\t\t<Weather wind='3' rain='0'/>");
}

// One row of the parameterized write test. The record's body is wrapped by RecordOf, and one field
// is set to a new text.
struct FieldCase {
  std::string name;
  Lines body;  // the record's lines between header and footer
  Field field;
  std::string text;
  Lines written;  // the body afterwards; empty when the change is refused
  // Printing only the name keeps gtest's failure output to the case name instead of dumping every
  // line of the body.
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

// Wraps a body in the smallest document that names map M. It holds a container block whose Value
// points at M-0, a record header indented by two spaces, the body, and a footer. It ends with the
// header of block N, so the record is not at the end of the list and must not run on into N.
Lines RecordOf(const Lines& body) {
  Lines lines = {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                 "</XContainerResourceDetails>", "  <WXFE_LevelDetails id='M-0'>"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("  </WXFE_LevelDetails>");
  lines.push_back("<XContainerResourceDetails id='N'>");
  return lines;
}

class FieldWrite : public ::testing::TestWithParam<FieldCase> {};

// A changed field is written on its line, or refused when its line holds more than the
// element around plain text; no other line changes.
TEST_P(FieldWrite, ChangesOnlyTheFieldsLineOrRefuses) {
  // When written is empty, the write must throw Error and leave every line unchanged, so a refused
  // change cannot half-apply. Otherwise the write reports a change, the lines match the expected
  // body, and reading back gives exactly the record written.
  const FieldCase& c = GetParam();
  MapList maps = ListOf(RecordOf(c.body));
  // Reading first means every other field is written back with the text it already has. Only
  // c.field differs, which is what lets the refusal cases isolate one field's line.
  MapRecord record = ReadMapRecord(maps, "M");
  record[c.field] = c.text;
  if (c.written.empty()) {
    EXPECT_THROW(WriteMapRecord(maps, "M", record), Error);
    EXPECT_EQ(LinesOf(maps), RecordOf(c.body));
    return;
  }
  EXPECT_TRUE(WriteMapRecord(maps, "M", record));
  EXPECT_EQ(LinesOf(maps), RecordOf(c.written));
  EXPECT_EQ(ReadMapRecord(maps, "M"), record);
}

// Short names keep the case table below readable. They are plain copies of the Field enumerators.
constexpr Field kBriefing = Field::Briefing, kObjectives = Field::Objectives,
                kNumber = Field::Number, kLock = Field::Lock;

// Highlights from the table. When a field is missing, it is appended just before the footer, using
// FieldLine's six-space indent. When a field stands on several lines, the earlier ones are removed
// and the last is rewritten, matching the read rule that the last line counts. Text inside a CDATA
// section or a comment never counts as a field or as the footer. The lambda turns each case name
// into its test name, so names must stay plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    MapRecord, FieldWrite,
    ::testing::Values(
        FieldCase{"OtherFieldsInAnyFormStay",
                  {"<Objectives><![CDATA[Win & <survive>]]></Objectives>", "<Music>Jungle</Music>",
                   "<Frontend_Briefing>one", "two</Frontend_Briefing>", "    <Lock>0</Lock>  "},
                  kLock,
                  "1",
                  {"<Objectives><![CDATA[Win & <survive>]]></Objectives>", "<Music>Jungle</Music>",
                   "<Frontend_Briefing>one", "two</Frontend_Briefing>", "    <Lock>1</Lock>  "}},
        FieldCase{"CdataIsNotRewritten",
                  {"<Objectives><![CDATA[Win & <survive>]]></Objectives>"},
                  kObjectives,
                  "x",
                  {}},
        FieldCase{"TextOverTwoLinesIsNotRewritten",
                  {"<Frontend_Briefing>one", "two</Frontend_Briefing>"},
                  kBriefing,
                  "x",
                  {}},
        FieldCase{
            "BlankInTheTagIsNotRewritten", {"<Level_Number >8</Level_Number>"}, kNumber, "9", {}},
        FieldCase{"AttributeIsNotRewritten", {"<Lock kind='x'>1</Lock>"}, kLock, "2", {}},
        FieldCase{"TwoFieldsOnOneLineAreNotRewritten",
                  {"<Lock>1</Lock><BonusTime>5</BonusTime>"},
                  kLock,
                  "2",
                  {}},
        FieldCase{"NewTextWithABreakIsRefused", {"<Lock>1</Lock>"}, kLock, "a\nb", {}},
        FieldCase{"NewTextWithMarkupIsRefused", {"<Lock>1</Lock>"}, kLock, "<b>", {}},
        FieldCase{"MissingFieldGoesBeforeTheFooter",
                  {"<Lock>1</Lock>"},
                  kObjectives,
                  "M.Obj",
                  {"<Lock>1</Lock>", "      <Objectives>M.Obj</Objectives>"}},
        FieldCase{"EarlierLinesOfTheFieldGo",
                  {"<Lock>1</Lock>", "<Music/>", "\t<Lock>2</Lock>"},
                  kLock,
                  "3",
                  {"<Music/>", "\t<Lock>3</Lock>"}},
        FieldCase{
            "SelfClosingFieldTakesItsText", {"   <Lock/>"}, kLock, "1", {"   <Lock>1</Lock>"}},
        // A CDATA section's text is no markup, whatever it spells.
        FieldCase{"RecordFooterInsideCdataIsText",
                  {"<Objectives><![CDATA[</WXFE_LevelDetails>]]></Objectives>",
                   "<BonusTime>5</BonusTime>"},
                  Field::BonusTime,
                  "1",
                  {"<Objectives><![CDATA[</WXFE_LevelDetails>]]></Objectives>",
                   "<BonusTime>1</BonusTime>"}},
        FieldCase{"FieldInsideCdataIsNoField",
                  {"<Frontend_Briefing><![CDATA[one", "<Lock>9</Lock> <!-- two",
                   "]]></Frontend_Briefing>"},
                  kLock,
                  "1",
                  {"<Frontend_Briefing><![CDATA[one", "<Lock>9</Lock> <!-- two",
                   "]]></Frontend_Briefing>", "      <Lock>1</Lock>"}},
        FieldCase{"CommentedFieldIsNoField",
                  {"<!-- <Lock>9</Lock> -->"},
                  kLock,
                  "1",
                  {"<!-- <Lock>9</Lock> -->", "      <Lock>1</Lock>"}}),
    [](const auto& info) { return info.param.name; });

// A read returns the raw text between the tags, CDATA markup included. A blank inside the tag
// still reads, although a write refuses that line. Of two Lock lines the later gives "2", and the
// commented third is ignored. A field with no line reads as the empty string.
TEST(MapRecord, ReadShowsAFieldAsItStandsAndTheLastLineCounts) {
  const MapList maps = ListOf(
      RecordOf({"<Objectives><![CDATA[a & <b>]]></Objectives>", "<Level_Number >8</Level_Number>",
                "<Lock>1</Lock>", "<Lock>2</Lock>", "<!-- <Lock>3</Lock> -->"}));
  const MapRecord read = ReadMapRecord(maps, "M");
  EXPECT_EQ(read[kObjectives], "<![CDATA[a & <b>]]>");
  EXPECT_EQ(read[kNumber], "8");
  EXPECT_EQ(read[kLock], "2");
  EXPECT_EQ(read[kBriefing], "");
}

// The parameter is the record's one-line form: either self-closing or opened and closed on the
// same line.
class OneLineRecord : public ::testing::TestWithParam<std::string> {};

// A record that closes on its header's line is an empty record: it reads as empty fields, is
// left alone by a write that changes nothing, and becomes a full record on the first change.
TEST_P(OneLineRecord, ReadsEmptyAndBecomesAFullRecordWhenWritten) {
  // Block N follows record M with its own Value line. The one-line record at index 3 is therefore
  // bounded by real markup on both sides.
  const Lines lines = {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                       "</XContainerResourceDetails>",       GetParam(),
                       "<XContainerResourceDetails id='N'>", "<Value href='N-0'/>",
                       "</XContainerResourceDetails>"};
  MapList maps = ListOf(lines);
  // MapRecord{} has every field empty, which is what a record with no body reads as.
  EXPECT_EQ(ReadMapRecord(maps, "M"), MapRecord{});
  // False means nothing changed. Writing all-empty fields over an empty record must not expand the
  // one-line form.
  EXPECT_FALSE(WriteMapRecord(maps, "M", MapRecord{}));
  EXPECT_EQ(LinesOf(maps), lines);
  MapRecord record;
  record[kLock] = "1";
  // A single non-empty field turns the one-line record into a full one. The expected lines below
  // show that each field in kFields is written, empty ones included.
  EXPECT_TRUE(WriteMapRecord(maps, "M", record));
  EXPECT_EQ(ReadMapRecord(maps, "M"), record);
  // The first three lines (block M) are kept. Index 3, the one-line record, is replaced by an
  // opening header, one FieldLine per field and a footer, both with the original four-space
  // indent. Everything from index 4 on follows unchanged.
  Lines expected(lines.begin(), lines.begin() + 3);
  expected.push_back("    <WXFE_LevelDetails id='M-0'>");
  for (Field f : kFields) expected.push_back(FieldLine(f, record[f]));
  expected.push_back("    </WXFE_LevelDetails>");
  expected.insert(expected.end(), lines.begin() + 4, lines.end());
  EXPECT_EQ(LinesOf(maps), expected);
}

INSTANTIATE_TEST_SUITE_P(MapRecord, OneLineRecord,
                         ::testing::Values("    <WXFE_LevelDetails id='M-0'/>",
                                           "    <WXFE_LevelDetails id='M-0'></WXFE_LevelDetails>"));

// What a CDATA section before the record's header spells is text, not the header.
TEST(MapRecord, OneLineRecordAfterACdataSectionOnItsLine) {
  // The CDATA text spells a self-closing header for M-0 with the same id. Only the real header
  // after it may be opened, and the section and its trailing blank stay as they were.
  const std::string cdata = "<Note><![CDATA[<WXFE_LevelDetails id='M-0'/>]]></Note> ";
  MapList maps = ListOf({"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                         "</XContainerResourceDetails>", cdata + "<WXFE_LevelDetails id='M-0'/>"});
  MapRecord record;
  record[kLock] = "1";
  EXPECT_TRUE(WriteMapRecord(maps, "M", record));
  Lines expected = {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                    "</XContainerResourceDetails>", cdata + "<WXFE_LevelDetails id='M-0'>"};
  for (Field f : kFields) expected.push_back(FieldLine(f, record[f]));
  // The footer has no indent here, since the record's line starts with markup rather than blanks.
  expected.push_back("</WXFE_LevelDetails>");
  EXPECT_EQ(LinesOf(maps), expected);
}

// The first write fills an empty record from StarterRecord("M") and reports a change. The second,
// identical write returns false and leaves the lines exactly as the first write left them.
TEST(MapRecord, RewritingTheSameFieldsIsNoChange) {
  MapList maps = ListOf({"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                         "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                         "</WXFE_LevelDetails>"});
  EXPECT_TRUE(WriteMapRecord(maps, "M", StarterRecord("M")));
  const Lines written = LinesOf(maps);
  EXPECT_FALSE(WriteMapRecord(maps, "M", StarterRecord("M")));
  EXPECT_EQ(LinesOf(maps), written);
}

// A named document whose entry for map M cannot be located.
struct BrokenEntry {
  std::string name;
  Lines lines;
  friend void PrintTo(const BrokenEntry& c, std::ostream* os) { *os << c.name; }
};

class BrokenRecord : public ::testing::TestWithParam<BrokenEntry> {};

// Both calls must throw Error, and the lines must still equal the input afterwards. A failing
// write must therefore find the fault before it edits anything.
TEST_P(BrokenRecord, ReadAndWriteFailWithoutChangingTheDocument) {
  MapList maps = ListOf(GetParam().lines);
  EXPECT_THROW(ReadMapRecord(maps, "M"), Error);
  // Numbered sets every field, so this write would change lines if it got past locating the entry.
  EXPECT_THROW(WriteMapRecord(maps, "M", Numbered("x")), Error);
  EXPECT_EQ(LinesOf(maps), GetParam().lines);
}

// The faults covered are: no block at all, a block that is unclosed, commented out or lacks its
// own Value line, a Value href without quotes, a block crossing the map index or the next block,
// no record, an unclosed record, a record running into the next record or into </xomObjects>, and
// fields on the header's line.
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
        // A block without its closing line never runs on into the next map's.
        BrokenEntry{"ContainerRunningIntoTheNextMap",
                    {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                     "<XContainerResourceDetails id='N'>", "<Value href='N-0'/>",
                     "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                     "</WXFE_LevelDetails>"}},
        BrokenEntry{"ContainerRunningPastTheMapIndex",
                    {"<XDataBank>", "<XContainerResourceDetails id='M'>",
                     "<ContainerResources href='N'/>", "</XDataBank>", "<Value href='M-0'/>",
                     "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'/>"}},
        BrokenEntry{
            "RecordRunningIntoTheNextRecord",
            {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
             "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>", "<Lock>1</Lock>",
             "<WXFE_LevelDetails id='N-0'>", "<Lock>2</Lock>", "</WXFE_LevelDetails>"}},
        BrokenEntry{"RecordRunningToTheEndOfTheObjects",
                    {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                     "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                     "<Lock>1</Lock>", "</xomObjects>", "</WXFE_LevelDetails>"}},
        BrokenEntry{"RecordOnOneLineWithItsFields",
                    {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                     "</XContainerResourceDetails>",
                     "<WXFE_LevelDetails id='M-0'><Lock>1</Lock></WXFE_LevelDetails>"}},
        BrokenEntry{"OnlyACommentedOutContainer",
                    {"<!-- <XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                     "</XContainerResourceDetails> -->", "<WXFE_LevelDetails id='M-0'>",
                     "</WXFE_LevelDetails>"}},
        BrokenEntry{"ValueLineWithoutQuotes",
                    {"<XContainerResourceDetails id='M'>", "<Value href=M-0/>",
                     "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                     "</WXFE_LevelDetails>"}}),
    [](const auto& info) { return info.param.name; });

// ElementOf gives each field's element name. FieldNamed is case-sensitive, so the lowercase
// spelling yields nullopt. FieldLine indents by six spaces, the same indent used for appended
// fields.
TEST(MapRecord, FieldNamesAndLines) {
  EXPECT_EQ(ElementOf(kFields.front()), "Frontend_Name");
  EXPECT_EQ(ElementOf(kFields.back()), "BonusTime");
  EXPECT_EQ(FieldNamed("Level_FileName"), Field::MapFile);
  EXPECT_EQ(FieldNamed("level_filename"), std::nullopt);
  EXPECT_EQ(FieldLine(Field::Lock, "0"), "      <Lock>0</Lock>");
}

// The game reads the field with entities resolved, so "Tom&amp;Jerry" gives "Tom&Jerry" while the
// record keeps the raw text. StarterRecord("M") sets MapFile to "M".
TEST(MapRecord, MapFileNameIsTheFieldAsTheGameReadsIt) {
  MapRecord record = StarterRecord("M");
  EXPECT_EQ(MapFileName(record), "M");
  record[Field::MapFile] = "Tom&amp;Jerry";
  EXPECT_EQ(MapFileName(record), "Tom&Jerry");
}

// The walk over every record reads what ReadMapRecord reads of each listed map, and fails
// where it fails: entries in a comment, twice, on one line, shared, missing or unclosed.
TEST(MapRecord, WalkOverEveryRecordReadsWhatEachReadReads) {
  // The index lists A twice, puts B and C on one line, names Missing with no block, and names
  // Open, whose block has no footer. C and Shared both point at A-0. A has a commented-out block,
  // two Frontend_Name lines and a second record with id A-0, and B is written with double quotes.
  const Lines lines = {"<xomArchive>",
                       "<XDataBank>",
                       "<ContainerResources href='A'/>",
                       "<ContainerResources href='B'/> <ContainerResources href='C'/>",
                       "<ContainerResources href='Missing'/>",
                       "<ContainerResources href='Open'/>",
                       "<ContainerResources href='A'/>",
                       "<ContainerResources href='Shared'/>",
                       "</XDataBank>",
                       "<!--",
                       "<XContainerResourceDetails id='A'><Value href='Old-0'/>",
                       "-->",
                       "<XContainerResourceDetails id='A'>",
                       "<Value href='A-0'/>",
                       "</XContainerResourceDetails>",
                       "<WXFE_LevelDetails id='A-0'>",
                       "  <Frontend_Name>First</Frontend_Name>",
                       "  <Frontend_Name>Second &amp; last</Frontend_Name>",
                       "<!-- <Level_FileName>x</Level_FileName> -->",
                       "</WXFE_LevelDetails>",
                       "<WXFE_LevelDetails id='A-0'>",
                       "<Frontend_Name>Later copy</Frontend_Name>",
                       "</WXFE_LevelDetails>",
                       "<XContainerResourceDetails id=\"B\"><Value href=\"B-0\"/>",
                       "</XContainerResourceDetails>",
                       "<WXFE_LevelDetails id=\"B-0\"/>",
                       "<XContainerResourceDetails id='C'>",
                       "<Value href='A-0'/>",
                       "</XContainerResourceDetails>",
                       "<XContainerResourceDetails id='Shared'>",
                       "<Value href='A-0'/>",
                       "</XContainerResourceDetails>",
                       "<XContainerResourceDetails id='Open'>",
                       "<Value href='Open-0'/>",
                       "<WXFE_LevelDetails id='Open-0'>",
                       "</WXFE_LevelDetails>",
                       "</xomArchive>"};
  // Runs once with 16-byte chunks, so lines and tags straddle chunk boundaries, and once with the
  // default chunk size. The walk must give the same answers however the bytes are split.
  for (const std::size_t chunkBytes : {std::size_t(16), MapList::kChunkBytes}) {
    const MapList maps = MapList::FromBytes(ListOf(lines).ToBytes(), chunkBytes);
    std::vector<std::string> walked;
    // The visitor receives each listed name in index order, with a pointer to its record or null
    // when that map's entry cannot be read. Returning true asks for the next map.
    VisitMapRecords(maps, [&](std::string_view name, const MapRecord* record) {
      walked.emplace_back(name);
      std::optional<MapRecord> alone;
      try {
        // A lone read that throws leaves alone empty, so the comparison below pairs a null record
        // with a failing read.
        alone = ReadMapRecord(maps, name);
      } catch (const Error&) {
      }
      // Null must appear exactly where ReadMapRecord throws for that name. Where both succeed, the
      // records must match field for field.
      EXPECT_EQ(record != nullptr, alone.has_value()) << name;
      if (record && alone) {
        EXPECT_EQ(*record, *alone) << name;
      }
      return true;
    });
    // Every listed reference is visited, including failures and the duplicate A, in the order the
    // index lists them.
    EXPECT_EQ(walked, (Lines{"A", "B", "C", "Missing", "Open", "A", "Shared"}));
    std::size_t handed = 0;
    // The callback returns true on its first call (1 < 2) and false on its second (2 < 2). The
    // walk stops there, so handed is 2 rather than the seven listed maps.
    VisitMapRecords(maps, [&](std::string_view, const MapRecord*) { return ++handed < 2; });
    EXPECT_EQ(handed, 2u);
  }
}
