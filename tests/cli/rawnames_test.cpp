// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>
#include <string>
#include <vector>

#include <QStringDecoder>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "document/entries/maprecord.h"

namespace rostrel::cli::test {
namespace {

// Two names one byte apart: the Latin-1 é (0xE9), which is no UTF-8, and the replacement
// character U+FFFD that a decoder of text puts in its place.
const QByteArray kRawName = "Caf\xE9 Chaos";
const QByteArray kReplacedName = "Caf\xEF\xBF\xBD Chaos";

std::string Bytes(const QByteArray& bytes) {
  return bytes.toStdString();
}

bool IsUtf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringConverter::Utf8);
  (void)utf8.decode(bytes);
  return !utf8.hasError();
}

// The map with the replacement character is added first, with a Lock of its own; then the
// sample's Café Chaos gets its Latin-1 name.
class CliRawNames : public SampleInstallTest {
 protected:
  void SetUp() override {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the system passes arguments as text, which holds no raw byte";
#endif
    const ProgramRun add = Cli({"add", "GAME", QString::fromUtf8(kReplacedName), "Lock=7"});
    ASSERT_EQ(add.status, 0) << add.err.toStdString();
    ReplaceInMapList("Caf\xC3\xA9 Chaos", kRawName);
  }

  MapRecord RecordOf(const QByteArray& name) const {
    const auto document = Reopen();
    EXPECT_TRUE(document);
    return document ? document->ReadRecord(Bytes(name)) : MapRecord{};
  }
};

struct GivenName {
  const char* label;
  QByteArray argument;  // the MAP argument's bytes
};

std::ostream& operator<<(std::ostream& stream, const GivenName& given) {
  return stream << given.label;
}

class CliRawNameGiven : public CliRawNames, public ::testing::WithParamInterface<GivenName> {};

// Each command finds the map of those bytes and leaves the other as it was.
TEST_P(CliRawNameGiven, ShowSetAndDeleteActOnThatMapOnly) {
  const MapRecord replaced = RecordOf(kReplacedName);
  ASSERT_EQ(replaced[Field::Lock], "7");

  const ProgramRun show = CliWithBytes({"show", "GAME", GetParam().argument});
  ASSERT_EQ(show.status, 0) << show.err.toStdString();
  EXPECT_TRUE(show.out.contains("\nFrontend_Briefing=FETXT.Cafe.Brief\n"))
      << show.out.toStdString();
  EXPECT_TRUE(show.out.contains("\nLock=0\n")) << show.out.toStdString();

  const ProgramRun set = CliWithBytes({"set", "GAME", GetParam().argument, "Level_Number=77"});
  ASSERT_EQ(set.status, 0) << set.err.toStdString();
  EXPECT_EQ(RecordOf(kRawName)[Field::Number], "77");
  EXPECT_EQ(RecordOf(kReplacedName), replaced);

  const ProgramRun erase = CliWithBytes({"delete", "GAME", GetParam().argument});
  ASSERT_EQ(erase.status, 0) << erase.err.toStdString();
  const auto document = Reopen();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->MapNames(),
            (std::vector<std::string>{"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tin",
                                      Bytes(kReplacedName)}));
  EXPECT_EQ(document->ReadRecord(Bytes(kReplacedName)), replaced);
}

INSTANTIATE_TEST_SUITE_P(Names, CliRawNameGiven,
                         ::testing::Values(GivenName{"AsTheByte", kRawName},
                                           GivenName{"AsItsEscape", "Caf\\yE9 Chaos"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Every line list prints is text a terminal shows and a shell passes back, and finds its map:
// each line given to set marks the map it finds, and every map is marked by its own line.
TEST_F(CliRawNames, EachListedLineGivenBackFindsItsMap) {
  const ProgramRun list = Cli({"list", "GAME"});
  ASSERT_EQ(list.status, 0) << list.err.toStdString();
  EXPECT_TRUE(IsUtf8(list.out)) << list.out.toStdString();
  EXPECT_TRUE(list.out.contains("\nCaf\\yE9 Chaos\n")) << list.out.toStdString();
  const QList<QByteArray> lines = list.out.chopped(1).split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray number = "Level_Number=" + QByteArray::number(100 + i);
    const ProgramRun set = CliWithBytes({"set", "GAME", lines[i], number});
    EXPECT_EQ(set.status, 0) << lines[i].toStdString() << ": " << set.err.toStdString();
  }
  const auto document = Reopen();
  ASSERT_TRUE(document);
  const std::vector<std::string> names = document->MapNames();
  ASSERT_EQ(names.size(), std::size_t(lines.size()));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(document->ReadRecord(names[i])[Field::Number], std::to_string(100 + i)) << names[i];
}

struct ListedName {
  const char* label;
  const char* inFile;  // Wild Tin's name as the map list holds it
  const char* listed;  // the line list prints for it
};

std::ostream& operator<<(std::ostream& stream, const ListedName& name) {
  return stream << name.label;
}

// Only a byte that no valid UTF-8 character holds is escaped; every character stays as it is.
const ListedName kListedNames[] = {
    {"LoneContinuationByte", "Wild\x80Tin", "Wild\\y80Tin"},
    {"CutShortCharacter", "Wild\xE2\x82Tin", "Wild\\yE2\\y82Tin"},
    {"CutShortAtTheEnd", "Wild Tin\xF0\x9F\x98", "Wild Tin\\yF0\\y9F\\y98"},
    {"OverlongSlash", "Wild\xC0\xAFTin", "Wild\\yC0\\yAFTin"},
    {"OverlongThreeBytes", "Wild\xE0\x80\xAFTin", "Wild\\yE0\\y80\\yAFTin"},
    {"EncodedSurrogate", "Wild\xED\xA0\x80Tin", "Wild\\yED\\yA0\\y80Tin"},
    {"PastTheLastCode", "Wild\xF4\x90\x80\x80Tin", "Wild\\yF4\\y90\\y80\\y80Tin"},
    {"ByteNoCharacterStarts", "Wild\xF8Tin", "Wild\\yF8Tin"},
    {"LatinByteBeforeUtf8", "Wild\xE9\xC3\xA9Tin", "Wild\\yE9\xC3\xA9Tin"},
    {"LastCode", "Wild\xF4\x8F\xBF\xBFTin", "Wild\xF4\x8F\xBF\xBFTin"},
    {"FourByteCharacter", "Wild\xF0\x9F\x98\x80Tin", "Wild\xF0\x9F\x98\x80Tin"},
    {"LastBeforeSurrogates", "Wild\xED\x9F\xBFTin", "Wild\xED\x9F\xBFTin"},
};

class CliListedName : public SampleInstallTest, public ::testing::WithParamInterface<ListedName> {};

TEST_P(CliListedName, IsPrintedValidAndFindsItsMap) {
  ReplaceInMapList("Wild Tin", GetParam().inFile);
  const ProgramRun list = Cli({"list", "GAME"});
  ASSERT_EQ(list.status, 0) << list.err.toStdString();
  EXPECT_TRUE(IsUtf8(list.out)) << list.out.toStdString();
  const QByteArray line = GetParam().listed;
  ASSERT_TRUE(list.out.contains("\n" + line + "\n")) << list.out.toStdString();
  const ProgramRun show = CliWithBytes({"show", "GAME", line});
  EXPECT_EQ(show.status, 0) << show.err.toStdString();
  EXPECT_TRUE(show.out.contains("\nLock=FE.Lock.Tin\n")) << show.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, CliListedName, ::testing::ValuesIn(kListedNames),
                         [](const auto& info) { return std::string(info.param.label); });

using CliRawBytes = SampleInstallTest;

// A decoder would turn the byte into the replacement character and find the other map.
TEST_F(CliRawBytes, ANameNotInTheFileIsRefusedThoughItsDecodingIsListed) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "the system passes arguments as text, which holds no raw byte";
#endif
  ASSERT_EQ(Cli({"add", "GAME", QString::fromUtf8(kReplacedName)}).status, 0);
  const QByteArray before = MapListBytes();
  for (const char* command : {"show", "delete"}) {
    const ProgramRun run = CliWithBytes({command, "GAME", kRawName});
    EXPECT_EQ(run.status, 1) << command << ": " << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("No map named \"Caf\\yE9 Chaos\" is listed"))
        << run.err.toStdString();
  }
  EXPECT_EQ(CliWithBytes({"set", "GAME", kRawName, "Lock=1"}).status, 1);
  EXPECT_EQ(MapListBytes(), before);
}

// A value is text as the editor shows it, but a new value keeps the bytes given: set stores a
// byte that is no UTF-8 as it is, and show prints the value as the editor shows it.
TEST_F(CliRawBytes, AFieldValueGivenWithAByteThatIsNoUtf8KeepsIt) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "the system passes arguments as text, which holds no raw byte";
#endif
  for (const QByteArray value : {"Caf\xE9", "Caf\\yE9"}) {
    ASSERT_EQ(CliWithBytes({"set", "GAME", "Tin", "Frontend_Name=Tin"}).status, 0);
    const ProgramRun set = CliWithBytes({"set", "GAME", "Tin", "Frontend_Name=" + value});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_TRUE(MapListBytes().contains("<Frontend_Name>Caf\xE9</Frontend_Name>"))
        << value.toStdString();
    const ProgramRun show = Cli({"show", "GAME", "Tin"});
    EXPECT_TRUE(show.out.startsWith("Frontend_Name=Caf\xC3\xA9\n")) << show.out.toStdString();
  }
}

}  // namespace
}  // namespace rostrel::cli::test
