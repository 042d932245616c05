// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/entries/mapcheck.h"
#include "document/entries/problemgroups.h"
#include "document/gamedocument.h"
#include "support/sampleinstall.h"

using namespace rostrel;

namespace {

const QString kMapList = QStringLiteral("data/tweak/scripts.xml");

MapCheck CheckInstall(const test::SampleInstall& install) {
  return OpenGameFolder(install.Executable()).document->CheckMaps();
}

void Replace(const test::SampleInstall& install, const char* before, const char* after) {
  QByteArray bytes = install.Read(kMapList);
  ASSERT_TRUE(bytes.contains(before)) << before;
  install.Write(kMapList, bytes.replace(before, after));
}

// Each group as "kind detail: map, map (N maps)", the detail as its first problem names it.
std::vector<std::string> Shown(const MapCheck& check, const ProblemGroups& grouped) {
  std::vector<std::string> shown;
  for (const ProblemGroups::Group& group : grouped.groups) {
    const MapProblem& first = check.problems[grouped.Problems(group).front()];
    std::string text = std::string(ProblemKindName(first.kind)) + " " + first.detail + ":";
    for (std::size_t index : grouped.Problems(group))
      text += " " + check.MapName(check.problems[index]) + ",";
    text.back() = ' ';
    shown.push_back(text + "(" + std::to_string(group.maps) + " maps)");
  }
  return shown;
}

}  // namespace

// One missing file is one row however many maps name it, in whatever letter case; every
// other problem stays one of its map alone, even when two maps have the same one.
TEST(ProblemGroups, OneGroupForEachMissingFileAndEachOtherProblem) {
  test::SampleInstall install;
  install.Remove(QStringLiteral("data/scripts/stdvs.lua"));
  install.Remove(QStringLiteral("data/frontend/levels/CarpetCapers.tga"));
  // Tin names the script twice, once in capitals; Wild Tin and Café Chaos name one image
  // in two letter cases beyond ASCII.
  Replace(install, "<Level_ScriptName>stdvs</Level_ScriptName>\r\n      <Level_FileName>Tin",
          "<Level_ScriptName>STDVS,stdvs</Level_ScriptName>\r\n      <Level_FileName>Tin");
  Replace(install, "<Frontend_Image>WildTin.tga", "<Frontend_Image>Caf\xc3\xa9.tga");
  Replace(install, "<Frontend_Image>CafeChaos.tga", "<Frontend_Image>CAF\xc3\x89.tga");
  // The same field missing from two maps: two problems of their own.
  Replace(install, "<Level_Number>8</Level_Number>", "");
  Replace(install, "<Level_Number>9</Level_Number>", "");
  const MapCheck check = CheckInstall(install);
  const ProblemGroups grouped = GroupProblems(check);
  EXPECT_EQ(Shown(check, grouped),
            (std::vector<std::string>{
                "noScript stdvs.lua: ChuteToVictory, CarpetCapers, Wild Tin, Tin, Tin, "
                "Caf\xc3\xa9 Chaos (5 maps)",
                "noImage CarpetCapers.tga: CarpetCapers, Tin (2 maps)",
                "noImage Caf\xc3\xa9.tga: Wild Tin, Caf\xc3\xa9 Chaos (2 maps)",
                "missingField Level_Number: Tin (1 maps)",
                "missingField Level_Number: Caf\xc3\xa9 Chaos (1 maps)",
            }));
  EXPECT_EQ(grouped.problems.size(), check.problems.size());
}

// A file's name is its cause within its kind only: a map file and an image of one name are
// two missing files.
TEST(ProblemGroups, KindsKeepTheirCausesApart) {
  test::SampleInstall install;
  install.Remove(QStringLiteral("data/maps/Tin.xan"));
  install.Remove(QStringLiteral("data/frontend/levels/CarpetCapers.tga"));
  Replace(install,
          "<Frontend_Image>CarpetCapers.tga</Frontend_Image>\r\n      "
          "<Level_ScriptName>stdvs</Level_ScriptName>\r\n      <Level_FileName>Tin",
          "<Frontend_Image>tin.XAN</Frontend_Image>\r\n      "
          "<Level_ScriptName>stdvs</Level_ScriptName>\r\n      <Level_FileName>Tin");
  const MapCheck check = CheckInstall(install);
  EXPECT_EQ(Shown(check, GroupProblems(check)),
            (std::vector<std::string>{"noImage CarpetCapers.tga: CarpetCapers (1 maps)",
                                      "noMapFile Tin.xan: Tin (1 maps)",
                                      "noImage tin.XAN: Tin (1 maps)"}));
}

TEST(ProblemGroups, CleanCheckHasNone) {
  test::SampleInstall install;
  const ProblemGroups grouped = GroupProblems(CheckInstall(install));
  EXPECT_TRUE(grouped.groups.empty());
  EXPECT_TRUE(grouped.problems.empty());
}
