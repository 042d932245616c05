// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "support/filebytes.h"

namespace rostrel::cli::test {
namespace {

// Where an export writes: a place below the install (its root is "GAME/") or outside it
// (below "OUT/"), and a link made there first when the case needs one.
struct OutputCase {
  const char* label;
  QString output;
  QString link = {};        // made at output's place, or at the start of it
  QString linkTarget = {};  // where the link leads, "GAME/" or "OUT/" as above
};

std::ostream& operator<<(std::ostream& stream, const OutputCase& output) {
  return stream << output.label;
}

class CliExportOutput : public SampleInstallTest, public ::testing::WithParamInterface<OutputCase> {
 protected:
  void SetUp() override {
    // Two saves leave both backups beside the map list.
    ASSERT_EQ(Cli({"set", "GAME", "Tin", "Lock=1"}).status, 0);
    ASSERT_EQ(Cli({"set", "GAME", "Tin", "Lock=0"}).status, 0);
    ASSERT_TRUE(QFileInfo::exists(InstallPath("data/tweak/scripts.xml.orig")));
    ASSERT_TRUE(QFileInfo::exists(InstallPath("data/tweak/scripts.xml.bak")));
  }

  QString Root() const { return QFileInfo(Executable()).absolutePath(); }
  QString Placed(QString path) const {
    return path.replace(QStringLiteral("GAME/"), Root() + u'/')
        .replace(QStringLiteral("OUT/"), out_.path() + u'/');
  }

  QTemporaryDir out_;
};

// The install's own files are never an export's output, however the path reaches them, and
// whether or not the export is told to replace an existing file: nothing is written.
TEST_P(CliExportOutput, AnOutputInTheInstallIsRefusedWithNothingWritten) {
  const OutputCase& output = GetParam();
  if (!output.link.isEmpty()) {
    ASSERT_TRUE(QFile::link(Placed(output.linkTarget), Placed(output.link)));
  }
  const auto install = EntriesBelow(Root());
  const auto outside = EntriesBelow(out_.path());
  for (const QStringList& options : {QStringList{}, QStringList{"--replace-output"}}) {
    const ProgramRun run =
        Cli(QStringList{"export", "GAME", "Tin", "--output", Placed(output.output)} + options);
    EXPECT_EQ(run.status, 1) << options.join(' ').toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("install")) << run.err.toStdString();
    EXPECT_EQ(EntriesBelow(Root()), install) << options.join(' ').toStdString();
    EXPECT_EQ(EntriesBelow(out_.path()), outside) << options.join(' ').toStdString();
  }
  EXPECT_EQ(Cli({"list", "GAME"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    InstallFiles, CliExportOutput,
    ::testing::Values(OutputCase{"the map list", "GAME/data/tweak/scripts.xml"},
                      OutputCase{"the original backup", "GAME/data/tweak/scripts.xml.orig"},
                      OutputCase{"the previous backup", "GAME/data/tweak/scripts.xml.bak"},
                      OutputCase{"the record of packs", "GAME/data/tweak/rostrel-packs.json"},
                      OutputCase{"the journal", "GAME/data/tweak/rostrel-packs.journal"},
                      OutputCase{"a map file", "GAME/data/maps/Tin.xan"},
                      OutputCase{"a databank file", "GAME/data/databanks/Tin.xml"},
                      OutputCase{"a new file in the data folder", "GAME/data/maps/Tin.zip"},
                      OutputCase{"the executable", "GAME/Skarrow.exe"},
                      OutputCase{"the executable in other letters", "GAME/SKARROW.EXE"},
                      OutputCase{"a link to the map list", "OUT/pack.zip", "OUT/pack.zip",
                                 "GAME/data/tweak/scripts.xml"},
                      OutputCase{"a new file through a folder link into data", "OUT/maps/Tin.zip",
                                 "OUT/maps", "GAME/data/maps"},
                      OutputCase{"a path with .. from a folder link into data",
                                 "OUT/maps/../tweak/scripts.xml", "OUT/maps", "GAME/data/maps"},
                      OutputCase{"a path with .. below the install",
                                 "GAME/data/maps/custom/../../tweak/scripts.xml"}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.label))
        if (std::isalnum((unsigned char)c)) name += c;
      return name;
    });

using CliExportOverFile = SampleInstallTest;

// A file of the user's at the output is replaced only when the export is told to.
TEST_F(CliExportOverFile, AnExistingFileIsReplacedOnlyWhenTold) {
  QTemporaryDir out;
  const QString mine = out.filePath("mine.zip");
  rostrel::test::WriteBytes(mine, "my only copy");
  const ProgramRun refused = Cli({"export", "GAME", "Tin", "--output", mine});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains("--replace-output")) << refused.err.toStdString();
  EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
  EXPECT_EQ(rostrel::test::ReadBytes(mine), "my only copy");
  EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"mine.zip"});

  const ProgramRun replaced = Cli({"export", "GAME", "Tin", "--output", mine, "--replace-output"});
  ASSERT_EQ(replaced.status, 0) << replaced.err.toStdString();
  EXPECT_TRUE(rostrel::test::ReadBytes(mine).starts_with("PK"));
}

}  // namespace
}  // namespace rostrel::cli::test
