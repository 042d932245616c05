// SPDX-License-Identifier: GPL-3.0-or-later
// Commands that save hold the install's lock from before they read the map list to after
// they write it, so commands run at the same time never lose each other's changes.

#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "document/install/installlock.h"

namespace rostrel::cli::test {
namespace {

using OneWriter = SampleInstallTest;

TEST_F(OneWriter, AddsRunTogetherAllLand) {
  constexpr int kCommands = 20;
  std::vector<std::unique_ptr<QProcess>> running;
  for (int i = 0; i < kCommands; ++i) {
    auto process = std::make_unique<QProcess>();
    // Each waits long enough for all the others, even in a slow sanitizer build.
    process->start(CliProgram(), WithExecutable({"--wait", "300", "add", "GAME",
                                                 QStringLiteral("Pack %1").arg(i)}));
    running.push_back(std::move(process));
  }
  for (auto& process : running) {
    ASSERT_TRUE(process->waitForFinished(300000));
    EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
  }
  const ProgramRun list = Cli({"list", "GAME"});
  for (int i = 0; i < kCommands; ++i)
    EXPECT_TRUE(list.out.contains(QStringLiteral("\nPack %1\n").arg(i).toUtf8())) << i;
}

TEST_F(OneWriter, ACommandThatCannotTakeTheLockNamesItsHolderAndChangesNothing) {
  InstallLock held(InstallPath("data/tweak/scripts.xml"));
  held.Acquire(std::chrono::milliseconds(0));
  const QByteArray before = MapListBytes();
  for (const QStringList& command : {QStringList{"--wait", "0", "add", "GAME", "Fresh"},
                                     QStringList{"--wait", "0.2", "delete", "GAME", "Tin"}}) {
    const ProgramRun run = Cli(command);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QByteArray::number(QCoreApplication::applicationPid())))
        << run.err.toStdString();
  }
  EXPECT_EQ(MapListBytes(), before);
  // Reading needs no lock.
  EXPECT_EQ(Cli({"list", "GAME"}).status, 0);
}

// Each is wrong usage before anything is read: not a number, or none a wait can last.
TEST_F(OneWriter, WaitMustBeANumberOfSeconds) {
  const QByteArray before = MapListBytes();
  for (const char* seconds : {"soon", "-1", "", "nan", "NaN", "-nan", "inf", "-inf", "1e400"}) {
    const ProgramRun run = Cli({"--wait", seconds, "add", "GAME", "Fresh"});
    EXPECT_EQ(run.status, 2) << seconds;
    EXPECT_TRUE(run.err.contains("no number of seconds to wait\nUsage: "))
        << seconds << ": " << run.err.toStdString();
  }
  EXPECT_EQ(MapListBytes(), before);
}

TEST_F(OneWriter, RestoreBringsBackTheOriginalAndThePreviousVersion) {
  const QByteArray original = MapListBytes();
  ASSERT_EQ(Cli({"set", "GAME", "Tin", "Lock=1"}).status, 0);
  const QByteArray first = MapListBytes();
  ASSERT_EQ(Cli({"set", "GAME", "Tin", "Lock=2"}).status, 0);
  const QByteArray second = MapListBytes();

  ProgramRun run = Cli({"restore", "GAME", "--previous"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), first);
  run = Cli({"restore", "GAME", "--original"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), original);
  // What a restore replaces is kept as any save keeps it.
  run = Cli({"restore", "GAME", "--previous"});
  EXPECT_EQ(MapListBytes(), first);
  EXPECT_NE(second, first);
}

TEST_F(OneWriter, RestoreTakesExactlyOneOfItsOptions) {
  for (const QStringList& command :
       {QStringList{"restore", "GAME"}, QStringList{"restore", "GAME", "--original", "--previous"},
        QStringList{"list", "GAME", "--original"}})
    EXPECT_EQ(Cli(command).status, 2) << command.join(' ').toStdString();
}

}  // namespace
}  // namespace rostrel::cli::test
