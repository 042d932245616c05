// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "document/install/paths.h"
#include "support/filebytes.h"

using namespace rostrel;

// Tests the path helpers. CutAfterLastSeparator keeps a path up to its last slash or backslash,
// and FileNameOf takes what follows it. IsSafeFileName accepts only names that Windows can hold.
// ResolveFolded finds each component of a relative path under a base folder, in any letter case.
// The name cases cover reserved device names, alone or followed by an extension, and letters
// beyond ASCII.
TEST(PathRules, WindowsStylePaths) {
  EXPECT_EQ(CutAfterLastSeparator("C:\\Games\\Install\\Game.EXE"), "C:\\Games\\Install\\");
  EXPECT_EQ(CutAfterLastSeparator("/home/Ann/Games/Skarrow.exe"), "/home/Ann/Games/");
  // A name with no separator leaves nothing before it, so the result is empty.
  EXPECT_EQ(CutAfterLastSeparator("Game.exe"), "");
  EXPECT_EQ(FileNameOf("c:\\games\\data\\scripts\\sub\\stdvs.lua"), "stdvs.lua");
  EXPECT_EQ(FileNameOf("/a/b/c.tga"), "c.tga");
}

// name is the UTF-8 text passed to IsSafeFileName, and safe is whether it must be accepted.
struct SafeNameCase {
  const char* name;
  bool safe;
  // PrintTo makes gtest show the name in the test output instead of the struct's bytes.
  friend void PrintTo(const SafeNameCase& c, std::ostream* os) { *os << c.name; }
};

class FileNames : public ::testing::TestWithParam<SafeNameCase> {};

TEST_P(FileNames, OnlyNamesWindowsCanHold) {
  EXPECT_EQ(IsSafeFileName(GetParam().name), GetParam().safe) << GetParam().name;
}

// The cases refuse CON, NUL, AUX, CONIN$ and CONOUT$, and COM or LPT followed by a single digit or
// one of the tested multi-byte characters. These are refused alone or before a dot or blank with
// more after. Longer names such as COM10, CONSOLE and CONIN pass, as do spaces and non-ASCII
// letters inside a name. The cases also refuse an empty name, separators, a colon, wildcards, a
// quote, angle brackets, tab and DEL, any double dot, and a trailing dot or blank.
INSTANTIATE_TEST_SUITE_P(
    PathRules, FileNames,
    ::testing::Values(
        SafeNameCase{"ChuteToVictory", true}, SafeNameCase{"Wild Tin", true},
        SafeNameCase{"Caf\xc3\xa9", true}, SafeNameCase{"v1.2", true},
        SafeNameCase{"CONSOLE", true}, SafeNameCase{"COM0", false}, SafeNameCase{"lpt0", false},
        SafeNameCase{"Com0 .tar.gz", false}, SafeNameCase{"COM10", true}, SafeNameCase{"", false},
        SafeNameCase{"a/b", false}, SafeNameCase{"a\\b", false}, SafeNameCase{"..", false},
        SafeNameCase{"a..b", false}, SafeNameCase{"a:b", false}, SafeNameCase{"a*", false},
        SafeNameCase{"a?", false}, SafeNameCase{"a|b", false}, SafeNameCase{"a\"b", false},
        SafeNameCase{"<a>", false}, SafeNameCase{"tab\there", false},
        SafeNameCase{"del\x7f", false}, SafeNameCase{"dot.", false}, SafeNameCase{"blank ", false},
        SafeNameCase{"CON", false}, SafeNameCase{"nul", false}, SafeNameCase{"Aux.txt", false},
        SafeNameCase{"com7", false}, SafeNameCase{"LPT1 .x", false}, SafeNameCase{"CONIN$", false},
        SafeNameCase{"conout$.txt", false}, SafeNameCase{"Conin$ .log", false},
        SafeNameCase{"COM\xc2\xb9", false}, SafeNameCase{"com\xc2\xb2", false},
        SafeNameCase{"lpt\xc2\xb3.x", false}, SafeNameCase{"CONIN", true},
        SafeNameCase{"CONOUT", true}, SafeNameCase{"COM\xc2\xb9\xc2\xb9", true},
        SafeNameCase{"COM\xc2\xb5", true}, SafeNameCase{"LPT\xc2\xb9x", true}));

TEST(ResolveFolded, FindsEachComponentInAnyLetterCase) {
  QTemporaryDir dir;
  const QString base = dir.path() + "/";
  // The folders and file are made with capitals and then asked for in lower case.
  QDir().mkpath(base + "Data/Tweak");
  test::WriteBytes(base + "Data/Tweak/Scripts.XML", "x");
  EXPECT_EQ(ResolveFolded(base, "data/tweak/"), base + "Data/Tweak/");
  EXPECT_EQ(ResolveFolded(base, "data/tweak/scripts.xml"), base + "Data/Tweak/Scripts.XML");
  // Missing parts keep their spelling, so the caller's message names what was looked for.
  EXPECT_EQ(ResolveFolded(base, "data/maps/"), base + "Data/maps/");
  // other does not exist, so nothing after the base is matched and the whole path keeps the asked
  // spelling.
  EXPECT_EQ(ResolveFolded(base, "other/tweak/x.xml"), base + "other/tweak/x.xml");
}

TEST(ResolveFolded, FoldsLettersBeyondAsciiAsWindowsDoes) {
  QTemporaryDir dir;
  const QString base = dir.path() + "/";
  // The source literals are UTF-8, so QString::fromUtf8 gives the right letters.
  QDir().mkpath(base + QString::fromUtf8("Ärger"));
  test::WriteBytes(base + QString::fromUtf8("Ärger/É.xml"), "x");
  test::WriteBytes(base + "SS.xml", "x");
  EXPECT_EQ(ResolveFolded(base, QString::fromUtf8("ärger/é.xml")),
            base + QString::fromUtf8("Ärger/É.xml"));
  // ß is not matched to the existing SS.xml, so it keeps the spelling it was asked with.
  EXPECT_EQ(ResolveFolded(base, QString::fromUtf8("ß.xml")), base + QString::fromUtf8("ß.xml"))
      << "ß does not fold to SS";
}
