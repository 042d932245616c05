// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

#include "document/entries/addmap.h"
#include "document/entries/deletemap.h"
#include "document/install/maplistfile.h"
#include "localisation/failuretexts.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using test::LinesOf;
using test::ListOf;
using Lines = std::vector<std::string>;

namespace {

// Builds one complete, well-formed entry of six lines: a container block whose id is name and
// whose Value line points at detailsId, followed by the record block with that details id. For
// example, Entry("N", "N-0") gives a container 'N' that names record 'N-0'. Single quotes are used
// throughout, so the double-quote layout needs its own lines.
Lines Entry(const std::string& name, const std::string& detailsId) {
  return {"<XContainerResourceDetails id='" + name + "'>",
          "<Value href='" + detailsId + "'/>",
          "</XContainerResourceDetails>",
          "<WXFE_LevelDetails id='" + detailsId + "'>",
          "<Lock>0</Lock>",
          "</WXFE_LevelDetails>"};
}

// Joins the line groups end to end in the order given. The tests use it to assemble a list from an
// index, entries and stray lines.
Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An index that lists only M. Followed by Entry("M", "M-0"), it makes a list in which deleting M
// succeeds.
const Lines kIndexOfM = {"<XDataBank>", "<ContainerResources href='M'/>", "</XDataBank>"};

}  // namespace

// Runs against the sample's own list, so the removed line count below is fixed by the sample's
// layout of Tin's entry.
TEST(DeleteMap, RemovesReferenceContainerAndRecordOnly) {
  MapList maps = LoadMapListFile(test::OriginalSamplePath("data/tweak/scripts.xml"));
  // Wild Tin's record is read before the delete, so that any change the delete makes to another
  // map's record shows up as an inequality.
  const MapRecord wildTin = ReadMapRecord(maps, "Wild Tin");
  const std::size_t before = maps.Count();
  DeleteMapEntry(maps, "Tin");
  // Tin's entry takes 20 lines: 1 reference line in the index, 5 lines of container block and 14
  // lines of record. The count must drop by exactly that.
  EXPECT_EQ(maps.Count(), before - 1 - 5 - 14);
  EXPECT_EQ(ReadMapRecord(maps, "Wild Tin"), wildTin);
  // Once the entry is gone, looking it up must throw rather than find a stale position.
  EXPECT_THROW(LocateMapEntry(maps, "Tin"), Error);
  // The leading quote makes "'Tin" match href='Tin', id='Tin' and id='Tin-0' but not 'Wild Tin'.
  // Any hit means a piece of Tin's entry was left behind.
  for (std::size_t i = 0; i < maps.Count(); ++i)
    EXPECT_EQ(maps.Line(i).find("'Tin"), std::string_view::npos) << maps.Line(i);
}

// A record that another listed map's container block names is that map's too: deleting it
// would take a map the user did not name, whichever of the two is deleted.
TEST(DeleteMap, RecordAnotherListedMapNamesIsRefusedNamingBothMaps) {
  // Points Tin's Value line at CarpetCapers' record, so that both listed containers name
  // CarpetCapers-0. The exact indented line from the sample is replaced.
  Lines lines = LinesOf(LoadMapListFile(test::OriginalSamplePath("data/tweak/scripts.xml")));
  std::replace(lines.begin(), lines.end(), std::string("      <Value href='Tin-0'/>"),
               std::string("      <Value href='CarpetCapers-0'/>"));
  // Both directions are tried, because the shared record is reached from either map.
  for (const auto& [deleted, other] :
       {std::pair{"Tin", "CarpetCapers"}, std::pair{"CarpetCapers", "Tin"}}) {
    // A fresh list each round keeps the first round's outcome from affecting the second.
    MapList maps = ListOf(lines);
    try {
      DeleteMapEntry(maps, deleted);
      // ADD_FAILURE does not leave the loop, so the unchanged-lines check below still runs when a
      // delete wrongly succeeds.
      ADD_FAILURE() << deleted << " was deleted";
    } catch (const Error& e) {
      const QString text = FailureText(e);
      // The user-facing text must quote both the map asked for and the other map that would lose
      // its record.
      EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(deleted))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(other))) << text.toStdString();
    }
    // A refused delete must leave every line as it was.
    EXPECT_EQ(LinesOf(maps), lines) << deleted;
  }
}

// A's container ends at its own closing line, right before B's header. The cut must stop there and
// keep all of B's block. A's record has no Lock line, so the two records differ and any lines
// taken from B would show.
TEST(DeleteMap, AdjacentContainerBlocksStayWhole) {
  const Lines index = {"<XDataBank>", "<ContainerResources href='A'/>",
                       "<ContainerResources href='B'/>", "</XDataBank>"};
  const Lines containers = {
      "<XContainerResourceDetails id='A'>", "<Value href='A-0'/>", "</XContainerResourceDetails>",
      "<XContainerResourceDetails id='B'>", "<Value href='B-0'/>", "</XContainerResourceDetails>"};
  const Lines records = {"<WXFE_LevelDetails id='A-0'>", "</WXFE_LevelDetails>",
                         "<WXFE_LevelDetails id='B-0'>", "<Lock>1</Lock>", "</WXFE_LevelDetails>"};
  MapList maps = ListOf(Concat({index, containers, records}));
  DeleteMapEntry(maps, "A");
  EXPECT_EQ(LinesOf(maps), (Lines{"<XDataBank>", "<ContainerResources href='B'/>", "</XDataBank>",
                                  "<XContainerResourceDetails id='B'>", "<Value href='B-0'/>",
                                  "</XContainerResourceDetails>", "<WXFE_LevelDetails id='B-0'>",
                                  "<Lock>1</Lock>", "</WXFE_LevelDetails>"}));
}

// name serves as the test's suffix and, through PrintTo, as the failure label instead of a dump of
// both line vectors.
struct LayoutCase {
  std::string name;
  Lines before;
  Lines after;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class DeleteLayout : public ::testing::TestWithParam<LayoutCase> {};

// Well-formed layouts other than the sample's: the delete takes exactly M's pieces.
TEST_P(DeleteLayout, RemovesOnlyTheMapsOwnMarkup) {
  // Every case deletes M and compares the whole result, so any extra line, blank or tag that is
  // removed or kept shows up.
  MapList maps = ListOf(GetParam().before);
  DeleteMapEntry(maps, "M");
  EXPECT_EQ(LinesOf(maps), GetParam().after);
}

// In each case the deletion cuts only the markup of M's pieces and keeps surrounding text. On a
// shared line, leading blanks and trailing spaces survive: "  <ContainerResources href='N'/>
// <ContainerResources href='M'/>" keeps "  <ContainerResources href='N'/> ". A self-closing record
// goes with its indentation, and both the self-closing and the open/close forms of a reference are
// removed. An entry inside a comment is not M's and stays, and double-quoted attributes are read
// the same as single-quoted ones.
INSTANTIATE_TEST_SUITE_P(
    DeleteMap, DeleteLayout,
    ::testing::Values(
        LayoutCase{"SelfClosingRecord",
                   Concat({kIndexOfM,
                           {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                            "</XContainerResourceDetails>", "  <WXFE_LevelDetails id='M-0'/>"},
                           Entry("N", "N-0")}),
                   Concat({{"<XDataBank>", "</XDataBank>"}, Entry("N", "N-0")})},
        LayoutCase{"RecordOnOneLine",
                   Concat({kIndexOfM,
                           {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                            "</XContainerResourceDetails>",
                            "<WXFE_LevelDetails id='M-0'></WXFE_LevelDetails>"}}),
                   {"<XDataBank>", "</XDataBank>"}},
        LayoutCase{"ReferenceOnTheClosingLine",
                   Concat({{"<XDataBank>", "<ContainerResources href='N'/>",
                            "  <ContainerResources href='M'/></XDataBank>"},
                           Entry("M", "M-0")}),
                   {"<XDataBank>", "<ContainerResources href='N'/>", "  </XDataBank>"}},
        LayoutCase{"CommentedOutOlderCopyStays",
                   Concat({kIndexOfM, {"<!--"}, Entry("M", "M-0"), {"-->"}, Entry("M", "M-0")}),
                   Concat({{"<XDataBank>", "</XDataBank>", "<!--"}, Entry("M", "M-0"), {"-->"}})},
        // Every reference of the name goes, so none is left without its entry.
        LayoutCase{"NameListedTwice",
                   Concat({{"<XDataBank>", "<ContainerResources href='M'/>",
                            "<ContainerResources href='N'/>", "<ContainerResources href='M'/>",
                            "</XDataBank>"},
                           Entry("M", "M-0"),
                           Entry("N", "N-0")}),
                   Concat({{"<XDataBank>", "<ContainerResources href='N'/>", "</XDataBank>"},
                           Entry("N", "N-0")})},
        LayoutCase{"SecondReferenceOnALine",
                   Concat({{"<XDataBank>",
                            "  <ContainerResources href='N'/> <ContainerResources href='M'/>",
                            "</XDataBank>"},
                           Entry("M", "M-0")}),
                   {"<XDataBank>", "  <ContainerResources href='N'/> ", "</XDataBank>"}},
        LayoutCase{"NameTwiceOnALine",
                   Concat({{"<XDataBank>",
                            "<ContainerResources href='M'/><ContainerResources href='N'/>"
                            "<ContainerResources href='M'></ContainerResources>",
                            "</XDataBank>"},
                           Entry("M", "M-0")}),
                   {"<XDataBank>", "<ContainerResources href='N'/>", "</XDataBank>"}},
        // A block no listed name reaches is no map's: the record it names is M's alone.
        LayoutCase{"UnlistedContainerNamingTheRecordStays",
                   Concat({kIndexOfM,
                           Entry("M", "M-0"),
                           {"<XContainerResourceDetails id='Old'>", "<Value href='M-0'/>",
                            "</XContainerResourceDetails>"}}),
                   {"<XDataBank>", "</XDataBank>", "<XContainerResourceDetails id='Old'>",
                    "<Value href='M-0'/>", "</XContainerResourceDetails>"}},
        LayoutCase{"DoubleQuotes",
                   {"<XDataBank>", "<ContainerResources href=\"M\"/>", "</XDataBank>",
                    "<XContainerResourceDetails id=\"M\">", "<Value href=\"M-0\"/>",
                    "</XContainerResourceDetails>", "<WXFE_LevelDetails id=\"M-0\">",
                    "</WXFE_LevelDetails>"},
                   {"<XDataBank>", "</XDataBank>"}}),
    [](const auto& info) { return info.param.name; });

// Each parameter pairs a case name with a list in which deleting M must fail.
class FailedDelete : public ::testing::TestWithParam<std::pair<std::string, Lines>> {};

// Every failure, whatever its cause, must come before any line is changed: the delete is all or
// nothing.
TEST_P(FailedDelete, LeavesTheDocumentAsItWas) {
  MapList maps = ListOf(GetParam().second);
  EXPECT_THROW(DeleteMapEntry(maps, "M"), Error);
  EXPECT_EQ(LinesOf(maps), GetParam().second);
}

// The layouts that refuse the delete: a missing reference, container, Value line, record or record
// footer. Also refused are a container block with no closing line of its own (its closing would be
// the next block's or N's), a record nested inside the container, and a record sharing a line with
// N's header. A container that closes a comment it did not open, a record another listed map
// names, and a reference whose closing tag sits on the next line are refused as well.
INSTANTIATE_TEST_SUITE_P(
    DeleteMap, FailedDelete,
    ::testing::Values(
        std::pair{"NoReferenceLine", Entry("M", "M-0")},
        std::pair{"NoContainerBlock", Concat({kIndexOfM, Entry("N", "N-0")})},
        std::pair{"ContainerWithoutClosingLine",
                  Concat({kIndexOfM,
                          {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                           "<WXFE_LevelDetails id='M-0'>", "</WXFE_LevelDetails>"}})},
        std::pair{"ContainerWithoutValueLine",
                  Concat({kIndexOfM,
                          {"<XContainerResourceDetails id='M'>", "</XContainerResourceDetails>"},
                          Entry("N", "N-0")})},
        std::pair{"NoRecord", Concat({kIndexOfM,
                                      {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                                       "</XContainerResourceDetails>"}})},
        std::pair{"ContainerRunningIntoTheNextMapsBlock",
                  Concat({kIndexOfM,
                          {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>"},
                          Entry("N", "N-0"),
                          {"<WXFE_LevelDetails id='M-0'/>"}})},
        std::pair{"RecordInsideTheContainerBlock",
                  Concat({kIndexOfM,
                          {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                           "<WXFE_LevelDetails id='M-0'>", "</WXFE_LevelDetails>",
                           "</XContainerResourceDetails>"}})},
        std::pair{"RecordSharingALineWithTheNextMap",
                  Concat({kIndexOfM,
                          {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                           "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                           "</WXFE_LevelDetails><XContainerResourceDetails id='N'>"}})},
        std::pair{"EntryClosingACommentItDidNotOpen",
                  Concat({kIndexOfM,
                          {"<!--"},
                          {"--> <XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                           "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'/>"}})},
        std::pair{"RecordAnotherListedMapNames",
                  Concat({{"<XDataBank>", "<ContainerResources href='M'/>",
                           "<ContainerResources href='N'/>", "</XDataBank>",
                           "<XContainerResourceDetails id='M'>", "<Value href='N-0'/>",
                           "</XContainerResourceDetails>"},
                          Entry("N", "N-0")})},
        // Cutting out the opening tag alone would leave its closing tag behind.
        std::pair{"ReferenceClosingOnTheNextLine",
                  Concat({{"<XDataBank>", "<ContainerResources href='M'>", "</ContainerResources>",
                           "</XDataBank>"},
                          Entry("M", "M-0")})},
        std::pair{"RecordWithoutFooter",
                  Concat({kIndexOfM,
                          {"<XContainerResourceDetails id='M'>", "<Value href='M-0'/>",
                           "</XContainerResourceDetails>", "<WXFE_LevelDetails id='M-0'>",
                           "<Lock>0</Lock>"}})}),
    [](const auto& info) { return info.param.first; });

namespace {

// The lines of a list holding several maps in layouts a hand-edited file has: a comment, blank
// lines and odd spacing between blocks, a record on one line, a container no name lists, and
// two references on one line of the index.
Lines SeveralMaps() {
  // A's older copy is a lone container header inside a comment that opens mid-line, so that copy
  // has neither Value nor closing line. The unlisted 'Gone' block names B-0, which, as with the
  // unlisted container case, must not stop B's delete.
  return Concat({{"<xomArchive>", "  <XDataBank>", "    <ContainerResources href='A'/>",
                  "\t<ContainerResources  href='B'/>   ", "    <ContainerResources href='C'/>",
                  "  <ContainerResources href='D'/> <ContainerResources href='E'/>",
                  "    <ContainerResources href='F'/>", "  </XDataBank>", "<!-- A's old copy",
                  "<XContainerResourceDetails id='A'>", "-->", ""},
                 Entry("A", "A-0"),
                 {"", "   "},
                 Entry("B", "B-0"),
                 {"<XContainerResourceDetails id='C'>", "  <Value href='C-0'/>",
                  "</XContainerResourceDetails>", "<WXFE_LevelDetails id='C-0'/>",
                  "<XContainerResourceDetails id='Gone'>", "<Value href='B-0'/>",
                  "</XContainerResourceDetails>"},
                 Entry("D", "D-0"),
                 Entry("E", "E-0"),
                 Entry("F", "F-0"),
                 {"</xomArchive>"}});
}

// The same list with a comment after the header line of each block of B, D, E and F, so that
// those header lines' markup is a copy that the next such line overwrites.
Lines SeveralMapsWithCommentedHeaders() {
  // Only lines ending in an id quote followed by '>' are the open headers of those blocks. Value
  // lines end in "/>" and index lines in "/>" or blanks, so neither matches. For example,
  // "<XContainerResourceDetails id='B'>" becomes "<XContainerResourceDetails id='B'> <!-- by hand
  // -->".
  Lines lines = SeveralMaps();
  for (std::string& line : lines)
    for (const char* id : {"'B'>", "'B-0'>", "'D'>", "'D-0'>", "'E'>", "'E-0'>", "'F'>", "'F-0'>"})
      if (line.ends_with(id)) line += " <!-- by hand -->";
  return lines;
}

// names are deleted in the order given. lines is a pointer to a builder, defaulting to
// SeveralMaps, so a case can swap in another layout.
struct SeveralCase {
  const char* name;
  Lines names;
  Lines (*lines)() = SeveralMaps;
};

}  // namespace

class DeleteSeveral : public ::testing::TestWithParam<SeveralCase> {};

// Deleting several maps at once gives the bytes of deleting them one after another, in chunks
// small enough that the edits cross them, and its logged changes take it back and make it
// again byte for byte.
TEST_P(DeleteSeveral, GivesTheBytesOfDeletingOneAfterAnother) {
  // The whole comparison repeats for each chunk size. At 7 bytes most lines span several chunks,
  // and the default size is included too. SCOPED_TRACE labels any failure with the size in use.
  for (const std::size_t chunkBytes : {std::size_t(7), std::size_t(64), MapList::kChunkBytes}) {
    SCOPED_TRACE(chunkBytes);
    // The starting bytes are taken once per size, and both lists below are built from them, so the
    // two paths start identical.
    const std::string before = ListOf(GetParam().lines()).ToBytes();
    MapList oneByOne = MapList::FromBytes(before, chunkBytes);
    // The reference result: one DeleteMapEntry call per name, in the case's order.
    for (const std::string& name : GetParam().names) DeleteMapEntry(oneByOne, name);
    MapList atOnce = MapList::FromBytes(before, chunkBytes);
    // Logging starts only after loading, so the taken log holds just the batch delete's changes.
    atOnce.StartChangeLog();
    DeleteMapEntries(atOnce, GetParam().names);
    const std::vector<LineChange> changes = atOnce.TakeChangeLog();
    EXPECT_EQ(atOnce.ToBytes(), oneByOne.ToBytes());
    // Reverting must give back the original bytes, and reapplying the same log must reach the
    // batch result again.
    atOnce.RevertAll(changes);
    EXPECT_EQ(atOnce.ToBytes(), before);
    atOnce.ReapplyAll(changes);
    EXPECT_EQ(atOnce.ToBytes(), oneByOne.ToBytes());
    // The text state after the edits is that of the same text loaded afresh.
    const MapList fresh = MapList::FromBytes(atOnce.ToBytes(), chunkBytes);
    // fresh has the same bytes as atOnce, so the two line counts agree. Every live line must match
    // one parsed from scratch.
    for (std::size_t i = 0; i < fresh.Count(); ++i)
      EXPECT_EQ(atOnce.LiveLine(i), fresh.LiveLine(i));
  }
}

// Spread deletes out of list order. Neighbours removes both references sharing one index line,
// while OneOfTwoOnALine removes E from that line but keeps D. All empties the index.
// HeadersWithComments uses the layout with trailing comments on headers.
INSTANTIATE_TEST_SUITE_P(DeleteMap, DeleteSeveral,
                         ::testing::Values(SeveralCase{"One", {"B"}},
                                           SeveralCase{"Spread", {"F", "A", "C"}},
                                           SeveralCase{"Neighbours", {"D", "E"}},
                                           SeveralCase{"OneOfTwoOnALine", {"A", "E", "F"}},
                                           SeveralCase{"All", {"A", "B", "C", "D", "E", "F"}},
                                           SeveralCase{"HeadersWithComments",
                                                       {"F", "B", "D"},
                                                       SeveralMapsWithCommentedHeaders}),
                         [](const auto& info) { return std::string(info.param.name); });

// One map that cannot go stops the delete of all before any line changes, with the failure a
// delete of that map alone gives.
TEST(DeleteMap, SeveralWithOneRefusedChangeNothing) {
  // After the swap, D's and E's containers both name E-0, so neither D nor E can be deleted while
  // the other is listed.
  Lines shared = SeveralMaps();
  // D's container names E's record too.
  std::replace(shared.begin(), shared.end(), std::string("<Value href='D-0'/>"),
               std::string("<Value href='E-0'/>"));
  // Three cases. "Nowhere" is not listed at all. E is refused after A would already have gone. D
  // is refused first, because E's container still names its record.
  for (const auto& [lines, names, kind] :
       {std::tuple{SeveralMaps(), Lines{"A", "Nowhere", "F"}, Failure::EntryLineNotFound},
        std::tuple{shared, Lines{"A", "E", "F"}, Failure::RecordOfAnotherMap},
        std::tuple{shared, Lines{"D", "E"}, Failure::RecordOfAnotherMap}}) {
    MapList alone = ListOf(lines);
    // Failure{} stays in place when nothing throws, so a delete that wrongly succeeds fails the
    // equality below.
    Failure aloneKind{};
    try {
      // Deleting one by one stops at the first refusal. Its kind is the one the batch must report
      // too.
      for (const std::string& name : names) DeleteMapEntry(alone, name);
    } catch (const Error& failure) {
      aloneKind = failure.Kind();
    }
    EXPECT_EQ(aloneKind, kind);
    MapList maps = ListOf(lines);
    try {
      DeleteMapEntries(maps, names);
      ADD_FAILURE() << "the delete was made";
    } catch (const Error& failure) {
      EXPECT_EQ(failure.Kind(), kind);
    }
    // Although A comes before the refused name, the batch must leave A's lines as well as all
    // others untouched.
    EXPECT_EQ(LinesOf(maps), lines);
  }
}
