// SPDX-License-Identifier: GPL-3.0-or-later
// Faults no file system here shows on demand, emulated by running rostrel-cli with a preloaded
// shim (syscallshim.cpp): a flush to the disk that fails, a file system that refuses unnamed
// temporary files (as FAT, exFAT, ntfs-3g and network shares do), and a process killed while
// its named temporary stands beside the file.

#include <cerrno>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "document/install/leftovers.h"
#include "document/install/maplistfile.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

struct CliRun {
  bool killed = false;
  int status = -1;
  std::string err;
};

class EmulatedFaultTest : public ::testing::Test {
 protected:
  QString File() const { return install_.Path("data/tweak/scripts.xml"); }
  QStringList Entries() const {
    return QDir(install_.Path("data/tweak")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }

  // The entries that are not among before, the save's backups left out.
  // The files a save added beside the map list, less its backups and the install's lock (which
  // a killed command leaves for the next one to take over).
  QStringList AddedEntries(const QStringList& before) const {
    QStringList added;
    for (const QString& name : Entries())
      if (!before.contains(name) && !name.endsWith(".orig") && !name.endsWith(".bak") &&
          !name.endsWith(".lock"))
        added << name;
    return added;
  }

  // Runs rostrel-cli on the install with the shim and the given faults: by default a "set",
  // which saves and makes no databank file.
  CliRun SetWithShim(const QStringList& faults,
                     const QStringList& command = {"set", "GAME", "Tin", "Lock=1"}) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", ROSTREL_SYSCALL_SHIM);
    // A sanitizer's runtime wants to come first; the shim does not mind.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    for (const QString& fault : faults)
      environment.insert(fault.section(u'=', 0, 0), fault.section(u'=', 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    QStringList arguments = command;
    arguments.replaceInStrings(QRegularExpression("^GAME$"), install_.Executable());
    process.start(ROSTREL_CLI, arguments);
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::CrashExit, process.exitCode(),
            process.readAllStandardError().toStdString()};
  }

  test::SampleInstall install_;
};

struct SyncCase {
  const char* name;
  int code;
  bool saved;
};

void PrintTo(const SyncCase& c, std::ostream* os) {
  *os << c.name;
}

class EmulatedSyncResult : public EmulatedFaultTest,
                           public ::testing::WithParamInterface<SyncCase> {};

// Qt's own commit ignores what its flush returns; a save checks the flush itself.
TEST_P(EmulatedSyncResult, FailedFlushFailsTheSaveAndNoFlushAtAllDoesNot) {
  const std::string before = test::ReadBytes(File());
  const CliRun run = SetWithShim({"ROSTREL_SHIM_SYNC_ERRNO=" + QString::number(GetParam().code)});
  ASSERT_FALSE(run.killed) << run.err;
  if (GetParam().saved) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(test::ReadBytes(File()), before);
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(File().toStdString()), std::string::npos) << run.err;
    EXPECT_EQ(test::ReadBytes(File()), before);
    EXPECT_EQ(Entries(), QStringList{"scripts.xml"}) << "a backup or temporary was left";
  }
}

INSTANTIATE_TEST_SUITE_P(Flush, EmulatedSyncResult,
                         ::testing::Values(SyncCase{"InputOutputError", EIO, false},
                                           SyncCase{"NoSpace", ENOSPC, false},
                                           SyncCase{"Unsupported", EINVAL, true},
                                           SyncCase{"NotSupported", ENOTSUP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A databank file is made before the map list is saved, and a failed flush of it fails the
// command there: the file goes again and the map list is not touched.
TEST_F(EmulatedFaultTest, FailedFlushOfADatabankFileFailsTheCommandAndRemovesIt) {
  const std::string before = test::ReadBytes(File());
  const QString databank = install_.Path("data/databanks/Fresh.xml");
  const CliRun run =
      SetWithShim({"ROSTREL_SHIM_SYNC_ERRNO=" + QString::number(EIO)}, {"add", "GAME", "Fresh"});
  ASSERT_FALSE(run.killed) << run.err;
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(databank.toStdString()), std::string::npos) << run.err;
  EXPECT_FALSE(QFileInfo::exists(databank));
  EXPECT_EQ(test::ReadBytes(File()), before);
  EXPECT_EQ(Entries(), QStringList{"scripts.xml"});
}

TEST_F(EmulatedFaultTest, EmulatedRefusalOfUnnamedTemporariesLeavesNoTemporary) {
  const CliRun run = SetWithShim({"ROSTREL_SHIM_REFUSE_TMPFILE=1"});
  ASSERT_FALSE(run.killed) << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Entries(), (QStringList{"scripts.xml", "scripts.xml.bak", "scripts.xml.orig"}));
}

// Names of files beside the map list that look like a save's temporary but are not Rostrel's.
const QStringList kOtherFiles{"scripts.xml.backup",
                              "scripts.xml.rostrel-save-short",
                              "scripts.xml.rostrel-save-toolong",
                              "other.xml.rostrel-save-AbC123",
                              "scripts.xml.rostrel-save-Ab_123",
                              "scripts.xml.XyZ789"};

class EmulatedKilledSave : public EmulatedFaultTest,
                           public ::testing::WithParamInterface<const char*> {};

// Killed while the temporary of one of the save's files stands beside it, named, the save
// leaves the map list as it was and leftovers that RemoveLeftoverTemporaries knows, and only
// those, for Rostrel's.
TEST_P(EmulatedKilledSave, LeavesOnlyTemporariesThatAreRemovedAfterwards) {
  for (const QString& name : kOtherFiles)
    test::WriteBytes(install_.Path("data/tweak/" + name), "not Rostrel's");
  const std::string before = test::ReadBytes(File());
  const QStringList entries = Entries();
  const QString temporary = QStringLiteral("%1.rostrel-save-").arg(GetParam());
  // The backups are copies, with temporaries of their own, where there are no hard links.
  const CliRun run = SetWithShim({"ROSTREL_SHIM_REFUSE_TMPFILE=1", "ROSTREL_SHIM_REFUSE_LINK=1",
                                  "ROSTREL_SHIM_KILL_AT_SYNC_OF=/" + temporary});
  ASSERT_TRUE(run.killed) << "the save was not caught with its temporary: " << run.err;
  EXPECT_EQ(test::ReadBytes(File()), before);
  // The new map list is written before its backups, so its temporary may stand there too.
  const QStringList left = AddedEntries(entries);
  EXPECT_EQ(left.filter(QRegularExpression("^" + QRegularExpression::escape(temporary))).size(), 1)
      << left.join(u' ').toStdString();
  EXPECT_EQ(left.filter(QRegularExpression("^scripts\\.xml(\\.orig|\\.bak)?\\.rostrel-save-")),
            left);

  RemoveLeftoverTemporaries(File());
  EXPECT_EQ(AddedEntries(entries), QStringList());
  EXPECT_EQ(test::ReadBytes(File()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, EmulatedKilledSave,
                         ::testing::Values("scripts.xml.orig", "scripts.xml.bak", "scripts.xml"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '.');
                           return name;
                         });

}  // namespace
}  // namespace rostrel::faults
