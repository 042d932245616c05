// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the map list under real faults: a read-only file system, an unwritable folder, a full
// disk (with a file that fits in QFile's 16 KiB write buffer and one that does not) and a
// process killed in the middle of a save. In every case the failure is reported, the previous
// file stays byte for byte, no temporary file is left, and the document stays unsaved and
// saves once the fault is gone.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "document/gamedocument.h"
#include "faultsandbox.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kQFileBuffer = 16 * 1024;

std::string ReadBytes(const fs::path& file) {
  return test::ReadBytes(QString::fromStdString(file.string()));
}

// The folder's entries but the backups a save keeps, so that a temporary left shows.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path extension = entry.path().extension();
    if (extension != ".orig" && extension != ".bak") names.insert(entry.path().filename());
  }
  return names;
}

// The file and its folder as they stood before a save was tried.
struct Snapshot {
  std::string bytes;
  std::set<std::string> entries;
};

class SaveFaultTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FaultSandbox::SetOverridePermissions(true);
    if (!mounted_.empty()) FaultSandbox::Unmount(mounted_);
  }

  // A tmpfs of the given size holding tweak/scripts.xml; empty with the reason when refused.
  std::string MountInstall(std::size_t bytes) {
    if (std::string why = FaultSandbox::Enter(); !why.empty())
      return "no private mount namespace (" + why + ")";
    mounted_ = FaultSandbox::MountTmpfs(bytes);
    if (mounted_.empty()) return "the machine refused to mount a tmpfs";
    UseFolder(mounted_);
    return {};
  }

  void UseFolder(const fs::path& root) {
    root_ = root;
    fs::create_directory(root_ / "tweak");
    fs::copy_file(test::OriginalSamplePath("data/tweak/scripts.xml").toStdString(), File());
  }

  fs::path Tweak() const { return root_ / "tweak"; }
  fs::path File() const { return Tweak() / "scripts.xml"; }

  // The sample's map list with extra maps added and saved, then one more map added unsaved.
  GameDocument OpenChanged(int extraMaps) {
    FolderSet folders;
    folders.MapListFile = QString::fromStdString(File().string());
    GameDocument document = LoadMapList(folders);
    for (int i = 0; i < extraMaps; ++i) document.AddMap("Extra map " + std::to_string(i));
    if (extraMaps > 0) document.Save();
    document.AddMap("Unsaved map");
    return document;
  }

  Snapshot Snap() const { return {ReadBytes(File()), Entries(Tweak())}; }

  void ExpectSaveFails(GameDocument& document, const Snapshot& before) {
    try {
      document.Save();
      ADD_FAILURE() << "the save went through despite the fault";
    } catch (const Error& e) {
      EXPECT_THAT(FailureText(e).toStdString(), ::testing::HasSubstr(File().string()));
    }
    EXPECT_EQ(ReadBytes(File()), before.bytes) << "the previous file changed";
    EXPECT_EQ(Entries(Tweak()), before.entries) << "a temporary file was left";
    EXPECT_TRUE(document.IsModified());
  }

  void ExpectSaveSucceeds(GameDocument& document, const Snapshot& before) {
    document.Save();
    EXPECT_EQ(ReadBytes(File()), document.Maps().ToBytes());
    EXPECT_EQ(Entries(Tweak()), before.entries);
    EXPECT_FALSE(document.IsModified());
  }

  fs::path root_;
  std::string mounted_;
};

TEST_F(SaveFaultTest, ReadOnlyFileSystem) {
  if (std::string why = MountInstall(1 << 20); !why.empty()) GTEST_SKIP() << why;
  GameDocument document = OpenChanged(0);
  const Snapshot before = Snap();
  if (!FaultSandbox::SetReadOnly(mounted_, true))
    GTEST_SKIP() << "the machine refused to remount the tmpfs read-only";
  ExpectSaveFails(document, before);
  ASSERT_TRUE(FaultSandbox::SetReadOnly(mounted_, false));
  ExpectSaveSucceeds(document, before);
}

TEST_F(SaveFaultTest, UnwritableFolder) {
  if (std::string why = MountInstall(1 << 20); !why.empty()) GTEST_SKIP() << why;
  GameDocument document = OpenChanged(0);
  const Snapshot before = Snap();
  ASSERT_EQ(chmod(Tweak().c_str(), 0555), 0);
  FaultSandbox::SetOverridePermissions(false);
  // Only a folder that refuses a new file is the fault this case is about.
  const int probe = open((Tweak() / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
  if (probe >= 0) {
    close(probe);
    unlink((Tweak() / "probe").c_str());
    GTEST_SKIP() << "this process writes into a folder whose bits forbid it";
  }
  ExpectSaveFails(document, before);
  FaultSandbox::SetOverridePermissions(true);
  ASSERT_EQ(chmod(Tweak().c_str(), 0755), 0);
  ExpectSaveSucceeds(document, before);
}

// Full disk: a small file fails when the buffer is flushed, a large one in mid-write.
class FullDiskTest : public SaveFaultTest, public ::testing::WithParamInterface<int> {};

TEST_P(FullDiskTest, FailsAndSavesOnceThereIsRoom) {
  if (std::string why = MountInstall(1 << 20); !why.empty()) GTEST_SKIP() << why;
  GameDocument document = OpenChanged(GetParam());
  const std::size_t size = document.Maps().ToBytes().size();
  if (GetParam() == 0)
    ASSERT_LT(size, kQFileBuffer);
  else
    ASSERT_GT(size, kQFileBuffer);
  const Snapshot before = Snap();
  const fs::path filler = root_ / "filler";
  // The large file finds room for half of it before the disk is full.
  ASSERT_TRUE(FaultSandbox::FillFileSystem(filler, GetParam() == 0 ? 0 : size / 2));
  ExpectSaveFails(document, before);
  fs::remove(filler);
  ExpectSaveSucceeds(document, before);
}

INSTANTIATE_TEST_SUITE_P(FileSizes, FullDiskTest, ::testing::Values(0, 200), [](const auto& info) {
  return info.param == 0 ? "SmallerThanBuffer" : "LargerThanBuffer";
});

bool StillRunning(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// True once the process holds a file open in folder: the temporary of the save proper, written
// before any backup is made. The install's lock, which a save holds open beside the file, is
// not what it writes.
bool WaitForFileOpenIn(pid_t pid, const fs::path& folder) {
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string prefix = folder.string() + "/";
  const std::string lock = (folder / "scripts.xml.lock").string();
  while (StillRunning(pid)) {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(fds, error)) {
      const std::string open = fs::read_symlink(fd.path(), error).string();
      if (open.starts_with(prefix) && open != lock) return true;
    }
  }
  return false;
}

TEST_F(SaveFaultTest, ProcessKilledDuringSave) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  UseFolder(dir.path().toStdString());
  GameDocument document = OpenChanged(0);
  // Padding makes the save long enough to be caught while it writes.
  std::string padded = document.Maps().ToBytes();
  for (int i = 0; i < 1000000; ++i) padded += "    <!-- padding line -->\r\n";
  FolderSet folders;
  folders.MapListFile = QString::fromStdString(File().string());
  GameDocument big(folders, MapList::FromBytes(padded));
  const Snapshot before = Snap();

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      big.Save(GameDocument::SaveMode::Overwrite);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  const bool caught = WaitForFileOpenIn(child, Tweak());
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(caught) << "the save ended before it could be caught writing";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadBytes(File()), before.bytes) << "the previous file changed";
  // The killed save's lock stays until the next save takes it over.
  std::set<std::string> expected = before.entries;
  expected.insert("scripts.xml.lock");
  EXPECT_EQ(Entries(Tweak()), expected) << "a temporary file was left";
  ExpectSaveSucceeds(document, before);
}

}  // namespace
}  // namespace rostrel::faults
