// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/error.h"
#include "document/install/databank.h"
#include "document/install/folderset.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

using namespace rostrel;

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The sample's databank files go, so that what a test finds in the folder is what it wrote.
void EmptyDatabankFolder(const test::SampleInstall& install) {
  QDir folder(install.Path("data/databanks"));
  for (const QString& file : folder.entryList(QDir::Files)) ASSERT_TRUE(folder.remove(file));
}

}  // namespace

TEST(Databank, StarterFileIsFiftyCrLfLines) {
  test::SampleInstall install;
  const FolderSet folders = DeriveFolderSet(install.Executable());
  EXPECT_TRUE(CreateDatabank(folders, "MyOwnMap"));
  const std::string bytes = test::ReadBytes(install.Path("data/databanks/MyOwnMap.xml"));
  EXPECT_EQ(Count(bytes, "\r\n"), 50u);
  EXPECT_EQ(Count(bytes, "\n"), 50u);
  EXPECT_TRUE(bytes.starts_with("<?xml version='1.0' ?>\r\n<xomArchive>\r\n"));
  EXPECT_TRUE(
      bytes.ends_with("    </XStringResourceDetails>\r\n  </xomObjects>\r\n</xomArchive>\r\n"));
  EXPECT_NE(bytes.find("\r\n      <Value>Maps\\DestructandServe.txt</Value>\r\n"),
            std::string::npos);
  EXPECT_EQ(Count(bytes, "<StringResources href='Databank.Theme'/>"), 2u);
  EXPECT_EQ(Count(bytes, "<Flags>72</Flags>"), 2u);
  EXPECT_EQ(Count(bytes, "<Flags>64</Flags>"), 5u);
}

// The sample's databank files hold the starter: its bytes stay those, however it is built.
TEST(Databank, StarterFileHoldsTheBytesItAlwaysHeld) {
  EXPECT_EQ(StarterDatabankBytes(),
            test::ReadBytes(test::OriginalSamplePath("data/databanks/Tin.xml")));
}

TEST(Databank, ExistingFileInAnyLetterCaseIsNeverTouched) {
  test::SampleInstall install;
  EmptyDatabankFolder(install);
  const FolderSet folders = DeriveFolderSet(install.Executable());
  ASSERT_TRUE(CreateDatabank(folders, "MyOwnMap"));
  const QString written = install.Path("data/databanks/MyOwnMap.xml");
  test::WriteBytes(written, "edited by hand");
  EXPECT_FALSE(CreateDatabank(folders, "MyOwnMap"));
  EXPECT_FALSE(CreateDatabank(folders, "myownmap"));
  EXPECT_EQ(test::ReadBytes(written), "edited by hand");
  EXPECT_EQ(QDir(install.Path("data/databanks")).entryList(QDir::Files).size(), 1);
}

// A dangling link under the databank file's name counts as a file there: nothing is written
// through it, wherever it points.
TEST(Databank, DanglingLinkUnderItsNameIsLeftAlone) {
  test::SampleInstall install;
  const FolderSet folders = DeriveFolderSet(install.Executable());
  const QString link = install.Path("data/databanks/MyOwnMap.xml");
  const QString elsewhere = install.Path("elsewhere.xml");
  ASSERT_TRUE(QFile::link(elsewhere, link));
  EXPECT_FALSE(CreateDatabank(folders, "MyOwnMap"));
  EXPECT_FALSE(CreateDatabank(folders, "myownmap"));
  EXPECT_FALSE(QFileInfo::exists(elsewhere));
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), elsewhere);
}

// The file is named as the editor shows the map file name: bytes that are not UTF-8 as
// Latin-1 characters, never a replacement character that two names could share.
TEST(Databank, FileIsNamedAsTheMapFileNameShows) {
  test::SampleInstall install;
  EmptyDatabankFolder(install);
  const FolderSet folders = DeriveFolderSet(install.Executable());
  EXPECT_TRUE(CreateDatabank(folders, "\xE9t\xE9"));
  EXPECT_TRUE(CreateDatabank(folders, "\xE8t\xE8"));
  EXPECT_EQ(QDir(install.Path("data/databanks")).entryList(QDir::Files),
            (QStringList{QString::fromUtf8("\xC3\xA8t\xC3\xA8.xml"),
                         QString::fromUtf8("\xC3\xA9t\xC3\xA9.xml")}));
  // Windows would take an upper-case É for the same file.
  EXPECT_FALSE(CreateDatabank(folders, "\xC3\x89T\xC3\x89"));
}

TEST(Databank, EmptyNameWritesNothing) {
  test::SampleInstall install;
  EmptyDatabankFolder(install);
  EXPECT_FALSE(CreateDatabank(DeriveFolderSet(install.Executable()), ""));
  EXPECT_TRUE(QDir(install.Path("data/databanks")).entryList(QDir::Files).isEmpty());
}

class UnsafeDatabankName : public ::testing::TestWithParam<const char*> {};

TEST_P(UnsafeDatabankName, FailsAndWritesNothing) {
  test::SampleInstall install;
  EmptyDatabankFolder(install);
  try {
    CreateDatabank(DeriveFolderSet(install.Executable()), GetParam());
    FAIL() << GetParam() << " was written";
  } catch (const Error& e) {
    EXPECT_NE(FailureText(e).toStdString().find("databank"), std::string::npos)
        << FailureText(e).toStdString();
  }
  QDir data(install.Path("data"));
  EXPECT_TRUE(data.entryList({"*.xml"}, QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(install.Path("data/databanks")).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(QFile::exists(install.Path("escaped.xml")));
}

INSTANTIATE_TEST_SUITE_P(Databank, UnsafeDatabankName,
                         ::testing::Values("../escaped", "../../escaped", "sub/map", "sub\\map",
                                           "..", "a:b", "what?", "CON", "star*", "CONOUT$",
                                           "com\xC2\xB9",
                                           // 252 bytes and ".xml" pass the file system's limit
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nn"));

TEST(Databank, MissingFolderIsReported) {
  test::SampleInstall install;
  const FolderSet folders = DeriveFolderSet(install.Executable());
  QDir(install.Path("data/databanks")).removeRecursively();
  EXPECT_THROW(CreateDatabank(folders, "MyOwnMap"), Error);
}

// Root adding a map to a user's install leaves the user a databank file of their own: the map
// list's owner and group (numbers unlike each other and root's, so that a swap shows), with
// the permission bits of any new file rather than the map list's.
TEST(Databank, NewFileTakesTheMapListsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  test::SampleInstall install;
  const QByteArray mapList = QFile::encodeName(install.Path("data/tweak/scripts.xml"));
  ASSERT_EQ(chown(mapList.constData(), 12345, 23456), 0);
  ASSERT_EQ(chmod(mapList.constData(), 0600), 0);
  ASSERT_TRUE(CreateDatabank(DeriveFolderSet(install.Executable()), "MyOwnMap"));
  struct stat made {};
  ASSERT_EQ(stat(QFile::encodeName(install.Path("data/databanks/MyOwnMap.xml")), &made), 0);
  EXPECT_EQ(made.st_uid, 12345u);
  EXPECT_EQ(made.st_gid, 23456u);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(made.st_mode & 07777, 0666 & ~mask);
}
