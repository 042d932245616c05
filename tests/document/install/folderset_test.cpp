// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "document/entries/mapcheck.h"
#include "document/gamedocument.h"
#include "document/install/folderset.h"
#include "document/install/paths.h"
#include "document/text/textbytes.h"
#include "localisation/failuretexts.h"
#include "support/sampleinstall.h"

using namespace rostrel;

// Tests how a game executable's path becomes the set of install folders, and how an install is
// opened through that set. WindowsFolderSet works on the path text alone. It gives lower-cased
// folders that end in a backslash. DeriveFolderSet and OpenGameFolder work on a sample install on
// disk and find each folder in any letter case. Opening refuses an install that lacks any required
// folder or the map list file, and it reports that path. An install whose folder is named in
// Latin-1 bytes opens, checks, saves and shows its paths as text decoded from those bytes.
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
  // The mixed-case renames show that each component is looked up on disk in any case, and that the
  // spelling found there is kept.
  QDir(install.Root()).rename("data", "Data");
  QDir(install.Path("Data")).rename("tweak", "TWEAK");
  QFile::rename(install.Path("Data/TWEAK/scripts.xml"), install.Path("Data/TWEAK/Scripts.Xml"));
  const FolderSet set = DeriveFolderSet(install.Executable());
  EXPECT_EQ(set.GameDir, install.Root() + '/');
  EXPECT_EQ(set.MapListFile, install.Path("Data/TWEAK/Scripts.Xml"));
  // frontend/levels was not renamed, so it keeps its lower case while the renamed Data above it
  // takes the disk spelling.
  EXPECT_EQ(set.LevelsDir, install.Path("Data/frontend/levels/"));
  // An empty string from MissingInstallPart means every required part was found.
  EXPECT_EQ(MissingInstallPart(set), "");
  ASSERT_NE(OpenGameFolder(install.Executable()).document, nullptr);
}

// Each parameter is one required part, given relative to the install root; folders end in a slash.
class IncompleteInstall : public ::testing::TestWithParam<const char*> {};

TEST_P(IncompleteInstall, IsRefusedAndReadsNothing) {
  test::SampleInstall install;
  const QString missing = install.Path(GetParam());
  // A folder is removed with its contents and a file on its own, so exactly one required part is
  // gone.
  if (QFileInfo(missing).isDir())
    QDir(missing).removeRecursively();
  else
    QFile::remove(missing);
  const OpenedInstall opened = OpenGameFolder(install.Executable());
  EXPECT_EQ(opened.document, nullptr);
  // The reported part must match the path exactly as install.Path spells it, trailing slash
  // included.
  EXPECT_EQ(opened.missingPart, missing);
}

INSTANTIATE_TEST_SUITE_P(FolderSet, IncompleteInstall,
                         ::testing::Values("data/maps/", "data/databanks/", "data/tweak/",
                                           "data/frontend/levels/", "data/scripts/",
                                           "data/tweak/scripts.xml"));

// The sample install in a folder named by a Latin-1 system.
class Latin1NamedInstall : public ::testing::Test {
 protected:
  void RenameBack() { named_.RenameBack(); }

  // install_ and latin1_ below refer into named_, which is declared first and so is built before
  // them.
  test::Latin1NamedInstall named_;
  const test::SampleInstall& install_ = named_.Install();
  const QByteArray& latin1_ = named_.Latin1();
};

TEST_F(Latin1NamedInstall, OpensChecksSavesAndIsNamedAsItsBytesRead) {
  // The executable path is built from the raw Latin-1 bytes through PathFromSystemBytes, not from
  // decoded text.
  OpenedInstall opened = OpenGameFolder(PathFromSystemBytes(latin1_ + "/Skarrow.exe"));
  ASSERT_NE(opened.document, nullptr) << ShownPath(opened.missingPart).toStdString();
  GameDocument& document = *opened.document;
  EXPECT_EQ(document.MapNames().size(), 5u);
  EXPECT_TRUE(document.CheckMaps().problems.empty());
  document.AddMap("Fresh");
  document.Save();
  // The expected shown path decodes the same bytes with TextFromBytes and then appends the map
  // list's relative path.
  const QString shownMapList = TextFromBytes(latin1_.toStdString()) + "/data/tweak/scripts.xml";
  EXPECT_EQ(ShownPath(document.Folders().MapListFile), shownMapList);
  EXPECT_EQ(ShownPath(QFileInfo(document.Folders().GameDir).absolutePath()),
            TextFromBytes(latin1_.toStdString()));
  // A read failure on the map list must name the path as it is shown, not as raw bytes.
  EXPECT_TRUE(FailureText(Failure::CannotRead,
                          {FileKind::MapList, PathValue(document.Folders().MapListFile), {}})
                  .contains(shownMapList));

  // Giving the folder its plain name back lets install_ read what the document saved through the
  // Latin-1 path.
  RenameBack();
  // The added map shows up quoted in the map list and gets a databank file of its own.
  ASSERT_NE(install_.Read("data/tweak/scripts.xml").indexOf("'Fresh'"), -1);
  EXPECT_TRUE(QFile::exists(install_.Path("data/databanks/Fresh.xml")));
}
