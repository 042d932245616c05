#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "document/gamedocument.h"
#include "document/install/folderset.h"
#include "support/sampleinstall.h"

using namespace rostrel;

TEST(FolderSet, WindowsPathsAreLowerCasedWithTrailingBackslashes) {
  const FolderSet set = WindowsFolderSet("C:\\Games\\Install\\Game.EXE");
  EXPECT_EQ(set.GameDir, "c:\\games\\install\\");
  EXPECT_EQ(set.MapsDir, "c:\\games\\install\\data\\maps\\");
  EXPECT_EQ(set.DatabanksDir, "c:\\games\\install\\data\\databanks\\");
  EXPECT_EQ(set.TweakDir, "c:\\games\\install\\data\\tweak\\");
  EXPECT_EQ(set.LevelsDir, "c:\\games\\install\\data\\frontend\\levels\\");
  EXPECT_EQ(set.ScriptsDir, "c:\\games\\install\\data\\scripts\\");
  EXPECT_EQ(set.MapListFile, "c:\\games\\install\\data\\tweak\\scripts.xml");
}

TEST(FolderSet, LocalInstallKeepsItsFolderAndFindsFoldersInAnyCase) {
  test::SampleInstall install;
  QDir(install.Root()).rename("data", "Data");
  QDir(install.Path("Data")).rename("tweak", "TWEAK");
  QFile::rename(install.Path("Data/TWEAK/scripts.xml"), install.Path("Data/TWEAK/Scripts.Xml"));
  const FolderSet set = DeriveFolderSet(install.Executable());
  EXPECT_EQ(set.GameDir, install.Root() + '/');
  EXPECT_EQ(set.MapListFile, install.Path("Data/TWEAK/Scripts.Xml"));
  EXPECT_EQ(set.LevelsDir, install.Path("Data/frontend/levels/"));
  EXPECT_EQ(MissingInstallPart(set), "");
  ASSERT_NE(OpenGameFolder(install.Executable()).document, nullptr);
}

class IncompleteInstall : public ::testing::TestWithParam<const char*> {};

TEST_P(IncompleteInstall, IsRefusedAndReadsNothing) {
  test::SampleInstall install;
  const QString missing = install.Path(GetParam());
  if (QFileInfo(missing).isDir())
    QDir(missing).removeRecursively();
  else
    QFile::remove(missing);
  const OpenedInstall opened = OpenGameFolder(install.Executable());
  EXPECT_EQ(opened.document, nullptr);
  EXPECT_EQ(opened.missingPart, missing);
}

INSTANTIATE_TEST_SUITE_P(FolderSet, IncompleteInstall,
                         ::testing::Values("data/maps/", "data/databanks/", "data/tweak/",
                                           "data/frontend/levels/", "data/scripts/",
                                           "data/tweak/scripts.xml"));
