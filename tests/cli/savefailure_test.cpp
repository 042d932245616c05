// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <ostream>
#include <utility>

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#include "cliharness.h"

namespace rostrel::cli::test {
namespace {

// Makes the folder read-only in a mount namespace of its own and runs the program there. A
// read-only mount refuses writes even to root, where permission bits would not.
const QString kReadOnlyScript = QStringLiteral(
    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 77\n"
    "shift\n"
    "exec \"$@\"\n");
constexpr int kNoReadOnlyMount = 77;

ProgramRun RunWithReadOnlyFolder(const QString& folder, const QStringList& program) {
  return RunProgram(QStringLiteral("unshare"), QStringList{"--map-root-user", "--mount", "sh", "-c",
                                                           kReadOnlyScript, "sh", folder} +
                                                   program);
}

bool CanMountReadOnly(const QString& folder) {
  return RunWithReadOnlyFolder(folder, {"true"}).status == 0;
}

struct SaveCase {
  const char* label;
  QStringList arguments;  // "GAME" stands for the install's executable
};

std::ostream& operator<<(std::ostream& stream, const SaveCase& save) {
  return stream << save.label;
}

// A command stopped by a folder it may not write exits 1 and leaves the map list as it was: a
// read-only tweak folder stops the save, a read-only databanks folder the databank file, which
// is made before anything is saved.
struct ReadOnlyCase {
  const char* label;
  const char* folder;
  const char* named;  // what the message names
  QStringList arguments;
};

std::ostream& operator<<(std::ostream& stream, const ReadOnlyCase& save) {
  return stream << save.label;
}

class CliReadOnlyFolder : public SampleInstallTest,
                          public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(CliReadOnlyFolder, ExitsWithOneAndKeepsTheOldFile) {
  const QString folder = InstallPath(GetParam().folder);
  if (!CanMountReadOnly(folder)) GTEST_SKIP() << "this machine refuses a mount namespace";

  const QByteArray before = MapListBytes();
  const ProgramRun run = RunWithReadOnlyFolder(
      folder, QStringList{CliProgram()} + WithExecutable(GetParam().arguments));
  ASSERT_NE(run.status, kNoReadOnlyMount);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(GetParam().named)) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
  EXPECT_FALSE(QFileInfo::exists(InstallPath("data/tweak/scripts.xml.bak")));
}

const ReadOnlyCase kReadOnlyCases[] = {
    {"Add", "data/tweak", "scripts.xml", {"add", "GAME", "Fresh"}},
    {"Set", "data/tweak", "scripts.xml", {"set", "GAME", "Tin", "Lock=1"}},
    {"Delete", "data/tweak", "scripts.xml", {"delete", "GAME", "Tin"}},
    {"AddWithoutItsDatabank", "data/databanks", "databank", {"add", "GAME", "NewOne"}},
    {"SetWithoutItsDatabank",
     "data/databanks",
     "databank",
     {"set", "GAME", "Tin", "Level_FileName=Brandnew"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, CliReadOnlyFolder, ::testing::ValuesIn(kReadOnlyCases),
                         [](const auto& info) { return info.param.label; });

// A file size limit stops a save with its own reason, not as a full disk. The limit lets a
// databank file (under 2 KiB) through and stops the map list's backup (over 4 KiB), so a
// command that made a databank file for its map fails after it: the file goes again.
class CliSaveStoppedByAFileSizeLimit : public SampleInstallTest,
                                       public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CliSaveStoppedByAFileSizeLimit, SaysSoAndLeavesNoFileItMade) {
  const QByteArray before = MapListBytes();
  const QStringList databanks = DatabankFiles();
  const QString script = QStringLiteral("trap '' XFSZ; ulimit -f 2; exec \"$@\"");
  const ProgramRun run =
      RunProgram(QStringLiteral("bash"), QStringList{"-c", script, "bash", CliProgram()} +
                                             WithExecutable(GetParam().arguments));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("File too large")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("disk is full")) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
  EXPECT_EQ(DatabankFiles(), databanks);
}

const SaveCase kCommandsThatMakeFiles[] = {
    {"SetOnAMapWithItsDatabankFile", {"set", "GAME", "Tin", "Lock=1"}},
    {"AddWithANewDatabankFile", {"add", "GAME", "Fresh"}},
    {"SetANewMapFile", {"set", "GAME", "Tin", "Level_FileName=Brand New"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, CliSaveStoppedByAFileSizeLimit,
                         ::testing::ValuesIn(kCommandsThatMakeFiles),
                         [](const auto& info) { return info.param.label; });

// A limit under the databank file's size stops it part-way, before the map list is saved:
// what was written of it goes, so that the next command writes it whole.
using CliFileSizeLimit = SampleInstallTest;

TEST_F(CliFileSizeLimit, ADatabankFileStoppedPartWayIsRemoved) {
  const QByteArray before = MapListBytes();
  const QStringList databanks = DatabankFiles();
  const QString script = QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$@\"");
  for (const auto& [command, databank] :
       {std::pair{QStringList{"add", "GAME", "Fresh"}, "Fresh.xml"},
        std::pair{QStringList{"set", "GAME", "Tin", "Level_FileName=Brand New"},
                  "Brand New.xml"}}) {
    const ProgramRun run =
        RunProgram(QStringLiteral("bash"),
                   QStringList{"-c", script, "bash", CliProgram()} + WithExecutable(command));
    EXPECT_EQ(run.status, 1) << databank;
    EXPECT_TRUE(run.err.contains("File too large")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(databank)) << run.err.toStdString();
    EXPECT_EQ(DatabankFiles(), databanks) << databank;
  }
  EXPECT_EQ(MapListBytes(), before);
  ASSERT_EQ(Cli({"add", "GAME", "Fresh"}).status, 0);
  EXPECT_GT(QFileInfo(InstallPath("data/databanks/Fresh.xml")).size(), 1024);
}

// A read-only map list is refused by every command that would write it, with exit status 1,
// nothing written and no file of the command's own left; --replace-read-only saves over it, and
// the new file is read-only as the old one was. A dry run writes nothing and is never refused.
class CliReadOnlyMapList : public SampleInstallTest,
                           public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CliReadOnlyMapList, IsRefusedUnlessTheOptionSaysToReplaceIt) {
  const QString file = InstallPath("data/tweak/scripts.xml");
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QByteArray before = MapListBytes();
  const QStringList databanks = DatabankFiles();

  const ProgramRun refused = Cli(GetParam().arguments);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(
      refused.err.contains("is read-only; nothing was saved (--replace-read-only saves "
                           "over it)"))
      << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains("scripts.xml")) << refused.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
  EXPECT_EQ(DatabankFiles(), databanks);
  EXPECT_FALSE(QFileInfo::exists(InstallPath("data/tweak/scripts.xml.bak")));

  const ProgramRun dryRun = Cli(GetParam().arguments + QStringList{"--dry-run"});
  EXPECT_EQ(dryRun.status, 0) << dryRun.err.toStdString();
  EXPECT_TRUE(dryRun.out.startsWith("--- ")) << dryRun.out.toStdString();

  const ProgramRun replaced = Cli(GetParam().arguments + QStringList{"--replace-read-only"});
  EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
  EXPECT_NE(MapListBytes(), before);
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);
}

const SaveCase kCommandsThatSave[] = {
    {"Set", {"set", "GAME", "Tin", "Lock=1"}},
    {"AddWithANewDatabankFile", {"add", "GAME", "Fresh"}},
    {"Delete", {"delete", "GAME", "Tin"}},
    {"Move", {"move", "GAME", "Tin", "--to", "1"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, CliReadOnlyMapList, ::testing::ValuesIn(kCommandsThatSave),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace rostrel::cli::test
