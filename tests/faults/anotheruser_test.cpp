// SPDX-License-Identifier: GPL-3.0-or-later
// Root working in a user's install and a user working beside root's file, each as the real
// user it is (through setpriv): what root makes in the user's install is the user's, so that
// the user can take a pack out again; a save by the user never makes root's map list theirs.

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/filebytes.h"
#include "support/installfiles.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

// nobody: a user who may write only what is given to them.
constexpr uid_t kUser = 65534;

struct CliRun {
  int status = -1;
  std::string err;
};

CliRun Cli(const test::SampleInstall& install, QStringList arguments, bool asUser) {
  arguments.replaceInStrings("GAME", install.Executable());
  QProcess process;
  if (asUser) {
    // A shim preloaded for rostrel-cli (built with the sanitizers, it loads only into a program
    // built with them) goes to rostrel-cli alone, not to setpriv.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList command = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    if (const QString preload = environment.value("LD_PRELOAD"); !preload.isEmpty()) {
      environment.remove("LD_PRELOAD");
      command << "env"
              << "LD_PRELOAD=" + preload;
    }
    process.setProcessEnvironment(environment);
    process.start("setpriv", command << ROSTREL_CLI << arguments);
  } else {
    process.start(ROSTREL_CLI, arguments);
  }
  process.waitForFinished(-1);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          (process.readAllStandardOutput() + process.readAllStandardError()).toStdString()};
}

bool Chown(const QString& path, uid_t owner) {
  return lchown(QFile::encodeName(path).constData(), owner, owner) == 0;
}

// Gives the install, and the temporary folder it stands in, to the user.
void GiveToUser(const test::SampleInstall& install) {
  ASSERT_TRUE(Chown(QFileInfo(install.Root()).absolutePath(), kUser));
  ASSERT_TRUE(Chown(install.Root(), kUser));
  QDirIterator found(install.Root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
  while (found.hasNext()) ASSERT_TRUE(Chown(found.next(), kUser));
}

// Every file and folder below the install's folder that is not the user's, by owner and group.
QStringList NotTheUsers(const test::SampleInstall& install) {
  QStringList others;
  QDirIterator found(install.Root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
  while (found.hasNext()) {
    const QString path = found.next();
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0 || status.st_uid != kUser ||
        status.st_gid != kUser)
      others << path.mid(install.Root().size() + 1);
  }
  return others;
}

class AnotherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    GiveToUser(install_);
  }

  test::SampleInstall install_;
};

// The pack makes folders on the way to its files (a new folder of maps, and Rostrel's own
// folder of kept copies for the file it replaces), which root made its own.
TEST_F(AnotherUserTest, APackRootInstalledInTheUsersInstallIsTheUsersToTakeOut) {
  QTemporaryDir pack;
  const std::map<QString, std::string> files = {
      {"rostrel-pack.json", R"({"name": "Far"})"},
      {"data/maps/far/away/Crag.xan", "crag"},
      {"data/scripts/stdvs.lua", "the pack's stdvs"},
  };
  for (const auto& [path, bytes] : files) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pack.filePath(path)).absolutePath()));
    test::WriteBytes(pack.filePath(path), bytes);
  }
  const test::InstallSnapshot before = test::FilesOfInstall(install_.Root());

  const CliRun installed =
      Cli(install_, {"install", "GAME", pack.path(), "--replace-files"}, false);
  ASSERT_EQ(installed.status, 0) << installed.err;
  ASSERT_TRUE(QFileInfo(install_.Path("data/maps/far/away/Crag.xan")).isFile());
  EXPECT_EQ(NotTheUsers(install_), QStringList());

  const CliRun uninstalled = Cli(install_, {"uninstall", "GAME", "Far"}, true);
  EXPECT_EQ(uninstalled.status, 0) << uninstalled.err;
  EXPECT_EQ(test::FilesOfInstall(install_.Root()), before);
  EXPECT_FALSE(QFileInfo::exists(install_.Path("data/maps/far")));
  EXPECT_EQ(NotTheUsers(install_), QStringList());
}

// The user may replace root's map list in their own folder, but the file they would leave is
// theirs, not root's: the save is refused even when told to replace a read-only file, and
// leaves nothing beside the file.
TEST_F(AnotherUserTest, AUsersSaveNeverTakesRootsMapListOver) {
  const QString file = install_.Path("data/tweak/scripts.xml");
  ASSERT_TRUE(Chown(file, 0));
  ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0644), 0);
  const std::string bytes = test::ReadBytes(file);
  const QStringList entries =
      QDir(install_.Path("data/tweak")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  const CliRun run = Cli(install_, {"set", "GAME", "Tin", "Lock=1", "--replace-read-only"}, true);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("belongs to another user"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(QDir::toNativeSeparators(file).toStdString()), std::string::npos)
      << run.err;
  struct stat after {};
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_gid, 0u);
  EXPECT_EQ(after.st_mode & 07777, 0644u);
  EXPECT_EQ(test::ReadBytes(file), bytes);
  EXPECT_EQ(QDir(install_.Path("data/tweak")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            entries);
}

}  // namespace
}  // namespace rostrel::faults
