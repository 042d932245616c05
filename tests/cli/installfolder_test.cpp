// SPDX-License-Identifier: GPL-3.0-or-later
// rostrel-cli on an install whose folder a Latin-1 system named: the byte 0xE9 is no UTF-8,
// and the command line hands it over as it stands.

#include <cstdio>

#include <QFile>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "support/sampleinstall.h"

namespace rostrel::cli::test {
namespace {

class CliLatin1Folder : public ::testing::Test {
 protected:
  void RenameBack() { named_.RenameBack(); }

  // Runs rostrel-cli with the command, the executable in the renamed folder and more; the
  // shell spells the folder's bytes, which a QString cannot hold.
  ProgramRun Cli(const QString& command, const QStringList& more = {}) const {
    const QString script = QStringLiteral(
        "program=$1 command=$2 game=$(printf '%s\\351' \"$3\")/Skarrow.exe; shift 3; "
        "exec \"$program\" \"$command\" \"$game\" \"$@\"");
    const QStringList arguments{"-c",         script,  "sh",
                                CliProgram(), command, QFile::decodeName(readable_ + "-caf")};
    return RunProgram("/bin/sh", arguments + more);
  }

  rostrel::test::Latin1NamedInstall named_;
  const rostrel::test::SampleInstall& install_ = named_.Install();
  const QByteArray& readable_ = named_.Readable();
  const QByteArray& latin1_ = named_.Latin1();
};

TEST_F(CliLatin1Folder, ChecksAddsAndNamesTheFolderAsItsBytesRead) {
  ProgramRun run = Cli("check");
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith("Maps checked: 5. Nothing to report")) << run.out.toStdString();

  run = Cli("add", {"Fresh"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();

  // Its bytes shown as Latin-1 characters, as the map list's bytes are.
  ASSERT_EQ(std::rename((latin1_ + "/data/maps").constData(), (latin1_ + "/maps").constData()), 0);
  run = Cli("list");
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(run.err.contains(readable_ + "-caf\xC3\xA9/data/maps/ is missing"))
      << run.err.toStdString();
  ASSERT_EQ(std::rename((latin1_ + "/maps").constData(), (latin1_ + "/data/maps").constData()), 0);

  RenameBack();
  EXPECT_NE(install_.Read("data/tweak/scripts.xml").indexOf("'Fresh'"), -1);
  EXPECT_TRUE(QFile::exists(install_.Path("data/databanks/Fresh.xml")));
}

}  // namespace
}  // namespace rostrel::cli::test
