// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "document/maplist.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace std::string_literals;
using rostrel::Error;
using rostrel::MapList;
using rostrel::test::LinesOf;
using rostrel::test::ListOf;
using Lines = std::vector<std::string>;

// One loading case: the name gtest prints for it through PrintTo, the raw file bytes, and the
// lines the list should hold once those bytes are loaded.
struct SplitCase {
  std::string name;
  std::string bytes;
  Lines lines;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class LineBreaks : public ::testing::TestWithParam<SplitCase> {};

// Each case loads its bytes with FromBytes and compares every line. For example "a\n\rb" gives
// "a", "", "b": the LF ends "a", the CR after it ends an empty line of its own, and "b" runs to
// the end without a break.
TEST_P(LineBreaks, SplitAsTheGameWritesThem) {
  EXPECT_EQ(LinesOf(MapList::FromBytes(GetParam().bytes)), GetParam().lines);
}

// CR LF is one break but LF CR is two, and a final break adds no empty line ("a\r" is one line)
// while a lone break is one empty line. The s suffix keeps each NUL inside the std::string instead
// of ending the literal there, so "a\r\0\nb" loads as "a", a line holding only the NUL, and "b".
INSTANTIATE_TEST_SUITE_P(
    Load, LineBreaks,
    ::testing::Values(
        SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, SplitCase{"LfOnly", "a\nb", {"a", "b"}},
        SplitCase{"CrOnly", "a\rb\r", {"a", "b"}},
        SplitCase{"LfCrMakesTwoBreaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"AllKindsInOneFile", "a\rb\nc\r\nd\n\re\r\n", {"a", "b", "c", "d", "", "e"}},
        SplitCase{"EmptyLinesKept", "a\r\n\r\n\nb", {"a", "", "", "b"}},
        SplitCase{"EmptyFile", "", {}}, SplitCase{"OnlyABreak", "\n", {""}},
        SplitCase{"CrAtVeryEnd", "a\r", {"a"}},
        SplitCase{"NulIsAnOrdinaryByte", "a\nb\0c\nd"s, {"a", "b\0c"s, "d"}},
        SplitCase{"NulFirst", "\0a\nb"s, {"\0a"s, "b"}},
        SplitCase{"NulAfterCr", "a\r\0\nb"s, {"a", "\0"s, "b"}}),
    [](const auto& info) { return info.param.name; });

// Lines all of one length (1 to 16 bytes, break included) for 8 KiB: the break counter keeps a
// byte-wide count for each position of its groups, and lines this short put a break at the
// same positions of every group, so a round of too many groups would wrap those counts.
class ShortLines : public ::testing::TestWithParam<std::size_t> {};

// For each break kind, the test builds lines of exactly the given length, break included, until
// the text reaches 8 KiB, and then loads that text in one go.
TEST_P(ShortLines, LoadWithExactlyTheirLines) {
  const std::size_t length = GetParam();
  const std::pair<const char*, std::string> kBreaks[] = {
      {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
  for (const auto& [name, lineBreak] : kBreaks) {
    // A break longer than the line cannot fit, so length 1 runs only LF and CR. With those, every
    // line is empty and the text is 8192 breaks.
    if (lineBreak.size() > length) continue;
    SCOPED_TRACE(name);
    Lines lines;
    std::string bytes;
    while (bytes.size() < 8 * 1024) {
      // The letter cycles a to z by line index, so neighbouring lines differ and a split one place
      // off shows. For length 4 with CR LF the lines are "aa", "bb" and on, and 8192 / 4 gives
      // 2048 lines.
      lines.push_back(std::string(length - lineBreak.size(), char('a' + lines.size() % 26)));
      bytes += lines.back() + lineBreak;
    }
    const MapList list = MapList::FromBytes(bytes);
    // A wrapped break count shows first as a line count that differs from the lines built.
    EXPECT_EQ(list.Count(), lines.size());
    // Reading lines the list does not hold would run past its text.
    if (list.Count() == lines.size()) {
      EXPECT_EQ(LinesOf(list), lines);
    }
  }
}

// The lengths are powers of two from 1 to 16, so each length divides the 8 KiB text exactly.
INSTANTIATE_TEST_SUITE_P(Load, ShortLines, ::testing::Values(1, 2, 4, 8, 16));

// One save case: the bytes loaded and the bytes ToBytes must give with no edit in between.
struct UnchangedSaveCase {
  std::string name;
  std::string bytes;
  std::string saved;
  friend void PrintTo(const UnchangedSaveCase& c, std::ostream* os) { *os << c.name; }
};

class UnchangedSave : public ::testing::TestWithParam<UnchangedSaveCase> {};

// A chunk left as loaded is written as it stands only when every line of it ends in CR LF.
TEST_P(UnchangedSave, WritesCrLfAfterEveryLine) {
  // A lone CR or LF inside the text, or a missing final break, makes the saved bytes differ from
  // the loaded ones. For example "a\r\nb\rc\r\n" saves as "a\r\nb\r\nc\r\n".
  EXPECT_EQ(MapList::FromBytes(GetParam().bytes).ToBytes(), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    MapListSave, UnchangedSave,
    ::testing::Values(UnchangedSaveCase{"LoneCrInside", "a\r\nb\rc\r\n", "a\r\nb\r\nc\r\n"},
                      UnchangedSaveCase{"LoneLfInside", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
                      UnchangedSaveCase{"NoFinalBreak", "a\r\nb\r\nc", "a\r\nb\r\nc\r\n"}),
    [](const auto& info) { return info.param.name; });

// Insert puts its lines before the given index, so 0 prepends and Count() appends. From {a, d},
// the inserts give start, a, b, c, d, e. Erase(2, 3) then removes indexes 2 to 4 (b, c, d), and
// the saved text ends every line in CR LF, the last one too.
TEST(MapListEdit, InsertAndEraseAcrossChunks) {
  MapList list = ListOf({"a", "d"});
  list.Insert(1, {"b", "c"});
  list.Insert(list.Count(), {"e"});
  list.Insert(0, {"start"});
  EXPECT_EQ(LinesOf(list), (Lines{"start", "a", "b", "c", "d", "e"}));
  list.Erase(2, 3);
  EXPECT_EQ(LinesOf(list), (Lines{"start", "a", "e"}));
  EXPECT_EQ(list.ToBytes(), "start\r\na\r\ne\r\n");
}

TEST(MapListEdit, EraseFromPastTheEndIsRefused) {
  MapList list = ListOf({"a", "b"});
  EXPECT_THROW(list.Erase(1, 2), Error);
  EXPECT_THROW(list.Erase(3, 0), Error);
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b"}));
}

// A named set of LineEdits, each taking count lines from first and putting lines in their place.
// The cases list them by first and without overlap.
struct ReplaceCase {
  const char* name;
  std::vector<rostrel::LineEdit> edits;
};

class ReplaceInOnePass : public ::testing::TestWithParam<ReplaceCase> {};

// Edits made in one pass give the lines and the text states of the same edits made one by one
// from the last to the first, in chunks small enough that the edits fall in different ones;
// the changes it logs take it back and make it again.
TEST_P(ReplaceInOnePass, IsTheEditsMadeOneByOne) {
  Lines lines;
  for (int i = 0; i < 40; ++i) lines.push_back("<line" + std::to_string(i) + "/>");
  lines[30] = "<!-- a comment";
  lines[32] = "-->";
  const std::string before = ListOf(lines).ToBytes();
  for (const std::size_t chunkBytes : {std::size_t(16), std::size_t(64), MapList::kChunkBytes}) {
    SCOPED_TRACE(chunkBytes);
    MapList oneByOne = MapList::FromBytes(before, chunkBytes);
    // Applying the edits from the last to the first keeps each edit's first index valid, because
    // an edit changes no line before it. In Removals, erasing 39 and then 20 to 34 leaves the
    // indexes 10 and 2 where they were.
    for (auto edit = GetParam().edits.rbegin(); edit != GetParam().edits.rend(); ++edit) {
      oneByOne.Erase(edit->first, edit->count);
      oneByOne.Insert(edit->first, edit->lines);
    }
    MapList atOnce = MapList::FromBytes(before, chunkBytes);
    // The log starts just before Replace, so TakeChangeLog returns only the changes Replace made,
    // and RevertAll and ReapplyAll below work on exactly those.
    atOnce.StartChangeLog();
    atOnce.Replace(GetParam().edits);
    const std::vector<rostrel::LineChange> changes = atOnce.TakeChangeLog();
    const std::string after = oneByOne.ToBytes();
    EXPECT_EQ(atOnce.ToBytes(), after);
    // A list freshly loaded from the same bytes at the same chunk size gives the states a load
    // computes. Each line's LiveLine must match it, so any comment state carried wrongly through
    // an edit shows.
    const auto expectStatesOf = [&](const MapList& list, const std::string& bytes) {
      const MapList fresh = MapList::FromBytes(bytes, chunkBytes);
      for (std::size_t i = 0; i < fresh.Count(); ++i)
        EXPECT_EQ(list.LiveLine(i), fresh.LiveLine(i)) << "line " << i;
    };
    expectStatesOf(atOnce, after);
    // Reverting must restore both the bytes and the line states of the text before the edits, and
    // reapplying must return to the edited ones.
    atOnce.RevertAll(changes);
    EXPECT_EQ(atOnce.ToBytes(), before);
    expectStatesOf(atOnce, before);
    atOnce.ReapplyAll(changes);
    EXPECT_EQ(atOnce.ToBytes(), after);
    expectStatesOf(atOnce, after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    MapListEdit, ReplaceInOnePass,
    ::testing::Values(ReplaceCase{"Removals", {{2, 3, {}}, {10, 1, {}}, {20, 15, {}}, {39, 1, {}}}},
                      ReplaceCase{"ReplacementsAndInsertions",
                                  {{0, 0, {"<first/>"}},
                                   {5, 2, {"<five/>"}},
                                   {7, 0, {"<x/>", "<y/>"}},
                                   {40, 0, {"<end/>"}}}},
                      // A comment opened early runs on over the later edits' lines; the one closed
                      // late ends where it did.
                      ReplaceCase{"EarlyCommentOpened",
                                  {{1, 1, {"<!--"}}, {12, 1, {"-->"}}, {25, 2, {"<!-- <open/>"}}}},
                      ReplaceCase{"CommentClosedOnlyByALaterEdit",
                                  {{3, 1, {"<ok/>"}}, {31, 2, {"<gone/>"}}}},
                      ReplaceCase{"EverythingReplaced", {{0, 40, {"<only/>"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapListEdit, ReplaceRefusesEditsOutOfOrderOrRange) {
  MapList list = ListOf({"a", "b", "c"});
  EXPECT_THROW(list.Replace({{1, 1, {}}, {0, 1, {}}}), Error);
  EXPECT_THROW(list.Replace({{0, 2, {}}, {1, 1, {}}}), Error);
  EXPECT_THROW(list.Replace({{2, 2, {}}}), Error);
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "c"}));
}

// Both a short inserted line and a 100-byte one must still read back from the list the move built.
TEST(MapListEdit, InsertedLinesSurviveMovingTheDocument) {
  MapList list = ListOf({"a"});
  list.Insert(1, {"short", std::string(100, 'y')});
  MapList moved = std::move(list);
  EXPECT_EQ(LinesOf(moved), (Lines{"a", "short", std::string(100, 'y')}));
}

// FindMarkedLine looks from the given index on for a line holding the marker. It finds the marker
// on the given line itself (2 from 2), throws when the start equals the line count (3), and throws
// when the marker stands only before the start.
TEST(Scans, FindMarkedLineAtTheEdgesOfTheDocument) {
  const MapList list = ListOf({"<XDataBank id='id-0'>", "  <x/>", "</XDataBank>"});
  EXPECT_EQ(list.FindMarkedLine("<XDataBank", 0), 0u);
  EXPECT_EQ(list.FindMarkedLine("</XDataBank>", 1), 2u);
  EXPECT_EQ(list.FindMarkedLine("</XDataBank>", 2), 2u);
  EXPECT_THROW(list.FindMarkedLine("</XDataBank>", 3), Error);
  EXPECT_THROW(list.FindMarkedLine("<XDataBank", 1), Error);
}

// The failure's text must name both the marker searched for and the map asked for, so a user can
// tell which entry is missing.
TEST(Scans, FailedScanNamesMarkerAndMapAndChangesNothing) {
  const MapList list = ListOf({"<a href='One'/>"});
  try {
    list.FindEntryLine("<ContainerResources", "Two");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(FailureText(e).indexOf("<ContainerResources"), -1);
    EXPECT_NE(FailureText(e).indexOf("Two"), -1);
  }
  EXPECT_EQ(LinesOf(list), (Lines{"<a href='One'/>"}));
}

TEST(Scans, FindEntryLineTakesTheExactNameNotAnotherMapEndingInIt) {
  const MapList list = ListOf(
      {"<XContainerResourceDetails id='MyOwnMap'>", "<XContainerResourceDetails id='OwnMap'>"});
  EXPECT_EQ(list.FindEntryLine("<XContainerResourceDetails", "OwnMap"), 1u);
  EXPECT_EQ(list.FindEntryLine("<XContainerResourceDetails", "MyOwnMap"), 0u);
  EXPECT_THROW(list.FindEntryLine("<XContainerResourceDetails", "Details"), Error);
}

// One match case: the line, the marker it must carry, the name asked for, and whether
// LineMatchesName must accept it.
struct MatchCase {
  std::string line;
  std::string marker;
  std::string name;
  bool matches;
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.line << " / " << c.name; }
};

class NameMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(NameMatching, OnlyTheNamingValueMatchesWhole) {
  EXPECT_EQ(rostrel::LineMatchesName(GetParam().line, GetParam().marker, GetParam().name),
            GetParam().matches)
      << GetParam().line << " / " << GetParam().name;
}

// The three markers the cases use: a container header named by id, a reference named by href, and
// a level record named by id.
constexpr const char* kHeader = "<XContainerResourceDetails";
constexpr const char* kReference = "<ContainerResources";
constexpr const char* kRecord = "<WXFE_LevelDetails";

// Names match only whole and case-sensitively, and an empty name never matches, not even id=''. A
// line whose own marker differs fails even with the right name. A value broken by stray quotes or
// an unclosed one names nothing.
INSTANTIATE_TEST_SUITE_P(
    Scans, NameMatching,
    ::testing::Values(
        MatchCase{"    <XContainerResourceDetails id='MyOwnMap'>", kHeader, "MyOwnMap", true},
        MatchCase{"    <XContainerResourceDetails id='MyOwnMap'>", kHeader, "MyOwn", false},
        MatchCase{"    <XContainerResourceDetails id='MyOwnMap'>", kHeader, "OwnMap", false},
        MatchCase{"    <XContainerResourceDetails id='MyOwnMap'>", kHeader, "myownmap", false},
        MatchCase{"    <XContainerResourceDetails id='MyOwnMap'>", kHeader, "Details", false},
        MatchCase{"      <ContainerResources href='MyOwnMap'/>", kReference, "Resources", false},
        MatchCase{"    <XContainerResourceDetails id='MyOwnMap'>", kHeader, "", false},
        MatchCase{"    <XContainerResourceDetails id=''>", kHeader, "", false},
        MatchCase{"      <ContainerResources href='MyOwnMap'/>", kHeader, "MyOwnMap", false},
        // A reference names its map by href, a header its block by id: other values are not
        // names.
        MatchCase{"      <ContainerResources type='map' href='Wild Tin'/>", kReference, "Wild Tin",
                  true},
        MatchCase{"      <ContainerResources type='map' href='Wild Tin'/>", kReference, "map",
                  false},
        MatchCase{"      <ContainerResources type='map' href='Wild Tin'/>", kReference, "Tin",
                  false},
        MatchCase{"      <ContainerResources xhref='a' href='b'/>", kReference, "b", true},
        MatchCase{"      <ContainerResources xhref='a' href='b'/>", kReference, "a", false},
        MatchCase{"    <WXFE_LevelDetails version='2' id='WildTin.Level'>", kRecord,
                  "WildTin.Level", true},
        MatchCase{"    <WXFE_LevelDetails version='2' id='WildTin.Level'>", kRecord, "2", false},
        MatchCase{"    <WXFE_LevelDetails name='Chute-0' id='Big Chute-0'>", kRecord, "Chute-0",
                  false},
        // Double quotes, as a generic XML tool writes them; a value runs to its own kind.
        MatchCase{"      <ContainerResources href=\"Tin\"/>", kReference, "Tin", true},
        MatchCase{"    <XContainerResourceDetails id = \"Ann's\">", kHeader, "Ann's", true},
        MatchCase{"    <XContainerResourceDetails note='say \"hi\"' id='A'>", kHeader, "A", true},
        // Without the naming attribute the first quoted value names the line.
        MatchCase{"      <ContainerResources 'Odd'/>", kReference, "Odd", true},
        MatchCase{"    <X id='a'b'c'>", "<X", "b", false},
        MatchCase{"    <X id='unclosed>", "<X", "unclosed>", false}));

// QuotedValue returns the first quoted value of any attribute, in either quote kind, running to
// the same kind of quote, so "it's" survives inside double quotes. An unclosed quote gives an
// empty value.
TEST(Extractors, QuotedValue) {
  EXPECT_EQ(rostrel::QuotedValue("      <ContainerResources href='MyOwnMap'/>"), "MyOwnMap");
  EXPECT_EQ(rostrel::QuotedValue("<a href='only one"), "");
  EXPECT_EQ(rostrel::QuotedValue("<a type='x' href='y'/>"), "x");
  EXPECT_EQ(rostrel::QuotedValue("<a href=''/>"), "");
  EXPECT_EQ(rostrel::QuotedValue("<?xml version=\"1.0\"?>"), "1.0");
  EXPECT_EQ(rostrel::QuotedValue("<a b=\"it's\" c='d'/>"), "it's");
}

// The href attribute is found after a space or a tab, wherever it stands, and "xhref" does not
// count as it. Without a true href, the first quoted value comes back ("no"). An unquoted or
// unclosed value gives an empty string.
TEST(Extractors, HrefValueStandsAnywhereAmongTheAttributes) {
  EXPECT_EQ(rostrel::HrefValue("<ContainerResources href='A'/>"), "A");
  EXPECT_EQ(rostrel::HrefValue("<ContainerResources type='map' href='Wild Tin'/>"), "Wild Tin");
  EXPECT_EQ(rostrel::HrefValue("<Value\thref='x-0' kind='y'/>"), "x-0");
  EXPECT_EQ(rostrel::HrefValue("<Value xhref='no' other='first'/>"), "no");
  EXPECT_EQ(rostrel::HrefValue("<ContainerResources href=bare/>"), "");
  EXPECT_EQ(rostrel::HrefValue("<Value href='unclosed/>"), "");
  EXPECT_EQ(rostrel::HrefValue("<Value xhref='a' href='b'/>"), "b");
  EXPECT_EQ(rostrel::HrefValue("<Value href=\"x-0\"/>"), "x-0");
}

// A file that holds commented-out entries, split into chunks of every size so that comments
// open and close across chunks.
const std::vector<std::string> kCommented = {
    "<!-- <XContainerResourceDetails id='A'> old copy",
    "<XContainerResourceDetails id='A'> -->",
    "<XContainerResourceDetails id='B'><!-- id='A' -->",
    "<!-- one --><XContainerResourceDetails id='A'><!-- two",
    "<XContainerResourceDetails id='A'>",
    "-->",
    "<XContainerResourceDetails id='A'>",
};

TEST(Scans, CommentedOutLinesAreNoEntries) {
  std::string text;
  for (const std::string& line : kCommented) text += line + "\n";
  for (std::size_t chunkBytes : {1u, 5u, 40u, 64u * 1024u}) {
    const MapList list = MapList::FromBytes(text, chunkBytes);
    EXPECT_EQ(list.FindEntryLine("<XContainerResourceDetails", "A"), 3u) << chunkBytes;
    EXPECT_EQ(list.FindMarkedLine("<XContainerResourceDetails", 4), 6u) << chunkBytes;
    EXPECT_THROW(list.FindMarkedLine("-->", 0), Error) << "a comment's markers are no text";
    EXPECT_EQ(list.StateAt(4), rostrel::TextState::Comment) << chunkBytes;
    EXPECT_EQ(list.StateAt(6), rostrel::TextState::Markup) << chunkBytes;
    EXPECT_EQ(list.LiveLine(3), "<XContainerResourceDetails id='A'>") << chunkBytes;
  }
}

// A CDATA section holds text, whatever it spells: no comment opens inside one and no marker
// stands there, and a comment's text holds no CDATA section.
const std::vector<std::string> kCdata = {
    "<Objectives><![CDATA[ <!-- ]]></Objectives>",
    "<XContainerResourceDetails id='A'>",
    "<Frontend_Briefing><![CDATA[one",
    "<XContainerResourceDetails id='B'> -->",
    "]]></Frontend_Briefing><XContainerResourceDetails id='C'>",
    "<!-- <![CDATA[ -->",
    "<XContainerResourceDetails id='D'>",
};

TEST(Scans, CdataSectionsAreText) {
  std::string text;
  for (const std::string& line : kCdata) text += line + "\n";
  for (std::size_t chunkBytes : {1u, 5u, 40u, 64u * 1024u}) {
    const MapList list = MapList::FromBytes(text, chunkBytes);
    EXPECT_EQ(list.FindEntryLine("<XContainerResourceDetails", "A"), 1u) << chunkBytes;
    EXPECT_THROW(list.FindEntryLine("<XContainerResourceDetails", "B"), Error) << chunkBytes;
    EXPECT_EQ(list.FindEntryLine("<XContainerResourceDetails", "C"), 4u) << chunkBytes;
    EXPECT_EQ(list.FindEntryLine("<XContainerResourceDetails", "D"), 6u) << chunkBytes;
    EXPECT_EQ(list.FindMarkedLine("<XContainerResourceDetails", 2), 4u) << chunkBytes;
    EXPECT_EQ(list.StateAt(1), rostrel::TextState::Markup) << chunkBytes;
    EXPECT_EQ(list.StateAt(3), rostrel::TextState::Cdata) << chunkBytes;
    EXPECT_EQ(list.StateAt(6), rostrel::TextState::Markup) << chunkBytes;
    // The markup keeps the line's length, so that what is found there stands at the same
    // place in the line.
    EXPECT_EQ(list.LiveLine(4).size(), list.Line(4).size()) << chunkBytes;
  }
}

// The scans' walk over loaded lines gives each line the views a look at it alone gives, from
// any line on, whatever the chunks, the breaks and the comments and CDATA sections that open
// in one chunk and close in another.
TEST(Scans, LiveLinesAreEachLineSeenAlone) {
  // The text mixes every break: CR LF, a lone CR, CR LF after each commented line, LF after each
  // CDATA line, and no break after the last line.
  std::string text = "<XDataBank>\r\n<Lock>0</Lock>\r";
  for (const std::string& line : kCommented) text += line + "\r\n";
  for (const std::string& line : kCdata) text += line + "\n";
  text += "<Lock>1</Lock>";
  for (std::size_t chunkBytes : {1u, 5u, 40u, 64u * 1024u}) {
    const MapList list = MapList::FromBytes(text, chunkBytes);
    std::vector<std::pair<std::string, std::string>> alone;
    // The expected views come from LiveText, called on one line at a time with the state and
    // storage carried from line to line, starting in markup.
    rostrel::TextState state = rostrel::TextState::Markup;
    rostrel::LiveStorage storage;
    for (std::size_t i = 0; i < list.Count(); ++i) {
      const rostrel::LiveViews views = rostrel::LiveText(list.Line(i), state, storage);
      alone.emplace_back(views.markup, views.text);
    }
    for (std::size_t first = 0; first < list.Count(); ++first) {
      std::vector<std::pair<std::string, std::string>> walked;
      // The callback returns true at every line, and the indexes must run on from first with none
      // skipped, up to the last line.
      list.VisitLiveLines(first, [&](std::size_t index, const rostrel::LiveViews& views) {
        EXPECT_EQ(index, first + walked.size());
        walked.emplace_back(views.markup, views.text);
        return true;
      });
      // A walk that starts at a later line must still know the comment or CDATA section opened
      // before it, so its views equal the tail of the line-by-line views.
      EXPECT_EQ(walked, decltype(alone)(alone.begin() + std::ptrdiff_t(first), alone.end()))
          << chunkBytes << " from " << first;
    }
  }
}

TEST(Scans, EditsCarryTheCommentStateOn) {
  MapList list = MapList::FromBytes("<x id='A'>\n<y/>\n<x id='A'>\n", 8);
  list.Insert(1, {"<!--"});
  EXPECT_THROW(list.FindMarkedLine("<x", 1), Error);
  list.Insert(3, {"-->"});
  EXPECT_EQ(list.FindMarkedLine("<x", 1), 4u);
  EXPECT_THROW(list.FindMarkedLine("<y", 0), Error);
  list.Erase(1, 1);
  EXPECT_EQ(list.FindMarkedLine("<y", 0), 1u);
  EXPECT_EQ(list.FindMarkedLine("<x", 1), 3u);
}
