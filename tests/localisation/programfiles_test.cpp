// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "localisation/programfiles.h"
#include "support/filebytes.h"

using namespace rostrel;

// An installed program's tree: the executable in bin/, the shared files in share/rostrel/.
class InstalledTree : public ::testing::Test {
 protected:
  // Both folders are made inside the temporary root, and ASSERT_TRUE ends the test at once if
  // either cannot be made, so no check runs against a half-built tree.
  void SetUp() override {
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("share/rostrel")));
  }
  // With no name these give the folder itself with a trailing slash, for example root/bin/, which
  // is the form passed to FindProgramFile as the executable's folder.
  QString Bin(const QString& name = {}) const { return root_.filePath("bin/" + name); }
  QString Shared(const QString& name = {}) const { return root_.filePath("share/rostrel/" + name); }

  QTemporaryDir root_;
};

// The lookup order is traced step by step. With no file anywhere, the path beside the executable
// is returned. With only the shared copy, the shared path is returned. Once both exist, the copy
// beside the executable wins.
TEST_F(InstalledTree, ProgramFileBesideTheExecutableFirstThenShared) {
  EXPECT_EQ(FindProgramFile("EnHelp.txt", Bin()), Bin("EnHelp.txt"))
      << "none anywhere: the path beside the executable, for the message";
  test::WriteBytes(Shared("EnHelp.txt"), "shared");
  EXPECT_EQ(FindProgramFile("EnHelp.txt", Bin()), Shared("EnHelp.txt"));
  test::WriteBytes(Bin("EnHelp.txt"), "beside");
  EXPECT_EQ(FindProgramFile("EnHelp.txt", Bin()), Bin("EnHelp.txt"));

  // A folder named like the wanted file sits in the shared place, and the lookup must pass over it
  // and fall back to the path beside the executable.
  ASSERT_TRUE(QDir().mkpath(Shared("Folder.txt")));
  EXPECT_EQ(FindProgramFile("Folder.txt", Bin()), Bin("Folder.txt")) << "a folder is no file";
}

TEST_F(InstalledTree, ShippedLanguageFolderIsTheFirstHoldingLanguageFiles) {
  test::WriteBytes(Bin("EnHelp.txt"), "help");
  // The results are compared as QDir, so the same folder written with or without a trailing slash
  // still matches.
  EXPECT_EQ(QDir(ShippedLanguageFolder(Bin())), QDir(Bin())) << "none anywhere";
  // EnHelp.txt beside the executable did not count, so only a .lng file makes a folder hold
  // language files; the shared one is chosen while bin has none.
  test::WriteBytes(Shared("German.lng"), "[mnuFile]=Datei\n");
  EXPECT_EQ(QDir(ShippedLanguageFolder(Bin())), QDir(Shared()));
  test::WriteBytes(Bin("Own.lng"), "[mnuFile]=Own\n");
  EXPECT_EQ(QDir(ShippedLanguageFolder(Bin())), QDir(Bin()));
}

TEST(ProgramFiles, NoApplicationObjectMeansNoProgramFolder) {
  EXPECT_TRUE(ExecutableFolder().isEmpty());
  EXPECT_TRUE(ProgramFolders().isEmpty());
  // The plain GoogleTest main makes no QApplication, so the file is looked up by its bare name
  // against the working folder; cleanPath removes any leading ./ before the compare.
  EXPECT_EQ(QDir::cleanPath(FindProgramFile("English.lng")), "English.lng") << "the working folder";
}
