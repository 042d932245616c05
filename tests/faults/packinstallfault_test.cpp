// SPDX-License-Identifier: GPL-3.0-or-later
// A map pack's install and uninstall under real faults: a process killed at each step that
// changes what it leaves (every flush, rename and removal, in turn), a read-only folder and a
// full disk. The install is then, once the next command has opened it, either as before or as
// after the step, its record saying the same.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "document/error.h"
#include "document/gamedocument.h"
#include "document/mappacks.h"
#include "document/packs/packsource.h"
#include "faults/faultsandbox.h"
#include "support/filebytes.h"
#include "support/installfiles.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

using Files = test::InstallSnapshot;

// The install's files but the lock, the backups and the record (compared on its own).
Files InstallFiles(const test::SampleInstall& install) {
  return test::FilesOfInstall(install.Root(), test::RostrelFiles::OnlyRecordLeftOut);
}

Files InstallFilesAndFolders(const test::SampleInstall& install);

struct Run {
  bool killed = false;
  int status = -1;
  QByteArray out;
};

// Runs rostrel-cli, or the program given, with the shim's faults set (NAME=value each) when any
// are given.
Run Cli(const test::SampleInstall& install, QStringList arguments, const QStringList& faults,
        const QString& program = ROSTREL_CLI) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (!faults.isEmpty()) {
    environment.insert("LD_PRELOAD", ROSTREL_SYSCALL_SHIM);
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    for (const QString& fault : faults)
      environment.insert(fault.section(u'=', 0, 0), fault.section(u'=', 1));
  }
  arguments.replaceInStrings("GAME", install.Executable());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  process.waitForFinished(-1);
  return {process.exitStatus() == QProcess::CrashExit, process.exitCode(),
          process.readAllStandardOutput() + process.readAllStandardError()};
}

Run Cli(const test::SampleInstall& install, const QStringList& arguments, int killAtStep = 0,
        const QString& program = ROSTREL_CLI) {
  return Cli(install, arguments,
             killAtStep > 0
                 ? QStringList{"ROSTREL_SHIM_KILL_AT_STEP=" + QString::number(killAtStep)}
                 : QStringList{},
             program);
}

// A pack of two maps that adds files, shares one, replaces one and makes a folder.
class PackStepFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::map<QString, std::string> files = {
        {"data/tweak/scripts.xml", PackMapList()},  {"data/maps/Isle.xan", "isle"},
        {"data/maps/far/Crag.xan", "crag"},         {"data/scripts/stdvs.lua", "the pack's stdvs"},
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
              "-0'>\r\n      <Level_FileName>" + name +
              "</Level_FileName>\r\n"
              "    </WXFE_LevelDetails>\r\n";
    return text + "  </xomObjects>\r\n</xomArchive>\r\n";
  }

  QString Pack() const { return pack_.path(); }

  QTemporaryDir pack_;
};

// Each step in turn: the step's process is killed there, and the next command finds the
// install as it was or as the whole step leaves it.
void KillAtEveryStep(
    const std::function<void(test::SampleInstall&)>& prepare, const QStringList& command,
    const std::function<bool(const Files&)>& isAfter,
    const std::function<bool(const QByteArray& packs)>& recordSaysAfter,
    const std::function<Files(const test::SampleInstall&)>& snapshot = InstallFiles,
    const QString& program = ROSTREL_CLI) {
  test::SampleInstall reference;
  prepare(reference);
  const Files before = snapshot(reference);
  ASSERT_EQ(Cli(reference, command, 0, program).status, 0);
  const Files after = snapshot(reference);
  ASSERT_TRUE(isAfter(after));
  int killedAt = 0;
  for (int step = 1; step < 400; ++step) {
    test::SampleInstall install;
    prepare(install);
    const Run run = Cli(install, command, step, program);
    if (!run.killed) {
      ASSERT_EQ(run.status, 0) << run.out.toStdString();
      break;
    }
    killedAt = step;
    // The next command settles what the killed one left.
    ASSERT_EQ(Cli(install, {"list", "GAME"}).status, 0) << "after a kill at step " << step;
    const Files now = snapshot(install);
    const bool asAfter = now == after;
    EXPECT_TRUE(now == before || asAfter) << "a kill at step " << step << " left a third state";
    EXPECT_EQ(recordSaysAfter(Cli(install, {"packs", "GAME"}).out), asAfter)
        << "the record disagrees at step " << step;
    EXPECT_FALSE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
  }
  EXPECT_GT(killedAt, 10) << "the command was never caught on its way";
}

bool ListsAPack(const QByteArray& packs) {
  return packs.startsWith("pack\t");
}

TEST_F(PackStepFaultTest, AnInstallKilledAtAnyStepIsUndoneOrFinished) {
  KillAtEveryStep([](test::SampleInstall&) {}, {"install", "GAME", Pack(), "--replace-files"},
                  [](const Files& files) { return files.count("data/maps/far/Crag.xan") == 1; },
                  ListsAPack);
}

TEST_F(PackStepFaultTest, AnUninstallKilledAtAnyStepIsUndoneOrFinished) {
  const QString pack = Pack();
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", pack, "--replace-files"}).status, 0);
      },
      {"uninstall", "GAME", QFileInfo(pack).fileName()},
      [](const Files& files) { return files.count("data/maps/far/Crag.xan") == 0; },
      [](const QByteArray& packs) { return !ListsAPack(packs); });
}

// A disable writes the pack's library and takes the pack out in one step; an enable puts it
// back from the library and removes it in one step.
TEST_F(PackStepFaultTest, ADisableKilledAtAnyStepIsUndoneOrFinished) {
  const QString pack = Pack();
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", pack, "--replace-files"}).status, 0);
      },
      {"disable", "GAME", QFileInfo(pack).fileName()},
      [](const Files& files) { return files.count("data/maps/far/Crag.xan") == 0; },
      [](const QByteArray& packs) { return packs.contains("state\tdisabled\t"); });
}

TEST_F(PackStepFaultTest, AnEnableKilledAtAnyStepIsUndoneOrFinished) {
  const QString pack = Pack();
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", pack, "--replace-files"}).status, 0);
        ASSERT_EQ(Cli(install, {"disable", "GAME", QFileInfo(pack).fileName()}).status, 0);
      },
      {"enable", "GAME", QFileInfo(pack).fileName(), "--replace-files"},
      [](const Files& files) { return files.count("data/maps/far/Crag.xan") == 1; },
      [](const QByteArray& packs) { return packs.contains("state\tenabled\n"); });
}

// An update whose maps are byte for byte those installed changes only files: the map list's
// bytes are the same before and after, so its hash cannot tell whether the step was committed.
TEST_F(PackStepFaultTest, AnUpdateOfFilesOnlyKilledAtAnyStepIsUndoneOrFinished) {
  const QString first = Pack();
  QTemporaryDir second;
  for (QDirIterator found(first, QDir::Files, QDirIterator::Subdirectories); found.hasNext();) {
    const QString path = found.next();
    const QString to = second.filePath(QFileInfo(first).fileName() + path.mid(first.size()));
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::copy(path, to);
  }
  const QString update = second.filePath(QFileInfo(first).fileName());
  test::WriteBytes(update + "/data/maps/Isle.xan", "isle, second version");
  test::WriteBytes(update + "/data/scripts/isle.lua", "a script of the second version");
  QFile::remove(update + "/data/frontend/levels/Isle.tga");
  QByteArray mapList;
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", first, "--replace-files"}).status, 0);
        mapList = install.Read("data/tweak/scripts.xml");
      },
      {"install", "GAME", update, "--replace-files"},
      [&](const Files& files) {
        return files.count("data/scripts/isle.lua") == 1 &&
               files.at("data/tweak/scripts.xml") == mapList.toStdString();
      },
      [&](const QByteArray& packs) { return packs.contains(update.toUtf8()); });
}

// An uninstall of a pack whose maps the user deleted and saved leaves the map list's bytes as
// they are: only its files go.
TEST_F(PackStepFaultTest, AnUninstallAfterTheMapsWereDeletedKilledAtAnyStepIsUndoneOrFinished) {
  const QString pack = Pack();
  QByteArray mapList;
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", pack, "--replace-files"}).status, 0);
        ASSERT_EQ(Cli(install, {"delete", "GAME", "Isle", "Crag"}).status, 0);
        mapList = install.Read("data/tweak/scripts.xml");
      },
      {"uninstall", "GAME", QFileInfo(pack).fileName()},
      [&](const Files& files) {
        return files.count("data/maps/far/Crag.xan") == 0 &&
               files.at("data/tweak/scripts.xml") == mapList.toStdString();
      },
      [](const QByteArray& packs) { return !ListsAPack(packs); });
}

// Packs of their own files, beside the fixture's, for a step of several plans.
QString PackOf(const QTemporaryDir& dir, const QString& name,
               const std::map<QString, std::string>& files) {
  for (const auto& [path, bytes] : files) {
    QDir().mkpath(QFileInfo(dir.filePath(name + u'/' + path)).absolutePath());
    test::WriteBytes(dir.filePath(name + u'/' + path), bytes);
  }
  return dir.filePath(name);
}

std::string MapListOf(const std::string& name) {
  return "<?xml version='1.0' encoding='UTF-8' ?>\r\n<xomArchive>\r\n  <xomObjects>\r\n"
         "    <XDataBank id='id-0'>\r\n      <ContainerResources href='" +
         name + "'/>\r\n    </XDataBank>\r\n    <XContainerResourceDetails id='" + name +
         "'>\r\n      <Value href='" + name +
         "-0'/>\r\n    </XContainerResourceDetails>\r\n    <WXFE_LevelDetails id='" + name +
         "-0'>\r\n      <Level_FileName>" + name +
         "</Level_FileName>\r\n    </WXFE_LevelDetails>\r\n  </xomObjects>\r\n</xomArchive>\r\n";
}

QString ReefPack(const QTemporaryDir& dir) {
  return PackOf(dir, "reefs",
                {{"data/tweak/scripts.xml", MapListOf("Reef")},
                 {"data/maps/reefs/Reef.xan", "reef"},
                 {"data/frontend/levels/Reef.tga", "reef image"}});
}

// One step takes the fixture's pack out and puts another in: killed at any of its steps, the
// next command finds both packs as they were or both as the step leaves them, never one
// taken out and the other not yet in.
TEST_F(PackStepFaultTest, AStepOfTwoPlansKilledAtAnyStepIsUndoneOrFinishedWhole) {
  const QString first = Pack();
  QTemporaryDir packs;
  const QString reefs = ReefPack(packs);
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", first, "--replace-files"}).status, 0);
      },
      {"GAME", QFileInfo(first).fileName(), reefs},
      [](const Files& files) {
        return files.count("data/maps/reefs/Reef.xan") == 1 &&
               files.count("data/maps/far/Crag.xan") == 0 &&
               files.at("data/scripts/stdvs.lua") != "the pack's stdvs";
      },
      [&](const QByteArray& packs) {
        return packs.contains("\treefs\t") && !packs.contains(QFileInfo(first).fileName().toUtf8());
      },
      InstallFilesAndFolders, ROSTREL_PACK_STEP_DRIVER);
}

// Every file below the install's folder, Rostrel's own included (the lock, the journal, the
// temporaries), as bytes; a FIFO or other special file by its kind alone.
Files EveryFile(const test::SampleInstall& install) {
  Files files;
  const QString prefix = install.Root() + u'/';
  for (QDirIterator found(prefix,
                          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
       found.hasNext();) {
    const QString path = found.next();
    const QFileInfo info = found.fileInfo();
    files[path.mid(prefix.size())] = info.isSymLink()
                                         ? "link to " + info.symLinkTarget().toStdString()
                                     : info.isDir()  ? "folder"
                                     : info.isFile() ? test::ReadBytes(path)
                                                     : "special";
  }
  return files;
}

// The names whose entries differ between two snapshots, for a failure to show.
std::string Differences(const Files& a, const Files& b) {
  std::string names;
  for (const Files* one : {&a, &b})
    for (const auto& [path, bytes] : *one) {
      const Files& other = one == &a ? b : a;
      const auto found = other.find(path);
      if ((found == other.end() || found->second != bytes) && (one == &a || !a.count(path)))
        names += path.toStdString() + " ";
    }
  return names;
}

// A dry run shows what a command would do and changes nothing: a step a killed install left,
// with its journal and its process's lock, stays as it is until a command that writes settles
// it, and the dry run says that it is there.
TEST_F(PackStepFaultTest, ADryRunLeavesAStoppedStepAsItIsLockIncluded) {
  bool tried = false;
  for (int step = 1; step < 400; ++step) {
    test::SampleInstall install;
    if (!Cli(install, {"install", "GAME", Pack(), "--replace-files"}, step).killed) break;
    if (!QFile::exists(install.Path("data/tweak/rostrel-packs.journal"))) continue;
    tried = true;
    const Files stopped = EveryFile(install);
    ASSERT_EQ(stopped.count("data/tweak/scripts.xml.lock"), 1u) << "at step " << step;
    for (const QStringList& dryRun :
         {QStringList{"install", "GAME", Pack(), "--replace-files", "--dry-run"},
          QStringList{"set", "GAME", "Tin", "Lock=1", "--dry-run"},
          QStringList{"uninstall", "GAME", QFileInfo(Pack()).fileName(), "--dry-run"}}) {
      const faults::Run run = Cli(install, dryRun);
      EXPECT_TRUE(run.out.contains("rostrel-packs.journal")) << run.out.toStdString();
      EXPECT_EQ(Differences(EveryFile(install), stopped), "")
          << dryRun.join(' ').toStdString() << " after a kill at step " << step;
    }
    ASSERT_EQ(Cli(install, {"list", "GAME"}).status, 0);
    EXPECT_FALSE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
  }
  EXPECT_TRUE(tried) << "no kill left a journal";
}

// A step whose change is in place but whose last steps failed is no refusal: it exits with a
// status of its own, and the next command finishes it.
TEST_F(PackStepFaultTest, AnInstallWhoseLastStepsFailSaysItIsDoneAndTheNextCommandFinishesIt) {
  test::SampleInstall install;
  const faults::Run run = Cli(install, {"install", "GAME", Pack(), "--replace-files"},
                              QStringList{"ROSTREL_SHIM_REFUSE_TMPFILE=1",
                                          "ROSTREL_SHIM_SYNC_ERRNO=" + QString::number(EIO),
                                          "ROSTREL_SHIM_SYNC_ERRNO_OF=rostrel-packs.json"});
  EXPECT_EQ(run.status, 5) << run.out.toStdString();
  EXPECT_TRUE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
  EXPECT_EQ(Cli(install, {"list", "GAME"}).status, 0);
  EXPECT_TRUE(Cli(install, {"packs", "GAME"}).out.startsWith("pack\t"));
  EXPECT_TRUE(QFile::exists(install.Path("data/maps/far/Crag.xan")));
  EXPECT_FALSE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
}

std::unique_ptr<GameDocument> Open(const test::SampleInstall& install) {
  return std::move(OpenGameFolder(install.Executable()).document);
}

bool Fails(const std::function<void()>& step) {
  try {
    step();
  } catch (const Error&) {
    return true;
  }
  return false;
}

// Root writes past permission bits, so the test gives up the capabilities that let it.
class PackReadOnlyFolderTest : public PackStepFaultTest {
 protected:
  void TearDown() override {
    FaultSandbox::SetOverridePermissions(true);
    if (!locked_.isEmpty()) chmod(QFile::encodeName(locked_), 0755);
  }
  void Lock(const QString& folder) {
    locked_ = folder;
    ASSERT_EQ(chmod(QFile::encodeName(folder), 0555), 0);
    ASSERT_TRUE(FaultSandbox::SetOverridePermissions(false));
  }
  void Unlock() {
    FaultSandbox::SetOverridePermissions(true);
    chmod(QFile::encodeName(locked_), 0755);
    locked_.clear();
  }
  QString locked_;
};

TEST_F(PackReadOnlyFolderTest, NeitherInstallNorUninstallChangesAnythingThere) {
  test::SampleInstall install;
  const Files before = InstallFiles(install);
  Lock(install.Path("data/maps"));
  EXPECT_TRUE(Fails([&] {
    InstallPack(*Open(install), PackSource::Open(Pack()), {ConflictChoice::TakePack, {}});
  }));
  Unlock();
  EXPECT_EQ(InstallFiles(install), before);
  EXPECT_TRUE(InstalledPacks(*Open(install)).packs.empty());

  InstallPack(*Open(install), PackSource::Open(Pack()), {ConflictChoice::TakePack, {}});
  const Files installed = InstallFiles(install);
  Lock(install.Path("data/maps"));
  EXPECT_TRUE(Fails([&] { UninstallPack(*Open(install), QFileInfo(Pack()).fileName()); }));
  Unlock();
  EXPECT_EQ(InstallFiles(install), installed);
  EXPECT_EQ(InstalledPacks(*Open(install)).packs.size(), 1u);
  EXPECT_FALSE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
}

// A step of three plans whose last cannot write its file, in a folder of the install's that no
// other plan touches (one that a step after the commit needs refuses the step before anything is
// written): the pack taken out stays in, and every file and folder the plan before it wrote is
// taken back.
TEST_F(PackReadOnlyFolderTest, ALaterPlanThatCannotWriteLeavesEveryEarlierPlanUndone) {
  test::SampleInstall install;
  ASSERT_EQ(Cli(install, {"install", "GAME", Pack(), "--replace-files"}).status, 0);
  ASSERT_TRUE(QDir().mkpath(install.Path("data/tides")));
  const Files installed = InstallFilesAndFolders(install);
  const QByteArray record = install.Read("data/tweak/rostrel-packs.json");
  QTemporaryDir packs;
  const QString reefs = ReefPack(packs);
  const QString tides = PackOf(packs, "tides",
                               {{"data/tweak/scripts.xml", MapListOf("Tide")},
                                {"data/maps/Tide.xan", "tide"},
                                {"data/tides/Tide.txt", "the tide's notes"}});
  const PackSource reefSource = PackSource::Open(reefs);
  const PackSource tideSource = PackSource::Open(tides);
  const ConflictChoices take{ConflictChoice::TakePack, {}};
  Lock(install.Path("data/tides"));
  EXPECT_TRUE(Fails([&] {
    RunPackStep(*Open(install),
                {{QFileInfo(Pack()).fileName()}, {{&reefSource, take}, {&tideSource, take}}});
  }));
  Unlock();
  EXPECT_EQ(InstallFilesAndFolders(install), installed);
  EXPECT_EQ(install.Read("data/tweak/rostrel-packs.json"), record);
  EXPECT_FALSE(QFile::exists(install.Path("data/tweak/rostrel-packs.journal")));
}

class PackFullDiskTest : public PackStepFaultTest {
 protected:
  void TearDown() override {
    if (!mounted_.empty()) FaultSandbox::Unmount(mounted_);
  }
  std::string mounted_;
};

TEST_F(PackFullDiskTest, AnInstallThatRunsOutOfRoomLeavesTheInstallAsItWas) {
  if (std::string why = FaultSandbox::Enter(); !why.empty())
    GTEST_SKIP() << "no private mount namespace (" << why << ")";
  mounted_ = FaultSandbox::MountTmpfs(4 << 20);
  if (mounted_.empty()) GTEST_SKIP() << "the machine refused to mount a tmpfs";
  const QString root = QString::fromStdString(mounted_);
  const QString game = root + "/Skarrow";
  QDir().mkpath(game);
  for (QDirIterator found(test::OriginalSamplePath(""),
                          QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDirIterator::Subdirectories);
       found.hasNext();) {
    const QString path = found.next();
    const QString to = game + u'/' + path.mid(test::OriginalSamplePath("").size());
    if (found.fileInfo().isDir())
      QDir().mkpath(to);
    else
      QFile::copy(path, to);
  }
  // A member larger than the room left, after the journal and the copies have gone in.
  test::WriteBytes(pack_.filePath("data/maps/Big.xan"), std::string(256 << 10, 'b'));
  const auto snapshot = [&] {
    Files files;
    for (QDirIterator found(game, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         found.hasNext();) {
      const QString path = found.next();
      files[path] = test::ReadBytes(path);
    }
    return files;
  };
  const Files before = snapshot();
  ASSERT_TRUE(FaultSandbox::FillFileSystem(mounted_ + "/filler", 64 << 10));
  const auto document = std::move(OpenGameFolder(game + "/Skarrow.exe").document);
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(Fails([&] {
    InstallPack(*document, PackSource::Open(Pack()), {ConflictChoice::TakePack, {}});
  }));
  Files after = snapshot();
  after.erase(game + "/data/tweak/scripts.xml.lock");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(document->IsModified());
}

// The install's files and, by their names alone, its folders but Rostrel's own.
Files InstallFilesAndFolders(const test::SampleInstall& install) {
  Files files = InstallFiles(install);
  const QString prefix = install.Root() + u'/';
  for (QDirIterator found(prefix, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
       found.hasNext();) {
    const QString path = found.next().mid(prefix.size());
    if (!path.contains(u"rostrel-packs")) files[path + u'/'] = "folder";
  }
  return files;
}

// An update whose new version replaces a file the old version had replaced, and writes a map
// into a folder of its own: taken back, the old version's file is put back over the new one,
// and the new map goes before its folder, so that no kill leaves the folder or either file
// half taken back.
TEST_F(PackStepFaultTest, AnUpdateReplacingAReplacedFileKilledAtAnyStepIsUndoneOrFinished) {
  const QString first = Pack();
  QTemporaryDir second;
  const QString update = second.filePath(QFileInfo(first).fileName());
  for (QDirIterator found(first, QDir::Files, QDirIterator::Subdirectories); found.hasNext();) {
    const QString path = found.next();
    const QString to = update + path.mid(first.size());
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::copy(path, to);
  }
  test::WriteBytes(update + "/data/scripts/stdvs.lua", "the second version's stdvs");
  QDir().mkpath(update + "/data/maps/deep");
  test::WriteBytes(update + "/data/maps/deep/Shoal.xan", "a file of the second version");
  KillAtEveryStep(
      [&](test::SampleInstall& install) {
        ASSERT_EQ(Cli(install, {"install", "GAME", first, "--replace-files"}).status, 0);
      },
      {"install", "GAME", update, "--replace-files"},
      [](const Files& files) {
        return files.count("data/maps/deep/Shoal.xan") == 1 &&
               files.at("data/scripts/stdvs.lua") == "the second version's stdvs";
      },
      [&](const QByteArray& packs) { return packs.contains(update.toUtf8()); },
      InstallFilesAndFolders);
}

}  // namespace
}  // namespace rostrel::faults
