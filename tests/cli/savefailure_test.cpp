#include <gtest/gtest.h>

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

class CliSaveFailure : public SampleInstallTest,
                       public ::testing::WithParamInterface<QStringList> {};

TEST_P(CliSaveFailure, ExitsWithOneAndKeepsTheOldFile) {
  const QString tweak = InstallPath("data/tweak");
  if (!CanMountReadOnly(tweak)) GTEST_SKIP() << "this machine refuses a mount namespace";

  const QByteArray before = MapListBytes();
  const ProgramRun run =
      RunWithReadOnlyFolder(tweak, QStringList{CliProgram()} + WithExecutable(GetParam()));
  ASSERT_NE(run.status, kNoReadOnlyMount);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("scripts.xml")) << run.err.toStdString();
  EXPECT_EQ(MapListBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, CliSaveFailure,
                         ::testing::Values(QStringList{"add", "GAME", "Fresh"},
                                           QStringList{"set", "GAME", "Tin", "Lock=1"},
                                           QStringList{"delete", "GAME", "Tin"}));

}  // namespace
}  // namespace rostrel::cli::test
