// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cliharness.h"
#include "document/packs/archivemaker.h"
#include "document/packs/packsource.h"

namespace rostrel::cli::test {
namespace {

// Where standard output goes: a file such as /dev/full, or nowhere, the descriptor closed.
struct Sink {
  const char* label;
  QString file;  // empty: closed
};

std::ostream& operator<<(std::ostream& stream, const Sink& sink) {
  return stream << sink.label;
}

// Runs rostrel-cli with its standard output going to the sink, as a shell redirection does.
const QString kSinkScript = QStringLiteral(
    "sink=$1; shift\n"
    "if [ -z \"$sink\" ]; then exec \"$@\" >&-; else exec \"$@\" > \"$sink\"; fi\n");

class CliOutputFailure : public SampleInstallTest, public ::testing::WithParamInterface<Sink> {
 protected:
  ProgramRun CliIntoSink(const QStringList& arguments) const {
    return RunProgram(QStringLiteral("bash"),
                      QStringList{"-c", kSinkScript, "bash", GetParam().file, CliProgram()} +
                          WithExecutable(arguments));
  }

  // A pack of one map, Isle, made from its map file.
  QString Pack() {
    const QString path = dir_.filePath("Islands.zip");
    rostrel::test::MakeArchive(path, rostrel::test::ArchiveFormat::Zip,
                               {{"Islands/data/maps/Isle.xan", "isle"}});
    return path;
  }

  QString Root() const { return QFileInfo(Executable()).absolutePath(); }

  QTemporaryDir dir_;
};

// The plan is what the command will do: when it cannot be printed, nothing is done, and the
// exit status says so.
TEST_P(CliOutputFailure, AnInstallWhosePlanCannotBePrintedChangesNothing) {
  const auto before = EntriesBelow(Root());
  const ProgramRun run = CliIntoSink({"install", "GAME", Pack()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("Cannot write the output")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("nothing was changed")) << run.err.toStdString();
  EXPECT_EQ(EntriesBelow(Root()), before);
  EXPECT_FALSE(Cli({"list", "GAME"}).out.contains("Isle"));
}

TEST_P(CliOutputFailure, AnUninstallWhosePlanCannotBePrintedChangesNothing) {
  ASSERT_EQ(Cli({"install", "GAME", Pack()}).status, 0);
  const auto before = EntriesBelow(Root());
  const ProgramRun run = CliIntoSink({"uninstall", "GAME", "Islands"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("nothing was changed")) << run.err.toStdString();
  EXPECT_EQ(EntriesBelow(Root()), before);
  EXPECT_TRUE(Cli({"packs", "GAME"}).out.startsWith("pack\tIslands\t"));
}

// An export lists the pack's files once the pack is written: a listing lost then is said, with
// a status of its own, and never taken for a refusal.
TEST_P(CliOutputFailure, AnExportWhoseListingCannotBePrintedSaysItIsDone) {
  const QString zip = dir_.filePath("Tin.zip");
  const ProgramRun run = CliIntoSink({"export", "GAME", "Tin", "--output", zip});
  EXPECT_EQ(run.status, 4);
  EXPECT_TRUE(run.err.contains("Cannot write the output")) << run.err.toStdString();
  ASSERT_TRUE(QFileInfo::exists(zip));
  EXPECT_TRUE(PackSource::Open(zip).Find("data/maps/Tin.xan"));
}

using CliClosedOutput = SampleInstallTest;

// A closed standard output is no descriptor for the next file the program opens to take: what
// is printed then fails, however short, and never lands in something else.
TEST_F(CliClosedOutput, WhatIsPrintedIsNeverTakenInByAnotherDescriptor) {
  ASSERT_EQ(
      Cli({"delete", "GAME", "ChuteToVictory", "CarpetCapers", "Wild Tin", "Café Chaos"}).status,
      0);
  // One name of seven characters and its line break: eight bytes, as much as an eventfd takes.
  ASSERT_EQ(Cli({"rename", "GAME", "Tin", "Tin1234"}).status, 0);
  const ProgramRun run =
      RunProgram(QStringLiteral("bash"),
                 QStringList{"-c", "exec \"$@\" >&-", "bash", CliProgram(), "list", Executable()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("Cannot write the output")) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FullOrClosed, CliOutputFailure,
                         ::testing::Values(Sink{"AFullDisk", QStringLiteral("/dev/full")},
                                           Sink{"AClosedOutput", QString()}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace rostrel::cli::test
