#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "document/maplist.h"
#include "support/filebytes.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace std::string_literals;
using rostrel::Error;
using rostrel::MapList;
using rostrel::test::LinesOf;
using rostrel::test::ListOf;
using Lines = std::vector<std::string>;

struct SplitCase {
  std::string name;
  std::string bytes;
  Lines lines;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class LineBreaks : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineBreaks, SplitAsTheGameWritesThem) {
  EXPECT_EQ(LinesOf(MapList::FromBytes(GetParam().bytes)), GetParam().lines);
}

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

TEST_P(ShortLines, LoadWithExactlyTheirLines) {
  const std::size_t length = GetParam();
  const std::pair<const char*, std::string> kBreaks[] = {
      {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
  for (const auto& [name, lineBreak] : kBreaks) {
    if (lineBreak.size() > length) continue;
    SCOPED_TRACE(name);
    Lines lines;
    std::string bytes;
    while (bytes.size() < 8 * 1024) {
      lines.push_back(std::string(length - lineBreak.size(), char('a' + lines.size() % 26)));
      bytes += lines.back() + lineBreak;
    }
    const MapList list = MapList::FromBytes(bytes);
    EXPECT_EQ(list.Count(), lines.size());
    // Reading lines the list does not hold would run past its text.
    if (list.Count() == lines.size()) {
      EXPECT_EQ(LinesOf(list), lines);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Load, ShortLines, ::testing::Values(1, 2, 4, 8, 16));

struct UnchangedSaveCase {
  std::string name;
  std::string bytes;
  std::string saved;
  friend void PrintTo(const UnchangedSaveCase& c, std::ostream* os) { *os << c.name; }
};

class UnchangedSave : public ::testing::TestWithParam<UnchangedSaveCase> {};

// A block left as loaded is written as it stands only when every line of it ends in CR LF.
TEST_P(UnchangedSave, WritesCrLfAfterEveryLine) {
  EXPECT_EQ(MapList::FromBytes(GetParam().bytes).ToBytes(), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    MapListSave, UnchangedSave,
    ::testing::Values(UnchangedSaveCase{"LoneCrInside", "a\r\nb\rc\r\n", "a\r\nb\r\nc\r\n"},
                      UnchangedSaveCase{"LoneLfInside", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
                      UnchangedSaveCase{"NoFinalBreak", "a\r\nb\r\nc", "a\r\nb\r\nc\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(MapListSave, EveryLineEndsInCrLfTheLastOneToo) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("lf.xml");
  rostrel::test::WriteBytes(path, "<a>\n  <b/>\n</a>");
  MapList::Load(path).Save(path);
  EXPECT_EQ(rostrel::test::ReadBytes(path), "<a>\r\n  <b/>\r\n</a>\r\n");
}

TEST(MapListSave, UnchangedFileChangesOnlyItsLineBreaks) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("data/tweak/scripts.xml");
  const std::string original = rostrel::test::ReadBytes(path);
  std::string mixed = original;
  // Give the copy every kind of line break; saving must bring back the CR LF original.
  for (std::size_t at = 0, n = 0; (at = mixed.find("\r\n", at)) != std::string::npos; ++n) {
    if (n % 3 == 1) mixed.replace(at, 2, "\n");
    if (n % 3 == 2) mixed.replace(at, 2, "\r");
    at += 1;
  }
  ASSERT_NE(mixed, original);
  rostrel::test::WriteBytes(path, mixed);
  MapList::Load(path).Save(path);
  EXPECT_EQ(rostrel::test::ReadBytes(path), original);
}

// A file of several blocks: edited blocks and blocks written as loaded must go out in order.
TEST(MapListSave, EditedAndUnchangedBlocksKeepTheirOrder) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("big.xml");
  Lines lines;
  for (std::size_t i = 0; lines.size() * 40 < 4 * MapList::kBlockBytes; ++i)
    lines.push_back("  <Line n='" + std::to_string(i) + "'>" + std::string(20, 'x') + "</Line>");
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  rostrel::test::WriteBytes(path, bytes);
  MapList list = MapList::Load(path);
  // One change in the first block and one in the third; the others stay as loaded.
  list.Insert(1, {"<Inserted/>"});
  lines.insert(lines.begin() + 1, "<Inserted/>");
  const std::size_t third = lines.size() * 5 / 8;
  list.Erase(third, 1);
  lines.erase(lines.begin() + std::ptrdiff_t(third));
  list.Save(path);
  EXPECT_EQ(LinesOf(MapList::Load(path)), lines);
}

TEST(MapListSave, FailureLeavesDocumentReadyToSaveAgain) {
  rostrel::test::SampleInstall install;
  MapList list = ListOf({"<x>", "</x>"});
  const QString missingFolder = install.Path("no/such/folder/scripts.xml");
  try {
    list.Save(missingFolder);
    FAIL() << "saving into a missing folder succeeded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("scripts.xml"), std::string::npos) << e.what();
  }
  EXPECT_EQ(LinesOf(list), (Lines{"<x>", "</x>"}));
  const QString good = install.Path("again.xml");
  list.Save(good);
  EXPECT_EQ(rostrel::test::ReadBytes(good), "<x>\r\n</x>\r\n");
}

TEST(MapListLoad, MissingOrUnreadableFileNamesThePath) {
  rostrel::test::SampleInstall install;
  for (const QString& path : {install.Path("absent.xml"), install.Path("data/tweak")}) {
    try {
      MapList::Load(path);
      FAIL() << "loading " << path.toStdString() << " succeeded";
    } catch (const Error& e) {
      EXPECT_NE(e.Message().indexOf(QFileInfo(path).fileName()), -1) << e.what();
    }
  }
}

TEST(MapListLoad, FileLargerThanAnyMapListIsRefusedWithItsSize) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("huge.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(qint64(MapList::kMaxFileBytes) + 1));  // sparse: costs no disk
  file.close();
  try {
    MapList::Load(path);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("1073741825 bytes"), std::string::npos) << e.what();
  }
}

TEST(MapListLoad, FailedAllocationIsReportedAsNotEnoughMemory) {
  try {
    rostrel::WithMemoryFor(QStringLiteral("to load the map list file x"),
                           []() -> int { throw std::bad_alloc(); });
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "There is not enough memory to load the map list file x");
  }
}

TEST(MapListLoad, LineOfSeveralMegabytesStaysWhole) {
  const std::string longLine(5 << 20, 'x');
  const MapList list = MapList::FromBytes("<a>\r\n" + longLine + "\r\n</a>");
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Line(1), longLine);
  EXPECT_EQ(list.Line(2), "</a>");
}

TEST(MapListLoad, BinaryJunkLoadsAsLinesWithoutBreaksAndScansFailCleanly) {
  std::mt19937 random(7);
  std::string junk(1 << 16, '\0');
  for (char& c : junk) c = char(1 + random() % 255);  // no NUL, so every byte is kept
  const MapList list = MapList::FromBytes(junk);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Line(i).find_first_of("\r\n"), std::string_view::npos);
    kept += list.Line(i).size();
  }
  EXPECT_EQ(kept, std::size_t(std::count_if(junk.begin(), junk.end(),
                                            [](char c) { return c != '\r' && c != '\n'; })));
  EXPECT_THROW(list.FindMarkedLine("<XDataBank id='id-0'>", 0), Error);
}

#ifndef _WIN32  // a named pipe
// A file whose size is not known ahead (a pipe), handed over in pieces, one of which ends
// between the CR and the LF of a pair: the blocks are cut as the pieces come and move with the
// buffer as it grows, and the list is the one the whole text makes.
TEST(MapListLoad, TextReadInPiecesAsItComesIsTheWholeText) {
  QTemporaryDir folder;
  const QString pipe = folder.filePath("scripts.xml");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  std::string text;
  for (int i = 0; text.size() < 3 * MapList::kBlockBytes; ++i)
    text += "      <ContainerResources href='Map" + std::to_string(i) + "'/>" +
            (i % 7 == 0    ? "\n"
             : i % 11 == 0 ? "\r"
                           : "\r\n");
  const std::size_t cut = text.find("\r\n", MapList::kBlockBytes - 10) + 1;
  std::thread writer([&] {
    QFile file(pipe);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    file.write(text.data(), qint64(cut));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    file.write(text.data() + cut, qint64(text.size() - cut));
  });
  const MapList loaded = MapList::Load(pipe);
  writer.join();
  const MapList whole = MapList::FromBytes(text);
  EXPECT_EQ(loaded.LoadedText(), text);
  EXPECT_EQ(LinesOf(loaded), LinesOf(whole));
  EXPECT_EQ(loaded.ToBytes(), whole.ToBytes());
  EXPECT_EQ(loaded.FindEntryLine("<ContainerResources", "Map2000"),
            whole.FindEntryLine("<ContainerResources", "Map2000"));
}
#endif

TEST(MapListEdit, InsertAndEraseBlocks) {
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

TEST(MapListEdit, InsertedLinesSurviveMovingTheDocument) {
  MapList list = ListOf({"a"});
  list.Insert(1, {"short", std::string(100, 'y')});
  MapList moved = std::move(list);
  EXPECT_EQ(LinesOf(moved), (Lines{"a", "short", std::string(100, 'y')}));
}

TEST(Scans, FindMarkedLineAtTheEdgesOfTheDocument) {
  const MapList list = ListOf({"<XDataBank id='id-0'>", "  <x/>", "</XDataBank>"});
  EXPECT_EQ(list.FindMarkedLine("<XDataBank", 0), 0u);
  EXPECT_EQ(list.FindMarkedLine("</XDataBank>", 1), 2u);
  EXPECT_EQ(list.FindMarkedLine("</XDataBank>", 2), 2u);
  EXPECT_THROW(list.FindMarkedLine("</XDataBank>", 3), Error);
  EXPECT_THROW(list.FindMarkedLine("<XDataBank", 1), Error);
}

TEST(Scans, FailedScanNamesMarkerAndMapAndChangesNothing) {
  const MapList list = ListOf({"<a href='One'/>"});
  try {
    list.FindEntryLine("<ContainerResources", "Two");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("<ContainerResources"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Two"), std::string::npos);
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

constexpr const char* kHeader = "<XContainerResourceDetails";
constexpr const char* kReference = "<ContainerResources";
constexpr const char* kRecord = "<WXFE_LevelDetails";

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

TEST(Extractors, QuotedValueAndElementText) {
  EXPECT_EQ(rostrel::QuotedValue("      <ContainerResources href='MyOwnMap'/>"), "MyOwnMap");
  EXPECT_EQ(rostrel::QuotedValue("<a href='only one"), "");
  EXPECT_EQ(rostrel::QuotedValue("<a type='x' href='y'/>"), "x");
  EXPECT_EQ(rostrel::QuotedValue("<a href=''/>"), "");
  EXPECT_EQ(rostrel::QuotedValue("<?xml version=\"1.0\"?>"), "1.0");
  EXPECT_EQ(rostrel::QuotedValue("<a b=\"it's\" c='d'/>"), "it's");
  EXPECT_EQ(rostrel::ElementText("      <Lock>0</Lock>"), "0");
  EXPECT_EQ(rostrel::ElementText("      <Objectives></Objectives>"), "");
  EXPECT_EQ(rostrel::ElementText("      <Lock>0"), "");
  EXPECT_EQ(rostrel::ElementText("no markup"), "");
  EXPECT_EQ(rostrel::ElementText("<Name>a &lt; b</Name>"), "a &lt; b");
}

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

// A file that holds commented-out entries, split into blocks of every size so that comments
// open and close across blocks.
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
  for (std::size_t blockBytes : {1u, 5u, 40u, 64u * 1024u}) {
    const MapList list = MapList::FromBytes(text, blockBytes);
    EXPECT_EQ(list.FindEntryLine("<XContainerResourceDetails", "A"), 3u) << blockBytes;
    EXPECT_EQ(list.FindMarkedLine("<XContainerResourceDetails", 4), 6u) << blockBytes;
    EXPECT_THROW(list.FindMarkedLine("-->", 0), Error) << "a comment's markers are no text";
    EXPECT_TRUE(list.InCommentAt(4)) << blockBytes;
    EXPECT_FALSE(list.InCommentAt(6)) << blockBytes;
    EXPECT_EQ(list.LiveLine(3), "<XContainerResourceDetails id='A'>") << blockBytes;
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
