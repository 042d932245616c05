// SPDX-License-Identifier: GPL-3.0-or-later
// The backups a save keeps beside the map list: scripts.xml.orig, the file before the first
// save, never replaced; scripts.xml.bak, the version each save replaced. Both restore byte for
// byte, and a backup that cannot be written stops the save.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/gamedocument.h"
#include "document/install/maplistfile.h"
#include "document/maplist.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

class BackupTest : public ::testing::Test {
 protected:
  QString File() const { return install_.Path("data/tweak/scripts.xml"); }
  QString Orig() const { return BackupPath(File(), Backup::Original); }
  QString Bak() const { return BackupPath(File(), Backup::Previous); }
  std::string Bytes(const QString& path) const { return test::ReadBytes(path); }
  void Restore(Backup which) const {
    OpenGameFolder(install_.Executable()).document->Restore(which);
  }

  // Saves the map list with one more line; returns the bytes saved.
  std::string SaveEdited(const std::string& line) {
    MapList list = LoadMapListFile(File());
    list.Insert(2, {line});
    SaveMapListFile(list, File());
    return list.ToBytes();
  }

  test::SampleInstall install_;
};

TEST_F(BackupTest, FirstSaveKeepsTheOriginalAndEachSaveTheVersionItReplaced) {
  const std::string original = Bytes(File());
  const std::string first = SaveEdited("<!-- first -->");
  EXPECT_EQ(Bytes(File()), first);
  EXPECT_EQ(Bytes(Orig()), original);
  EXPECT_EQ(Bytes(Bak()), original);

  const std::string second = SaveEdited("<!-- second -->");
  EXPECT_EQ(Bytes(File()), second);
  EXPECT_EQ(Bytes(Orig()), original);
  EXPECT_EQ(Bytes(Bak()), first);
}

// Whether the folder's file system gives a file a second name (FAT, exFAT and some network
// shares do not).
bool TakesHardLinks(const QString& folder) {
  const QByteArray file = QFile::encodeName(folder + "/probe");
  const QByteArray second = QFile::encodeName(folder + "/probe-linked");
  test::WriteBytes(folder + "/probe", "probe");
  const bool linked = link(file.constData(), second.constData()) == 0;
  unlink(second.constData());
  unlink(file.constData());
  return linked;
}

// The version a save replaces is kept as it is, under a second name where the file system
// allows one and else as a copy, while the original is a copy of its own: a change made in
// place to the one leaves the other.
TEST_F(BackupTest, TheReplacedFileBecomesTheBackupAndTheOriginalStandsApart) {
  const auto inode = [](const QString& path) {
    struct stat status;
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
  };
  const std::string original = Bytes(File());
  const auto replaced = inode(File());
  const bool linked = TakesHardLinks(install_.Path("data"));
  SaveEdited("<!-- first -->");
  EXPECT_EQ(inode(Bak()) == replaced, linked);
  EXPECT_EQ(Bytes(Bak()), original);
  EXPECT_NE(inode(Orig()), replaced);
  const int fd = open(QFile::encodeName(Bak()).constData(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "X", 1, 0), 1);
  close(fd);
  EXPECT_EQ(Bytes(Orig()), original);
}

TEST_F(BackupTest, ExistingOriginalIsNeverChanged) {
  test::WriteBytes(Orig(), "kept by hand");
  SaveEdited("<!-- edit -->");
  EXPECT_EQ(Bytes(Orig()), "kept by hand");
}

TEST_F(BackupTest, DanglingLinkNamedAsTheOriginalIsLeftAlone) {
  const QString nowhere = install_.Path("nowhere.xml");
  ASSERT_TRUE(QFile::link(nowhere, Orig()));
  SaveEdited("<!-- edit -->");
  EXPECT_TRUE(QFileInfo(Orig()).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST_F(BackupTest, RestoreBringsEachBackupBackByteForByte) {
  const std::string original = Bytes(File());
  const std::string first = SaveEdited("<!-- first -->");
  const std::string second = SaveEdited("<!-- second -->");

  Restore(Backup::Previous);
  EXPECT_EQ(Bytes(File()), first);
  EXPECT_EQ(Bytes(Bak()), second);

  Restore(Backup::Original);
  EXPECT_EQ(Bytes(File()), original);
  EXPECT_EQ(Bytes(Bak()), first);
  EXPECT_EQ(Bytes(Orig()), original);
}

TEST_F(BackupTest, MissingBackupIsReportedAndNothingChanges) {
  const std::string before = Bytes(File());
  try {
    Restore(Backup::Original);
    ADD_FAILURE() << "a missing backup was restored";
  } catch (const Error& e) {
    EXPECT_THAT(FailureText(e).toStdString(),
                ::testing::HasSubstr(QDir::toNativeSeparators(Orig()).toStdString()));
  }
  EXPECT_EQ(Bytes(File()), before);
  EXPECT_FALSE(QFileInfo::exists(Bak()));
}

TEST_F(BackupTest, BackupThatCannotBeWrittenStopsTheSave) {
  ASSERT_TRUE(QDir().mkdir(Bak()));
  const std::string before = Bytes(File());
  const QStringList entries = QDir(install_.Path("data/tweak")).entryList(QDir::Files);
  try {
    SaveEdited("<!-- edit -->");
    ADD_FAILURE() << "the save went through without its backup";
  } catch (const Error& e) {
    EXPECT_THAT(FailureText(e).toStdString(), ::testing::HasSubstr("backup"));
    EXPECT_THAT(FailureText(e).toStdString(),
                ::testing::HasSubstr(QDir::toNativeSeparators(Bak()).toStdString()));
  }
  EXPECT_EQ(Bytes(File()), before);
  // The original was copied before the failure; no temporary is left.
  EXPECT_EQ(QDir(install_.Path("data/tweak")).entryList(QDir::Files),
            entries + QStringList{"scripts.xml.orig"});
}

}  // namespace
}  // namespace rostrel::faults
