// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "document/text/unifieddiff.h"
#include "support/filebytes.h"

using namespace rostrel;

namespace {

struct DiffCase {
  const char* what;
  std::string before;
  std::string after;
  // Where more than one diff is as short, diff may choose another: patch must still apply it.
  bool asDiffPrints = true;
};

// Runs a program in the folder; its standard output.
std::string RunIn(const QString& folder, const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  process.waitForFinished(-1);
  return process.readAllStandardOutput().toStdString();
}

// The hunks of a diff, its two header lines left out.
std::string Hunks(const std::string& diff) {
  std::size_t at = 0;
  for (int line = 0; line < 2 && at != std::string::npos; ++line) at = diff.find('\n', at) + 1;
  return diff.substr(at);
}

std::string Lines(int first, int last, const std::string& breakBytes = "\n") {
  std::string text;
  for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + breakBytes;
  return text;
}

class UnifiedDiffCases : public ::testing::TestWithParam<DiffCase> {};

// The diff is diff -u's own, hunk for hunk (where only one is shortest), and patch makes of the old
// text exactly the new.
TEST_P(UnifiedDiffCases, IsWhatDiffPrintsAndPatchApplies) {
  const DiffCase& test = GetParam();
  QTemporaryDir dir;
  const QString old = dir.filePath("old");
  test::WriteBytes(old, test.before);
  test::WriteBytes(dir.filePath("new"), test.after);
  const std::string diff = UnifiedDiff(test.before, test.after, "old", "new");
  const std::string expected = RunIn(dir.path(), "diff", {"-u", "old", "new"});
  if (test.asDiffPrints) {
    EXPECT_EQ(Hunks(diff), Hunks(expected)) << diff;
  }
  EXPECT_TRUE(diff.starts_with("--- old\n+++ new\n@@ -")) << diff;
  test::WriteBytes(dir.filePath("patch"), diff);
  RunIn(dir.path(), "patch", {"-s", "old", "patch"});
  EXPECT_EQ(test::ReadBytes(old), test.after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UnifiedDiffCases,
    ::testing::Values(
        DiffCase{"one line changed", Lines(1, 20), Lines(1, 9) + "changed\n" + Lines(11, 20)},
        DiffCase{"a line added first", Lines(1, 10), "new\n" + Lines(1, 10)},
        DiffCase{"a line added last", Lines(1, 10), Lines(1, 10) + "new\n"},
        DiffCase{"lines removed", Lines(1, 30), Lines(1, 4) + Lines(9, 30)},
        DiffCase{"two changes far apart", Lines(1, 40),
                 Lines(1, 4) + "a\n" + Lines(6, 34) + "b\n" + Lines(36, 40)},
        DiffCase{"two changes near enough to share a hunk", Lines(1, 40),
                 Lines(1, 4) + "a\n" + Lines(6, 10) + "b\n" + Lines(12, 40)},
        // Context of three lines each side: six equal lines between still make one hunk,
        // seven make two.
        DiffCase{"two changes six lines apart in one hunk", Lines(1, 40),
                 Lines(1, 4) + "a\n" + Lines(6, 11) + "b\n" + Lines(13, 40)},
        DiffCase{"two changes seven lines apart in two hunks", Lines(1, 40),
                 Lines(1, 4) + "a\n" + Lines(6, 12) + "b\n" + Lines(14, 40)},
        DiffCase{"CR LF lines", Lines(1, 10, "\r\n"),
                 Lines(1, 5, "\r\n") + "new\r\n" + Lines(6, 10, "\r\n")},
        DiffCase{"every break changed", Lines(1, 5), Lines(1, 5, "\r\n")},
        DiffCase{"a last line that gets its break", Lines(1, 5) + "end", Lines(1, 5) + "end\n"},
        DiffCase{"a last line that loses it", Lines(1, 5) + "end\n", Lines(1, 5) + "end"},
        DiffCase{"a line moved among like ones", "<a/>\n<x/>\n<x/>\n<b/>\n<x/>\n<c/>\n",
                 "<a/>\n<x/>\n<b/>\n<x/>\n<x/>\n<c/>\n", false},
        // Beyond the few thousand lines looked ahead for the end of a change, the rest is
        // matched line by line.
        DiffCase{"a long insertion and a change after it", Lines(1, 30),
                 Lines(1, 10) + Lines(1000, 6000) + Lines(11, 20) + "changed\n" + Lines(22, 30)},
        DiffCase{"from nothing", "", Lines(1, 3)}, DiffCase{"to nothing", Lines(1, 3), ""}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
      return name;
    });

TEST(UnifiedDiff, OfTheSameTextIsEmpty) {
  EXPECT_EQ(UnifiedDiff(Lines(1, 5), Lines(1, 5), "a", "b"), "");
}

// Changes all over a file whose lines mostly repeat, as a map list's do: patch still makes the
// new text of the old.
TEST(UnifiedDiff, ManyChangesAmongRepeatedLinesPatchBack) {
  std::string before;
  std::string after;
  for (int i = 0; i < 2000; ++i) {
    const std::string block = "<X id='" + std::to_string(i) + "'>\n<Flags>80</Flags>\n</X>\n";
    before += block;
    if (i % 7 == 3) continue;
    after += i % 11 == 5 ? "<X id='" + std::to_string(i) + "'>\n<Flags>81</Flags>\n</X>\n" : block;
  }
  QTemporaryDir dir;
  test::WriteBytes(dir.filePath("old"), before);
  test::WriteBytes(dir.filePath("patch"), UnifiedDiff(before, after, "old", "old"));
  RunIn(dir.path(), "patch", {"-s", "old", "patch"});
  EXPECT_EQ(test::ReadBytes(dir.filePath("old")), after);
}

}  // namespace
