// SPDX-License-Identifier: GPL-3.0-or-later
// What stands beside the map list is Rostrel's only as an entry of the tweak folder: a link
// planted as a backup, a lock or a temporary is replaced or refused, never written or read
// through; a backup is put back only when it is a map list; a file its owner made read-only
// stays; and another program's change made while a save runs is never lost.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "document/install/installlock.h"
#include "support/filebytes.h"

namespace rostrel::cli::test {
namespace {

class BesideTheFile : public SampleInstallTest {
 protected:
  QString File() const { return InstallPath("data/tweak/scripts.xml"); }
  QString Bak() const { return File() + ".bak"; }
  QString Orig() const { return File() + ".orig"; }
  // Gives the install's folders to user, so that the user may write in them.
  void GiveFoldersTo(uid_t user) const {
    const QString root = QFileInfo(Executable()).absolutePath();
    for (const QString& path : {QFileInfo(root).absolutePath(), root, InstallPath("data"),
                                InstallPath("data/tweak"), InstallPath("data/databanks")})
      ASSERT_EQ(chown(QFile::encodeName(path).constData(), user, user), 0);
    ASSERT_EQ(chmod(QFile::encodeName(QFileInfo(root).absolutePath()).constData(), 0755), 0);
  }
  // A file outside the install that a planted link points at.
  QString Outside(const QString& name) const { return outside_.filePath(name); }
  QString WriteSecret() const {
    const QString secret = Outside("secret");
    rostrel::test::WriteBytes(secret, "root's own bytes\n");
    EXPECT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
    return secret;
  }

  QTemporaryDir outside_;
};

TEST_F(BesideTheFile, ASaveReplacesALinkPlantedAsABackupAndWritesNothingThroughIt) {
  const QString secret = WriteSecret();
  const QString nowhere = Outside("made-by-the-save");
  for (const QString& planted : {secret, nowhere}) {
    QFile::remove(Bak());
    ASSERT_TRUE(QFile::link(planted, Bak()));
    const QByteArray before = MapListBytes();
    const ProgramRun run = Cli({"set", "GAME", "Tin", planted == secret ? "Lock=1" : "Lock=2"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo(Bak()).isSymLink());
    EXPECT_EQ(rostrel::test::ReadBytes(Bak()), before.toStdString());
  }
  EXPECT_EQ(rostrel::test::ReadBytes(secret), "root's own bytes\n");
  struct stat kept;
  ASSERT_EQ(stat(QFile::encodeName(secret).constData(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 07777, 0600u);
  EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST_F(BesideTheFile, ARestoreReadsNoBackupThroughALink) {
  const QString secret = WriteSecret();
  ASSERT_TRUE(QFile::link(secret, Bak()));
  ASSERT_TRUE(QFile::link(secret, Orig()));
  const QByteArray before = MapListBytes();
  for (const char* which : {"--previous", "--original"}) {
    const ProgramRun run = Cli({"restore", "GAME", which});
    EXPECT_EQ(run.status, 1) << which;
    EXPECT_TRUE(run.err.contains("is not a file of the map list's folder"))
        << run.err.toStdString();
  }
  EXPECT_EQ(MapListBytes(), before);
}

TEST_F(BesideTheFile, ARestoreRefusesABackupThatIsNoMapList) {
  const QByteArray before = MapListBytes();
  for (const QByteArray& junk : {QByteArray(), QByteArray("not a map list\r\n")}) {
    rostrel::test::WriteBytes(Bak(), junk.toStdString());
    const ProgramRun run = Cli({"restore", "GAME", "--previous"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("holds no map index")) << run.err.toStdString();
    EXPECT_EQ(MapListBytes(), before);
  }
}

// A temporary's name beside the target of a planted backup link is not Rostrel's to remove.
TEST_F(BesideTheFile, OpeningRemovesNoFileBesideTheTargetOfAPlantedLink) {
  const QString secret = WriteSecret();
  ASSERT_TRUE(QFile::link(secret, Bak()));
  const QString lookalike = secret + ".rostrel-save-Ab12Cd";
  rostrel::test::WriteBytes(lookalike, "someone else's");
  for (const char* command : {"list", "check"}) Cli({command, "GAME"});
  EXPECT_TRUE(QFileInfo::exists(lookalike));
}

// Two installs whose map lists are links to one file take one lock, so no save through one
// name is lost to a save through the other: each add either lands or is refused.
TEST_F(BesideTheFile, SavesThroughTwoLinksToOneFileAreNeverLost) {
  const QString shared = Outside("scripts.xml");
  ASSERT_TRUE(QFile::copy(File(), shared));
  rostrel::test::SampleInstall second(QStringLiteral("Second"));
  const QString secondFile = second.Path("data/tweak/scripts.xml");
  ASSERT_TRUE(QFile::remove(File()) && QFile::link(shared, File()));
  ASSERT_TRUE(QFile::remove(secondFile) && QFile::link(shared, secondFile));
  EXPECT_EQ(InstallLock::PathFor(File()), InstallLock::PathFor(secondFile));

  constexpr int kAdds = 20;
  std::vector<std::unique_ptr<QProcess>> running;
  for (int i = 0; i < kAdds; ++i) {
    auto process = std::make_unique<QProcess>();
    process->start(CliProgram(),
                   {"--wait", "300", "add", i % 2 ? second.Executable() : Executable(),
                    QStringLiteral("Twin %1").arg(i)});
    running.push_back(std::move(process));
  }
  const std::string listed = [&] {
    for (auto& process : running) process->waitForFinished(300000);
    return rostrel::test::ReadBytes(shared);
  }();
  for (int i = 0; i < kAdds; ++i) {
    const bool landed =
        listed.find(QStringLiteral("'Twin %1'").arg(i).toStdString()) != std::string::npos;
    if (running[std::size_t(i)]->exitCode() == 0) {
      EXPECT_TRUE(landed) << "add " << i << " lost";
    }
  }
  EXPECT_TRUE(QFileInfo(File()).isSymLink() && QFileInfo(secondFile).isSymLink());
}

// Another program flips one digit of the file in place, at a random moment of a save. The
// flip is either refused (the file keeps it) or in what the save replaced (.bak).
TEST_F(BesideTheFile, AChangeMadeInPlaceWhileASaveRunsIsNeverLost) {
  const QByteArray original = MapListBytes();
  const qsizetype digit = original.indexOf("<BonusTime>") + qsizetype(strlen("<BonusTime>"));
  ASSERT_GT(digit, qsizetype(strlen("<BonusTime>")));
  std::mt19937 random(20261217);
  int lost = 0, refused = 0;
  constexpr int kTries = 150;
  for (int i = 0; i < kTries; ++i) {
    rostrel::test::WriteBytes(File(), original.toStdString());
    QFile::remove(Bak());
    const char mark = char('A' + i % 26);
    const auto delay = std::chrono::microseconds(random() % 60000);
    QProcess save;
    save.start(CliProgram(), WithExecutable({"set", "GAME", "Tin", "Lock=1"}));
    ASSERT_TRUE(save.waitForStarted());
    std::this_thread::sleep_for(delay);
    {
      const int fd = open(QFile::encodeName(File()).constData(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, &mark, 1, off_t(digit)), 1);
      close(fd);
    }
    ASSERT_TRUE(save.waitForFinished(60000));
    const auto kept = [&](const QString& path) {
      if (!QFileInfo::exists(path)) return false;
      const std::string bytes = rostrel::test::ReadBytes(path);
      return std::size_t(digit) < bytes.size() && bytes[std::size_t(digit)] == mark;
    };
    if (save.exitCode() != 0) ++refused;
    if (!kept(File()) && !kept(Bak())) ++lost;
  }
  EXPECT_EQ(lost, 0) << "of " << kTries << " changes, " << refused << " refused";
}

// Root may write any file, so the protections are tried as an ordinary user.
constexpr uid_t kUser = 65534;

ProgramRun RunAsUser(const QStringList& command) {
  return RunProgram(QStringLiteral("setpriv"),
                    QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + command);
}

TEST_F(BesideTheFile, AMapListTheUserMayNotWriteIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  GiveFoldersTo(kUser);

  struct Case {
    const char* label;
    uid_t owner;
    mode_t mode;
  };
  for (const Case& c : {Case{"the user's, made read-only", kUser, 0444},
                        Case{"root's, in the user's folder", 0, 0644}}) {
    const QByteArray file = QFile::encodeName(File());
    ASSERT_EQ(chown(file.constData(), c.owner, c.owner), 0);
    ASSERT_EQ(chmod(file.constData(), c.mode), 0);
    const QByteArray before = MapListBytes();
    const ProgramRun run = RunAsUser({CliProgram(), "set", Executable(), "Tin", "Lock=1"});
    EXPECT_EQ(run.status, 1) << c.label << ": " << run.err.toStdString();
    // The file the user may not write is read-only to them, which only an option overrules.
    EXPECT_TRUE(run.err.contains("is read-only; nothing was saved")) << run.err.toStdString();
    struct stat after;
    ASSERT_EQ(stat(file.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, c.owner) << c.label;
    EXPECT_EQ(after.st_mode & 07777, c.mode) << c.label;
    EXPECT_EQ(MapListBytes(), before) << c.label;
    EXPECT_FALSE(QFileInfo::exists(Orig())) << c.label;
  }
}

// Told to, the user saves over their own read-only map list: the new file is theirs and
// read-only as the old one was, and the backup holds the old bytes.
TEST_F(BesideTheFile, AReadOnlyMapListOfTheUserIsReplacedWhenTheOptionSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  GiveFoldersTo(kUser);
  const QByteArray file = QFile::encodeName(File());
  ASSERT_EQ(chown(file.constData(), kUser, kUser), 0);
  ASSERT_EQ(chmod(file.constData(), 0444), 0);
  const QByteArray before = MapListBytes();
  const ProgramRun run =
      RunAsUser({CliProgram(), "set", Executable(), "Tin", "Lock=1", "--replace-read-only"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  struct stat after;
  ASSERT_EQ(stat(file.constData(), &after), 0);
  EXPECT_EQ(after.st_uid, kUser);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_NE(MapListBytes(), before);
  EXPECT_EQ(rostrel::test::ReadBytes(Bak()), before.toStdString());
}

TEST_F(BesideTheFile, ALockThatCannotBeTakenSaysWhy) {
  ASSERT_TRUE(QDir().mkdir(InstallLock::PathFor(File())));
  const QByteArray before = MapListBytes();
  const ProgramRun run = Cli({"--wait", "0", "set", "GAME", "Tin", "Lock=1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("of the map list: File exists")) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
}

}  // namespace
}  // namespace rostrel::cli::test
