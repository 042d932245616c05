// SPDX-License-Identifier: GPL-3.0-or-later
// The install's folders and files under real faults: a databank file made on a full disk
// leaves nothing under its name, so that the next add of the map writes it whole once there is
// room; a folder the check cannot read is named, never taken for one without the files.

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "document/error.h"
#include "document/gamedocument.h"
#include "document/install/databank.h"
#include "faultsandbox.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

namespace fs = std::filesystem;

class DatabankFullDiskTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!mounted_.empty()) FaultSandbox::Unmount(mounted_);
  }
  std::string mounted_;
};

TEST_F(DatabankFullDiskTest, LeavesNoFileAndWritesOnceThereIsRoom) {
  if (std::string why = FaultSandbox::Enter(); !why.empty())
    GTEST_SKIP() << "no private mount namespace (" << why << ")";
  mounted_ = FaultSandbox::MountTmpfs(1 << 20);
  if (mounted_.empty()) GTEST_SKIP() << "the machine refused to mount a tmpfs";
  const fs::path root = mounted_;
  fs::create_directory(root / "databanks");
  FolderSet folders;
  folders.DatabanksDir = QString::fromStdString((root / "databanks").string() + "/");
  folders.MapListFile = QString::fromStdString((root / "scripts.xml").string());
  test::WriteBytes(folders.MapListFile, "<xomArchive/>\r\n");
  const fs::path databank = root / "databanks" / "Tin.xml";

  ASSERT_TRUE(FaultSandbox::FillFileSystem((root / "filler").string(), 0));
  try {
    CreateDatabank(folders, "Tin");
    ADD_FAILURE() << "the databank file was written on a full disk";
  } catch (const Error& e) {
    EXPECT_THAT(FailureText(e).toStdString(), ::testing::HasSubstr(databank.string()));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(databank))) << "a part of the file was left";

  fs::remove(root / "filler");
  ASSERT_TRUE(CreateDatabank(folders, "Tin"));
  EXPECT_THAT(test::ReadBytes(QString::fromStdString(databank.string())),
              ::testing::EndsWith("</xomArchive>\r\n"));
}

// Root reads past permission bits, so the test gives up the capabilities that let it.
class UnreadableFolderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FaultSandbox::SetOverridePermissions(true);
    if (!locked_.isEmpty()) chmod(QFile::encodeName(locked_), 0755);
  }
  QString locked_;
};

TEST_F(UnreadableFolderTest, CheckNamesTheFolderItCannotRead) {
  test::SampleInstall install;
  ASSERT_TRUE(QDir().mkpath(install.Path("data/maps/Locked")));
  ASSERT_TRUE(
      QFile::rename(install.Path("data/maps/Tin.xan"), install.Path("data/maps/Locked/Tin.xan")));
  const OpenedInstall opened = OpenGameFolder(install.Executable());
  ASSERT_NE(opened.document, nullptr);
  locked_ = install.Path("data/maps/Locked");
  ASSERT_EQ(chmod(QFile::encodeName(locked_), 0), 0);
  FaultSandbox::SetOverridePermissions(false);
  if (DIR* probe = opendir(QFile::encodeName(locked_))) {
    closedir(probe);
    GTEST_SKIP() << "this process reads a folder whose bits forbid it";
  }
  try {
    const MapCheck check = opened.document->CheckMaps();
    ADD_FAILURE() << "the check went through with " << check.problems.size() << " problems";
  } catch (const Error& e) {
    EXPECT_THAT(FailureText(e).toStdString(), ::testing::HasSubstr(locked_.toStdString()));
  }
}

}  // namespace
}  // namespace rostrel::faults
