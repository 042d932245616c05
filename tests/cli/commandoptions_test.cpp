// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "cliharness.h"

namespace rostrel::cli::test {
namespace {

// The options of every command, and each command's own, as each takes them in practice.
const QStringList kProgramOptions{"help", "version", "wait"};
// Options that every writing command accepts; the table below adds them to each such command's own
// list.
const QStringList kWriting{"dry-run", "replace-read-only"};
// These options need a value, so the refusal test passes them as "--name=1". Otherwise the parser
// might fail for a missing value instead of refusing the option.
const QStringList kTakingValues{"output", "to", "map"};

struct OwnOptions {
  const char* command;
  QStringList options;
};

// Each row names a command and the options it takes beyond kProgramOptions. The table drives both
// parameterized tests below.
const OwnOptions kOwnOptions[] = {
    {"list", {"json"}},
    {"show", {"json"}},
    {"add", kWriting},
    {"set", kWriting + QStringList{"map"}},
    {"delete", kWriting},
    {"restore", kWriting + QStringList{"original", "previous"}},
    {"check", {"json"}},
    {"install", kWriting + QStringList{"json", "replace-files", "keep-files"}},
    {"uninstall", kWriting + QStringList{"json"}},
    {"disable", kWriting + QStringList{"json"}},
    {"enable", kWriting + QStringList{"json", "replace-files", "keep-files"}},
    {"packs", {"json"}},
    {"export", {"output", "allow-missing", "replace-output"}},
    {"duplicate", kWriting},
    {"rename", kWriting + QStringList{"json"}},
    {"move", kWriting + QStringList{"to"}},
};

// Gives gtest the command's name when it prints a failing parameter.
std::ostream& operator<<(std::ostream& stream, const OwnOptions& own) {
  return stream << own.command;
}

// The options a help text lists, by their long names.
QStringList ListedOptions(const QByteArray& help) {
  // Matches a line that starts with two spaces, an optional short form, then a long name. For
  // example, "  -h, --help  Show help" captures "help". The object is static, so the pattern is
  // compiled only once.
  static const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?--([a-z-]+)"),
                                         QRegularExpression::MultilineOption);
  QStringList names;
  for (const auto& match : option.globalMatch(QString::fromUtf8(help))) names << match.captured(1);
  // Sorting makes the comparison ignore the order of the help text. Duplicates are kept, so an
  // option listed twice makes the comparison fail.
  names.sort();
  return names;
}

QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

// This collects command options only; kProgramOptions are added by the caller. removeDuplicates
// keeps the first occurrence of each option.
QStringList EveryOption() {
  QStringList all;
  for (const OwnOptions& own : kOwnOptions) all += own.options;
  all.removeDuplicates();
  return all;
}

// The program's own help lists every option, for the man page made from it.
TEST(CliOptions, TheProgramsHelpListsEveryOption) {
  const ProgramRun run = RunProgram(CliProgram(), {"--help"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(ListedOptions(run.out), Sorted(kProgramOptions + EveryOption()));
}

class CliCommandOptions : public SampleInstallTest,
                          public ::testing::WithParamInterface<OwnOptions> {};

TEST_P(CliCommandOptions, HelpListsTheCommandsOwnOptionsAndNoOther) {
  // The command's help needs no install, so the program is run without GAME.
  const ProgramRun run = RunProgram(CliProgram(), {GetParam().command, "--help"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(ListedOptions(run.out), Sorted(kProgramOptions + GetParam().options))
      << run.out.toStdString();
}

// An option of another command is refused by name with the usage exit, before anything is
// read or written; an option of its own is not.
TEST_P(CliCommandOptions, RefusesEveryOptionItDoesNotOwn) {
  const QByteArray before = MapListBytes();
  for (const QString& option : EveryOption()) {
    // For example, "output" becomes "--output=1" and "json" becomes "--json".
    const QString given = kTakingValues.contains(option) ? "--" + option + "=1" : "--" + option;
    const ProgramRun run = Cli({GetParam().command, "GAME", given});
    // This accepts both "take --x" and "takes --x". The \b keeps a name from matching a longer
    // option that starts with it.
    const QRegularExpression refusal(QStringLiteral("takes? --%1\\b").arg(option));
    // An owned option may still fail for other reasons, such as a missing argument, so only the
    // absence of a refusal is checked.
    if (GetParam().options.contains(option)) {
      EXPECT_FALSE(QString::fromUtf8(run.err).contains(refusal)) << run.err.toStdString();
      continue;
    }
    // Exit status 2 is the usage error, which is different from status 1 for a command that was
    // refused.
    EXPECT_EQ(run.status, 2) << GetParam().command << " --" << option.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(refusal)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("\nUsage: ")) << run.err.toStdString();
  }
  // None of the runs in the loop, refused or not, may change the map list.
  EXPECT_EQ(MapListBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, CliCommandOptions, ::testing::ValuesIn(kOwnOptions),
                         [](const auto& info) { return std::string(info.param.command); });

}  // namespace
}  // namespace rostrel::cli::test
