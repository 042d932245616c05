// SPDX-License-Identifier: GPL-3.0-or-later
// Another program changes the map list while a save runs, with every core kept busy: it writes
// a whole new file of the same size in place, or writes one beside and renames it in, at any
// moment of the save or just as the save puts its backup in place. A change that the file's
// name still led to once it was made is never lost: the save refuses and leaves it (and the
// backup as it was), or the save was in place first and the change went into the saved file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

// Keeps every core busy while it lives, so that the save and the other program are slowed
// and cut into at any moment, as on a loaded machine.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~BusyCores() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> threads_;
};

enum class Change { WrittenInPlace, RenamedIn };

// Makes the change; returns whether the file's name still led to the file changed once the
// change was made.
bool MakeChange(const QString& path, const std::string& bytes, Change how) {
  const QByteArray name = QFile::encodeName(path);
  if (how == Change::RenamedIn) {
    const QString beside = path + ".other";
    test::WriteBytes(beside, bytes);
    return std::rename(QFile::encodeName(beside).constData(), name.constData()) == 0;
  }
  const int fd = open(name.constData(), O_WRONLY | O_TRUNC);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  struct stat changed {
  }, named{};
  const bool stillNamed = fstat(fd, &changed) == 0 && stat(name.constData(), &named) == 0 &&
                          changed.st_dev == named.st_dev && changed.st_ino == named.st_ino;
  close(fd);
  return written && stillNamed;
}

// When the change is made: at any moment from the save's start on, or a moment after the save
// has put its backup in place, the last step before the file itself.
enum class Moment { Any, AsTheBackupLands };

void WaitForMoment(Moment moment, const QString& backup, std::mt19937& random) {
  if (moment == Moment::Any) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 90000));
    return;
  }
  const QByteArray name = QFile::encodeName(backup);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  struct stat status {};
  while (stat(name.constData(), &status) != 0 && std::chrono::steady_clock::now() < end) {
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 50);
  while (std::chrono::steady_clock::now() < until) {
  }
}

TEST(RacingChange, AChangeMadeWhileASaveRunsIsNeverLost) {
  test::SampleInstall install;
  const QString file = install.Path("data/tweak/scripts.xml");
  const QString backup = file + ".bak";
  const std::string original = test::ReadBytes(file);
  const std::size_t digit = original.find("<BonusTime>") + std::strlen("<BonusTime>");
  ASSERT_LT(digit, original.size());
  std::mt19937 random(20261218);
  constexpr int kRounds = 32;
  int lost = 0, refused = 0, made = 0;
  const BusyCores busy;
  for (int round = 0; round < kRounds; ++round) {
    test::WriteBytes(file, original);
    QFile::remove(backup);
    std::string changed = original;
    changed[digit] = char('A' + round % 26);
    const Change how = round % 2 ? Change::RenamedIn : Change::WrittenInPlace;
    const Moment moment = round % 4 < 2 ? Moment::AsTheBackupLands : Moment::Any;
    QProcess save;
    save.start(ROSTREL_CLI, {"set", install.Executable(), "Tin", "Lock=1"});
    ASSERT_TRUE(save.waitForStarted());
    WaitForMoment(moment, backup, random);
    const bool named = MakeChange(file, changed, how);
    ASSERT_TRUE(save.waitForFinished(60000));
    if (save.exitCode() != 0) {
      ++refused;
      // A save refused at its last step takes its backups back too.
      EXPECT_FALSE(QFileInfo::exists(backup)) << "round " << round;
    }
    if (!named) continue;
    ++made;
    const std::string now = test::ReadBytes(file);
    if (now.size() <= digit || now[digit] != changed[digit]) {
      ++lost;
      ADD_FAILURE() << "round " << round
                    << (how == Change::RenamedIn ? ", renamed in" : ", in place")
                    << ": the change is gone from the file, the save exited " << save.exitCode()
                    << ": " << save.readAllStandardError().toStdString();
    }
  }
  EXPECT_EQ(lost, 0) << "of " << made << " changes, " << refused << " saves refused";
}

}  // namespace
}  // namespace rostrel::faults
