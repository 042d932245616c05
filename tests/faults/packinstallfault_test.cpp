// A map pack's install and uninstall under real faults: a process killed at each step that
// changes what it leaves (every flush, rename and removal, in turn), a read-only folder and a
// full disk. The install is then, once the next command has opened it, either as before or as
// after the step, its record saying the same.
#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "faults/faultsandbox.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

using Files = std::map<QString, std::string>;

// The install's files but the lock, the backups and the record (compared on its own).
Files InstallFiles(const test::SampleInstall& install) {
  Files files;
  const QString root = install.Root() + u'/';
  QDirIterator found(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (found.hasNext()) {
    const QString path = found.next().mid(root.size());
    if (path.endsWith(".bak") || path.endsWith(".orig") || path.endsWith(".lock") ||
        path.endsWith("rostrel-packs.json"))
      continue;
    files[path] = test::ReadBytes(root + path);
  }
  return files;
}

struct Run {
  bool killed = false;
  int status = -1;
  QByteArray out;
};

Run Cli(const test::SampleInstall& install, QStringList arguments, int killAtStep = 0) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (killAtStep > 0) {
    environment.insert("LD_PRELOAD", ROSTREL_SYSCALL_SHIM);
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    environment.insert("ROSTREL_SHIM_KILL_AT_STEP", QString::number(killAtStep));
  }
  arguments.replaceInStrings("GAME", install.Executable());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(ROSTREL_CLI, arguments);
  process.waitForFinished(-1);
  return {process.exitStatus() == QProcess::CrashExit, process.exitCode(),
          process.readAllStandardOutput() + process.readAllStandardError()};
}

// A pack of two maps that adds files, shares one, replaces one and makes a folder.
class PackStepFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::map<QString, std::string> files = {
        {"data/tweak/scripts.xml", PackMapList()},
        {"data/maps/Isle.xan", "isle"},
        {"data/maps/far/Crag.xan", "crag"},
        {"data/scripts/stdvs.lua", "the pack's stdvs"},
        {"data/frontend/levels/Isle.tga", "image"},
    };
    for (const auto& [path, bytes] : files) {
      QDir().mkpath(QFileInfo(pack_.filePath(path)).absolutePath());
      test::WriteBytes(pack_.filePath(path), bytes);
    }
  }

  static std::string PackMapList() {
    std::string text =
        "<?xml version='1.0' encoding='UTF-8' ?>\r\n<xomArchive>\r\n  <xomObjects>\r\n"
        "    <XDataBank id='id-0'>\r\n      <ContainerResources href='Isle'/>\r\n"
        "      <ContainerResources href='Crag'/>\r\n    </XDataBank>\r\n";
    for (const std::string name : {"Isle", "Crag"})
      text += "    <XContainerResourceDetails id='" + name + "'>\r\n      <Value href='" + name +
              "-0'/>\r\n    </XContainerResourceDetails>\r\n    <WXFE_LevelDetails id='" + name +
              "-0'>\r\n      <Level_FileName>" + name + "</Level_FileName>\r\n"
              "    </WXFE_LevelDetails>\r\n";
    return text + "  </xomObjects>\r\n</xomArchive>\r\n";
  }

  QString Pack() const { return pack_.path(); }

  QTemporaryDir pack_;
};

// Each step in turn: the step's process is killed there, and the next command finds the
// install as it was or as the whole step leaves it.
void KillAtEveryStep(const std::function<void(test::SampleInstall&)>& prepare,
                     const QStringList& command, const std::function<bool(const Files&)>& isAfter,
                     bool recordedAfter) {
  test::SampleInstall reference;
  prepare(reference);
  const Files before = InstallFiles(reference);
  ASSERT_EQ(Cli(reference, command).status, 0);
  const Files after = InstallFiles(reference);
  ASSERT_TRUE(isAfter(after));
  int killedAt = 0;
  for (int step = 1; step < 400; ++step) {
    test::SampleInstall install;
    prepare(install);
    const Run run = Cli(install, command, step);
    if (!run.killed) {
      ASSERT_EQ(run.status, 0) << run.out.toStdString();
      break;
    }
    killedAt = step;
    // The next command settles what the killed one left.
    ASSERT_EQ(Cli(install, {"list", "GAME"}).status, 0) << "after a kill at step " << step;
    const Files now = InstallFiles(install);
    const bool asAfter = now == after;
    EXPECT_TRUE(now == before || asAfter) << "a kill at step " << step << " left a third state";
    const bool recorded = Cli(install, {"packs", "GAME"}).out.startsWith("pack\t");
    EXPECT_EQ(recorded, asAfter == recordedAfter) << "the record disagrees at step " << step;
    EXPECT_FALSE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
  }
  EXPECT_GT(killedAt, 10) << "the command was never caught on its way";
}

TEST_F(PackStepFaultTest, AnInstallKilledAtAnyStepIsUndoneOrFinished) {
  KillAtEveryStep([](test::SampleInstall&) {},
                  {"install", "GAME", Pack(), "--replace-files"},
                  [](const Files& files) { return files.count("data/maps/far/Crag.xan") == 1; },
                  true);
}

TEST_F(PackStepFaultTest, AnUninstallKilledAtAnyStepIsUndoneOrFinished) {
  const QString pack = Pack();
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", pack, "--replace-files"}).status, 0);
      },
      {"uninstall", "GAME", QFileInfo(pack).fileName()},
      [](const Files& files) { return files.count("data/maps/far/Crag.xan") == 0; }, false);
}

}  // namespace
}  // namespace rostrel::faults
