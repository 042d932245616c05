// SPDX-License-Identifier: GPL-3.0-or-later
// Map lists that are well-formed but laid out otherwise than the sample: every command either
// changes exactly the bytes it means to, or refuses and changes none.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "cliharness.h"

namespace rostrel::cli::test {
namespace {

using Replacements = std::vector<std::pair<QByteArray, QByteArray>>;

// Each case lays out the sample file, runs its commands and states the exact bytes the file should
// end with.
struct LayoutCase {
  const char* label;
  Replacements layout;                // turns the sample into the layout tried
  std::vector<QStringList> commands;  // run in turn; each but the last must succeed
  // The exit status wanted from the last command; 1 marks a refusal.
  int lastStatus;
  Replacements expected;  // what the commands change in the laid-out file; none when refused
  friend std::ostream& operator<<(std::ostream& stream, const LayoutCase& c) {
    return stream << c.label;
  }
};

// Layouts search for this text in the sample, so it must match the Tin record byte for byte, CRLF
// line ends included.
const QByteArray kTinRecord =
    "    <WXFE_LevelDetails id='Tin-0'>\r\n"
    "      <Frontend_Name>Tin</Frontend_Name>\r\n"
    "      <Frontend_Briefing>1</Frontend_Briefing>\r\n"
    "      <Frontend_Image>CarpetCapers.tga</Frontend_Image>\r\n"
    "      <Level_ScriptName>stdvs</Level_ScriptName>\r\n"
    "      <Level_FileName>Tin</Level_FileName>\r\n"
    "      <Objectives></Objectives>\r\n"
    "      <Level_Number>8</Level_Number>\r\n"
    "      <Level_Type>0</Level_Type>\r\n"
    "      <Lock>0</Lock>\r\n"
    "      <Theme_Type>3</Theme_Type>\r\n"
    "      <Preview_Type>0</Preview_Type>\r\n"
    "      <BonusTime>300</BonusTime>\r\n"
    "    </WXFE_LevelDetails>\r\n";

QByteArray TinRecordWith(const QByteArray& from, const QByteArray& to) {
  // QByteArray::replace changes every occurrence, not only the first.
  return QByteArray(kTinRecord).replace(from, to);
}

// The header is given without its line break; the result holds all twelve fields, empty except
// Lock.
QByteArray FullRecord(const QByteArray& header, const QByteArray& lock) {
  return header + "\r\n      <Frontend_Name></Frontend_Name>\r\n" +
         "      <Frontend_Briefing></Frontend_Briefing>\r\n" +
         "      <Frontend_Image></Frontend_Image>\r\n" +
         "      <Level_ScriptName></Level_ScriptName>\r\n" +
         "      <Level_FileName></Level_FileName>\r\n      <Objectives></Objectives>\r\n" +
         "      <Level_Number></Level_Number>\r\n      <Level_Type></Level_Type>\r\n" +
         "      <Lock>" + lock + "</Lock>\r\n      <Theme_Type></Theme_Type>\r\n" +
         "      <Preview_Type></Preview_Type>\r\n      <BonusTime></BonusTime>\r\n" +
         "    </WXFE_LevelDetails>\r\n";
}

// CommentedOutOlderCopy's expected text runs on to the Café container's opening tag, so it matches
// the live record only, since the commented copy is followed by " -->". DoubleQuotes replaces
// every single quote in the file. Refusing cases expect no change at all.
const LayoutCase kLayouts[] = {
    // Only the href value names a reference: "map" is Wild Tin's type, not a map.
    {"WordInAnotherAttribute", {}, {{"add", "GAME", "map"}, {"delete", "GAME", "map"}}, 0, {}},
    // A record that closes itself is an empty record, written out in full on a change.
    {"SelfClosingRecord",
     {{kTinRecord, "    <WXFE_LevelDetails id='Tin-0'/>\r\n"}},
     {{"set", "GAME", "Tin", "Lock=1"}},
     0,
     {{"    <WXFE_LevelDetails id='Tin-0'/>\r\n",
       FullRecord("    <WXFE_LevelDetails id='Tin-0'>", "1")}}},
    {"ContainerWithoutClosingLine",
     {{"      <Flags>80</Flags>\r\n    </XContainerResourceDetails>\r\n    <WXFE_LevelDetails "
       "id='Tin-0'>",
       "      <Flags>80</Flags>\r\n    <WXFE_LevelDetails id='Tin-0'>"}},
     {{"set", "GAME", "Tin", "Lock=1"}},
     1,
     {}},
    {"RecordWithoutClosingLine",
     {{"    </WXFE_LevelDetails>\r\n    <XContainerResourceDetails id='Caf",
       "    <XContainerResourceDetails id='Caf"}},
     {{"set", "GAME", "Tin", "Lock=1"}},
     1,
     {}},
    // A commented-out older copy is never read, changed or deleted.
    {"CommentedOutOlderCopy",
     {{kTinRecord, "<!-- " + TinRecordWith("<Lock>0", "<Lock>7") + " -->\r\n" + kTinRecord}},
     {{"set", "GAME", "Tin", "Lock=1"}},
     0,
     {{"      <Lock>0</Lock>\r\n      <Theme_Type>3</Theme_Type>\r\n      <Preview_Type>0</"
       "Preview_Type>\r\n      <BonusTime>300</BonusTime>\r\n    </WXFE_LevelDetails>\r\n    "
       "<XContainerResourceDetails id='Caf",
       "      <Lock>1</Lock>\r\n      <Theme_Type>3</Theme_Type>\r\n      <Preview_Type>0</"
       "Preview_Type>\r\n      <BonusTime>300</BonusTime>\r\n    </WXFE_LevelDetails>\r\n    "
       "<XContainerResourceDetails id='Caf"}}},
    {"FieldsInFormsTheEditorKeeps",
     {{"<Objectives></Objectives>\r\n      <Level_Number>8",
       "<Objectives><![CDATA[Win & <survive>]]></Objectives>\r\n      <Music>Jungle</Music>\r\n"
       "      <Frontend_Briefing>one\r\ntwo</Frontend_Briefing>\r\n      <Level_Number>8"}},
     {{"set", "GAME", "Tin", "Lock=1"}},
     0,
     {{"<Level_Number>8</Level_Number>\r\n      <Level_Type>0</Level_Type>\r\n      "
       "<Lock>0</Lock>",
       "<Level_Number>8</Level_Number>\r\n      <Level_Type>0</Level_Type>\r\n      "
       "<Lock>1</Lock>"}}},
    {"FieldInAFormTheEditorCannotWrite",
     {{"<Objectives></Objectives>", "<Objectives><![CDATA[x]]></Objectives>"}},
     {{"set", "GAME", "Tin", "Objectives=y"}},
     1,
     {}},
    // A new name must not be an id an entry holds already.
    {"NameOfAnotherMapsRecord",
     {{"'Wild Tin'", "'Big Chute'"}, {"'WildTin.Level'", "'Chute-0'"}},
     {{"add", "GAME", "Chute"}},
     1,
     {}},
    {"NameOfAContainerBlockNotListed",
     {{"      <ContainerResources href='Tin'/>\r\n", ""}},
     {{"add", "GAME", "TIN"}},
     1,
     {}},
    {"ReferenceOnTheClosingLine",
     {{"Chaos'/>\r\n    </XDataBank>", "Chaos'/></XDataBank>"}},
     {{"add", "GAME", "caf\xC3\xA9 chaos"}},
     1,
     {}},
    {"DoubleQuotes",
     {{"'", "\""}},
     {{"set", "GAME", "Wild Tin", "Lock=2"}},
     0,
     {{"<Lock>FE.Lock.Tin</Lock>", "<Lock>2</Lock>"}}},
    // A NUL is a byte of its line like any other.
    {"NulInAField",
     {{"FETXT.Cafe.Brief", QByteArray("FETXT\0Cafe", 10)}},
     {{"set", "GAME", "ChuteToVictory", "Lock=1"}},
     0,
     {{"<Lock>0</Lock>\r\n      <Theme_Type>2", "<Lock>1</Lock>\r\n      <Theme_Type>2"}}},
    // Nothing is written before a check that can refuse: no map list, no databank file.
    {"UnsafeMapFileNameOnAdd", {}, {{"add", "GAME", "Fresh", "Level_FileName=a:b"}}, 1, {}},
    {"NameTooLongForItsDatabankFile", {}, {{"add", "GAME", QString(252, u'n')}}, 1, {}},
    {"NameThatWindowsFoldsTogether", {}, {{"add", "GAME", "CAF\xC3\x89 CHAOS"}}, 1, {}},
};

// The parameter comes from kLayouts, one instance per layout.
class CommandOnLayout : public SampleInstallTest,
                        public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CommandOnLayout, ChangesExactlyWhatItMeansOrNothing) {
  const LayoutCase& c = GetParam();
  for (const auto& [from, to] : c.layout) {
    // Asserting that each layout text is found keeps a stale layout from silently testing the
    // unchanged sample.
    ASSERT_TRUE(MapListBytes().contains(from)) << from.toStdString();
    ReplaceInMapList(from, to);
  }
  QByteArray expected = MapListBytes();
  // Databank files are listed before any command and compared only after a refusal.
  const QStringList databanks = DatabankFiles();
  for (const auto& [from, to] : c.expected) {
    // Each expected change must name one place only, so replace cannot alter a second match.
    ASSERT_EQ(expected.count(from), 1) << from.toStdString();
    expected.replace(from, to);
  }
  for (std::size_t i = 0; i < c.commands.size(); ++i) {
    const ProgramRun run = Cli(c.commands[i]);
    // WordInAnotherAttribute, for example, runs add and then delete, and both must exit 0; only
    // the last command is held to lastStatus.
    const int wanted = i + 1 == c.commands.size() ? c.lastStatus : 0;
    EXPECT_EQ(run.status, wanted) << c.commands[i].join(' ').toStdString() << ": "
                                  << run.err.toStdString();
    if (wanted != 0) {
      // A refusal must give its reason on standard error.
      EXPECT_FALSE(run.err.isEmpty());
    }
  }
  // For a refusal, expected is the laid-out file unchanged, so any written byte fails here.
  EXPECT_EQ(MapListBytes(), expected);
  // A successful add may create a databank file, so the comparison is made only for refusals.
  if (c.lastStatus != 0) {
    EXPECT_EQ(DatabankFiles(), databanks);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CommandOnLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SampleInstallTest, ListingSkipsCommentsAndTakesTheClosingLinesReference) {
  // Tin's only reference is commented out, so it must not be listed, and the name Old inside the
  // comment must not be listed either.
  ReplaceInMapList("      <ContainerResources href='Tin'/>\r\n",
                   "      <!-- <ContainerResources href='Old'/> -->\r\n");
  // The Café reference now shares the container's closing line.
  ReplaceInMapList("Chaos'/>\r\n    </XDataBank>", "Chaos'/></XDataBank>");
  ReplaceInMapList("href='CarpetCapers'", "href=\"CarpetCapers\"");
  const ProgramRun run = Cli({"list", "GAME"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  // The list keeps file order, with Tin missing and Old absent.
  EXPECT_EQ(run.out, QByteArray("ChuteToVictory\nCarpetCapers\nWild Tin\nCaf\xC3\xA9 Chaos\n"));
}

TEST_F(SampleInstallTest, EditOfAnotherMapKeepsEveryByteAfterANul) {
  // The explicit length of 10 keeps the NUL, which a plain C string would end at.
  ReplaceInMapList("FETXT.Cafe.Brief", QByteArray("FETXT\0Cafe", 10));
  const ProgramRun run = Cli({"show", "GAME", "Caf\xC3\xA9 Chaos"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  // Shown escaped, as every control character is.
  EXPECT_TRUE(run.out.contains("Frontend_Briefing=FETXT\\x00Cafe\n")) << run.out.toStdString();
}

}  // namespace
}  // namespace rostrel::cli::test
