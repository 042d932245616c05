// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>
#include <string>
#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "document/entries/maprecord.h"
#include "document/text/textbytes.h"

namespace rostrel::cli::test {
namespace {

using ::testing::TestWithParam;
using ::testing::ValuesIn;

// The first JSON document of the output, which must be all of it.
QJsonObject ParsedJson(const ProgramRun& run) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_TRUE(document.isObject());
  return document.object();
}

using CliOutput = SampleInstallTest;

// A value holding a line break stays on its own line, so it can never pass for another field.
TEST_F(CliOutput, ALineBreakInAValueCannotForgeALine) {
  // The argument holds a backslash followed by n, which set reads as an escape for a line feed;
  // the expected file bytes show that line feed stored as the character reference &#10;, so it
  // never breaks the element's line.
  ASSERT_EQ(Cli({"set", "GAME", "CarpetCapers", "Frontend_Briefing=x\\nLock=HACKED"}).status, 0);
  EXPECT_TRUE(MapListBytes().contains("<Frontend_Briefing>x&#10;Lock=HACKED</Frontend_Briefing>"));

  // show prints the stored line feed back as the two characters backslash and n, so the whole
  // value stays on the Frontend_Briefing line.
  const ProgramRun show = Cli({"show", "GAME", "CarpetCapers"});
  ASSERT_EQ(show.status, 0) << show.err.toStdString();
  EXPECT_TRUE(show.out.contains("\nFrontend_Briefing=x\\nLock=HACKED\n")) << show.out.toStdString();
  // CarpetCapers' Lock field is empty, so the only real Lock line shows nothing after the equals
  // sign.
  EXPECT_TRUE(show.out.contains("\nLock=\n"));
  EXPECT_FALSE(show.out.contains("\nLock=HACKED")) << show.out.toStdString();
  // show ends each field with one line break, so exactly kFieldCount breaks proves no extra line
  // was forged.
  EXPECT_EQ(show.out.count('\n'), kFieldCount);

  // In JSON the value carries the real line feed, since the JSON writer escapes it itself; if
  // parsing fails, ParsedJson returns an empty object and these lookups give empty strings.
  const QJsonObject fields =
      ParsedJson(Cli({"show", "--json", "GAME", "CarpetCapers"}))["fields"].toObject();
  EXPECT_EQ(fields["Frontend_Briefing"].toString(), QStringLiteral("x\nLock=HACKED"));
  EXPECT_EQ(fields["Lock"].toString(), QString());
}

struct EscapeCase {
  const char* label;
  const char* inFile;   // the Frontend_Briefing element's text as the file holds it
  const char* printed;  // the line show prints for it
};

std::ostream& operator<<(std::ostream& stream, const EscapeCase& escape) {
  return stream << escape.label;
}

const EscapeCase kEscapeCases[] = {
    {"LineFeedReference", "a&#10;b", "a\\nb"},
    {"CarriageReturnReference", "a&#13;b", "a\\rb"},
    {"Tab", "a\tb", "a\\tb"},
    {"Backslash", "C:\\Games\\n", "C:\\\\Games\\\\n"},
    {"Escape", "\x1B[31mred", "\\x1B[31mred"},
    {"Delete", "a\x7F", "a\\x7F"},
    {"FirstC1Control", "a\xC2\x80z", "a\\u0080z"},
    {"NextLine", "a\xC2\x85z", "a\\u0085z"},
    {"LastC1Control", "a\xC2\x9Fz", "a\\u009Fz"},
    {"NoBreakSpaceAfterTheControls", "a\xC2\xA0z", "a\xC2\xA0z"},
    {"LineSeparator", "a\xE2\x80\xA8z", "a\\u2028z"},
    {"ParagraphSeparator", "a\xE2\x80\xA9z", "a\\u2029z"},
    {"OtherTextAsItStands",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC"},
};

class CliEscapes : public SampleInstallTest, public ::testing::WithParamInterface<EscapeCase> {};

// show prints the escapes, and set given that line unchanged changes no byte of the file.
TEST_P(CliEscapes, ShownValueGivenBackToSetKeepsTheFileBytes) {
  // The sample briefing text is swapped for the case's raw bytes, so the element holds exactly
  // inFile.
  ReplaceInMapList("FETXT.Carpet.Brief", GetParam().inFile);
  const QByteArray before = MapListBytes();
  const ProgramRun show = Cli({"show", "GAME", "CarpetCapers"});
  ASSERT_EQ(show.status, 0) << show.err.toStdString();
  const QByteArray line = "Frontend_Briefing=" + QByteArray(GetParam().printed);
  ASSERT_TRUE(show.out.contains("\n" + line + "\n")) << show.out.toStdString();
  EXPECT_EQ(show.out.count('\n'), kFieldCount);

  QStringList set{"set", "GAME", "CarpetCapers"};
  // Every printed line, briefing included, goes back to set as field=value; trimmed drops the last
  // line break, so split yields no empty entry.
  for (const QByteArray& shown : show.out.trimmed().split('\n')) set << QString::fromUtf8(shown);
  const ProgramRun run = Cli(set);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // Equal bytes prove that unescaping the printed form restores the same text and that the writer
  // encodes it as before, for example a&#10;b and not a raw line feed.
  EXPECT_EQ(MapListBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(ControlCharactersAndBackslashes, CliEscapes, ValuesIn(kEscapeCases),
                         [](const auto& info) { return info.param.label; });

TEST_F(CliOutput, SetTakesTheEscapes) {
  const ProgramRun run =
      Cli({"set", "GAME", "Tin", "Frontend_Name=a\\\\b\\tc\\u00e9", "Objectives=\\r\\n"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // Reading the file back through the document code checks the stored value without relying on
  // show's escaping.
  const auto document = Reopen();
  ASSERT_TRUE(document);
  const MapRecord record = document->ReadRecord("Tin");
  EXPECT_EQ(FieldForDisplay(record[Field::Name]), QString::fromUtf8("a\\b\tc\xC3\xA9"));
  EXPECT_EQ(FieldForDisplay(record[Field::Objectives]), QStringLiteral("\r\n"));
}

// A new value holding a character no map list may hold is refused whole, naming the field and
// the character, rather than stored without it.
TEST_F(CliOutput, SetRefusesACharacterTheFileCannotHold) {
  const QByteArray before = MapListBytes();
  // \x01, \x00 and \x7F are well-formed escapes, so they pass usage checks and are refused with
  // status 1, not 2.
  for (const auto& [value, named] : {std::pair{"a\\x01b", "U+0001"}, std::pair{"\\x00", "U+0000"},
                                     std::pair{"del\\x7F", "U+007F"}}) {
    const ProgramRun run =
        Cli({"set", "GAME", "Tin", "Lock=1", QStringLiteral("Frontend_Name=") + value});
    EXPECT_EQ(run.status, 1) << value;
    EXPECT_TRUE(run.err.contains("Frontend_Name") && run.err.contains(named))
        << run.err.toStdString();
  }
  EXPECT_EQ(MapListBytes(), before);
}

// A backslash that starts no escape is refused before anything is read or written, so a
// value meant with a plain backslash is never stored as something else.
TEST_F(CliOutput, ABackslashThatStartsNoEscapeIsWrongUsage) {
  const QByteArray before = MapListBytes();
  for (const char* value :
       {"custom\\CafeChaos.tga", "end\\", "\\x1", "\\xZZ", "\\u12", "\\uD800", "\\y", "\\yG0"}) {
    const ProgramRun run = Cli({"set", "GAME", "Tin", QStringLiteral("Frontend_Image=") + value});
    EXPECT_EQ(run.status, 2) << value;
    EXPECT_TRUE(run.err.contains("starts no escape")) << run.err.toStdString();
  }
  // The same rule holds for a map name given as an argument: \T starts no escape.
  EXPECT_EQ(Cli({"show", "GAME", "Wild\\Tin"}).status, 2);
  EXPECT_EQ(MapListBytes(), before);
}

// Names too are listed with escapes and found by them.
TEST_F(CliOutput, AMapNameWithAControlCharacterIsListedAndFoundEscaped) {
  ReplaceInMapList("Wild Tin", "Wild\tTin");
  const ProgramRun list = Cli({"list", "GAME"});
  ASSERT_EQ(list.status, 0) << list.err.toStdString();
  EXPECT_TRUE(list.out.contains("\nWild\\tTin\n")) << list.out.toStdString();
  const ProgramRun show = Cli({"show", "GAME", "Wild\\tTin"});
  EXPECT_EQ(show.status, 0) << show.err.toStdString();
  EXPECT_TRUE(show.out.startsWith("Frontend_Name=Wild\\tTin\n")) << show.out.toStdString();

  const QJsonArray maps = ParsedJson(Cli({"list", "--json", "GAME"}))["maps"].toArray();
  // The third map in sample order is Wild Tin, and in JSON its name holds the real tab, not the
  // escape.
  EXPECT_EQ(maps.at(2).toString(), QStringLiteral("Wild\tTin"));
}

TEST_F(CliOutput, ListJsonHoldsTheNamesAsTheEditorShowsThem) {
  // The two UTF-8 bytes of é become the single byte 0xE9, which the JSON below expects as the
  // character é.
  ReplaceInMapList("Caf\xC3\xA9 Chaos", "Caf\xE9 Chaos");  // Latin-1, shown as its characters
  const ProgramRun run = Cli({"list", "GAME", "--json"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QJsonObject json = ParsedJson(run);
  // Comparing all keys shows "maps" is the only top-level member.
  EXPECT_EQ(json.keys(), QStringList{"maps"});
  EXPECT_EQ(json["maps"].toArray().toVariantList(),
            QVariantList({"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tin",
                          QString::fromUtf8("Caf\xC3\xA9 Chaos")}));
}

TEST_F(CliOutput, ShowJsonHoldsTheMapAndItsTwelveFields) {
  const ProgramRun plain = Cli({"show", "GAME", "CarpetCapers"});
  const ProgramRun run = Cli({"show", "--json", "GAME", "CarpetCapers"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QJsonObject json = ParsedJson(run);
  EXPECT_EQ(json["map"].toString(), QStringLiteral("CarpetCapers"));
  const QJsonObject fields = json["fields"].toObject();
  EXPECT_EQ(fields.size(), qsizetype(kFieldCount));
  // Each plain line is split at its first equals sign, so a value holding one stays whole; plain
  // and JSON output must agree field for field.
  for (const QByteArray& line : plain.out.trimmed().split('\n')) {
    const qsizetype equals = line.indexOf('=');
    EXPECT_EQ(fields[QString::fromUtf8(line.left(equals))].toString(),
              QString::fromUtf8(line.mid(equals + 1)))
        << line.toStdString();
  }
  // The value is given as plain text, with the ampersand as it stands.
  EXPECT_EQ(fields["Frontend_Name"].toString(), QStringLiteral("Bombs & Carpets"));
}

TEST_F(CliOutput, OnlyListAndShowTakeJson) {
  const QByteArray before = MapListBytes();
  // --json is wrong usage for set, so it exits 2 before the file is read or written.
  const ProgramRun run = Cli({"set", "--json", "GAME", "Tin", "Lock=1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.contains("--json")) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
}

}  // namespace
}  // namespace rostrel::cli::test
