// SPDX-License-Identifier: GPL-3.0-or-later
// Map packs under real faults: a zip written on a full disk or into a folder that refuses it
// leaves nothing behind, and a folder pack that cannot be read whole is refused, naming what.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QFile>

#include "document/error.h"
#include "document/packs/packsource.h"
#include "document/packs/packwriter.h"
#include "faultsandbox.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"

namespace rostrel::faults {
namespace {

namespace fs = std::filesystem;

// The fixed seed gives the same bytes on every run; random bytes barely compress, so a 3 MiB entry
// stays well above a 1 MiB tmpfs.
std::string RandomBytes(std::size_t size) {
  std::mt19937 random(1);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

// Sorted, so that comparisons with expected lists do not depend on the order of the directory; an
// empty folder gives an empty vector.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PackFaultTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Capabilities come back first and the mount goes last, so chmod still finds the locked path;
    // the mode restored is always 0755, whatever it was before.
    FaultSandbox::SetOverridePermissions(true);
    if (!locked_.empty()) chmod(locked_.c_str(), 0755);
    if (!mounted_.empty()) FaultSandbox::Unmount(mounted_);
  }
  // A tmpfs of the given size; empty with the reason when refused.
  std::string Mount(std::size_t bytes) {
    // Enter caches its answer, so only the first test in the process pays for the namespace.
    if (std::string why = FaultSandbox::Enter(); !why.empty())
      return "no private mount namespace (" + why + ")";
    mounted_ = FaultSandbox::MountTmpfs(bytes);
    if (mounted_.empty()) return "the machine refused to mount a tmpfs";
    return {};
  }
  // Takes away the bits of path and the process's right to pass over them; false when this
  // process still may do what probe tries.
  template <typename Probe>
  bool Lock(const fs::path& path, mode_t mode, Probe probe) {
    // locked_ is set before chmod so that TearDown restores the bits even when a later step fails
    // or the test skips.
    locked_ = path;
    if (chmod(path.c_str(), mode) != 0) return false;
    FaultSandbox::SetOverridePermissions(false);
    // The probe runs after the capabilities are dropped; if it still succeeds, the fault cannot be
    // made here and the caller skips.
    return !probe();
  }
  std::string mounted_;
  fs::path locked_;
};

TEST_F(PackFaultTest, ZipOnAFullDiskLeavesNoFile) {
  if (std::string why = Mount(1 << 20); !why.empty()) GTEST_SKIP() << why;
  const fs::path zip = fs::path(mounted_) / "Isle.zip";
  try {
    PackWriter writer(QString::fromStdString(zip.string()));
    writer.AddBytes("data/tweak/scripts.xml", "<xomArchive/>\r\n");
    writer.AddBytes("data/maps/Isle.map", RandomBytes(3 << 20));
    writer.Commit();
    ADD_FAILURE() << "a zip larger than the disk was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), Failure::CannotWrite);
    EXPECT_THAT(FailureText(e).toStdString(), ::testing::HasSubstr(zip.string()));
  }
  // The mount's root must be empty: no partial zip and no temporary of the writer.
  EXPECT_EQ(Entries(mounted_), std::vector<std::string>());
}

TEST_F(PackFaultTest, ZipInAFolderThatRefusesItLeavesTheOldOne) {
  // With 8 MiB there is room enough, so only the folder's bits can refuse the zip.
  if (std::string why = Mount(8 << 20); !why.empty()) GTEST_SKIP() << why;
  const fs::path folder = fs::path(mounted_) / "exports";
  fs::create_directory(folder);
  const QString zip = QString::fromStdString((folder / "Isle.zip").string());
  test::WriteBytes(zip, "old");
  // True when the process can still create and remove a file in the folder.
  const auto writes = [&] {
    const int fd = open((folder / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    close(fd);
    unlink((folder / "probe").c_str());
    return true;
  };
  // 0555 leaves the folder readable and searchable but not writable, so the old zip can still be
  // read afterwards.
  if (!Lock(folder, 0555, writes)) GTEST_SKIP() << "this process writes where the bits forbid it";
  try {
    PackWriter writer(zip);
    writer.AddBytes("data/maps/Isle.map", "new");
    writer.Commit();
    ADD_FAILURE() << "the zip was written into a read-only folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), Failure::CannotWrite);
  }
  EXPECT_EQ(test::ReadBytes(zip), "old");
  // The old zip must be untouched, with no temporary left beside it.
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"Isle.zip"});
}

TEST_F(PackFaultTest, FolderPackWithAnUnreadablePartIsRefused) {
  if (std::string why = Mount(8 << 20); !why.empty()) GTEST_SKIP() << why;
  const fs::path root = fs::path(mounted_) / "Isle";
  fs::create_directories(root / "data/maps");
  fs::create_directories(root / "data/scripts/Isle");
  test::WriteBytes(QString::fromStdString((root / "data/maps/Isle.map").string()), "map");
  test::WriteBytes(QString::fromStdString((root / "data/scripts/Isle/a.lua").string()), "lua");
  // A file and a folder are tried in turn; each is locked with mode 0 on its own, and is restored
  // at the end of the loop so that the next case has only one unreadable part.
  for (const fs::path& part : {root / "data/maps/Isle.map", root / "data/scripts/Isle"}) {
    const auto reads = [&] {
      // open with O_RDONLY also succeeds on a directory, so one probe serves both parts.
      const int fd = open(part.c_str(), O_RDONLY);
      if (fd >= 0) close(fd);
      return fd >= 0;
    };
    if (!Lock(part, 0, reads)) GTEST_SKIP() << "this process reads what the bits forbid";
    try {
      PackSource::Open(QString::fromStdString(root.string()));
      ADD_FAILURE() << part << ": the pack opened without it";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), Failure::CannotRead) << part;
      EXPECT_THAT(FailureText(e).toStdString(), ::testing::HasSubstr(part.string())) << part;
    }
    // Undone here rather than in TearDown, which restores only the last path that was locked.
    FaultSandbox::SetOverridePermissions(true);
    chmod(part.c_str(), 0755);
  }
}

}  // namespace
}  // namespace rostrel::faults
