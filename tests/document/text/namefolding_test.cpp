// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

using namespace rostrel;

namespace {

struct NamePair {
  const char* a;  // bytes of the map list
  const char* b;
  bool same;
  friend void PrintTo(const NamePair& p, std::ostream* os) { *os << p.a << " / " << p.b; }
};

QString Text(const char* bytes) {
  return TextFromBytes(bytes);
}

std::string KeyOf(FoldedKeys& keys, const char* bytes) {
  std::string key;
  keys.AppendKey(key, bytes);
  return key;
}

}  // namespace

class NameFolding : public ::testing::TestWithParam<NamePair> {};

// Every way of comparing names gives the same answer, so the add, the map check, Find, the
// image preview and the browse buttons agree about which files and maps are one.
TEST_P(NameFolding, EveryComparisonAgrees) {
  const auto [a, b, same] = GetParam();
  EXPECT_EQ(FoldedName(a).SameAs(b), same);
  EXPECT_EQ(FoldedName(b).SameAs(a), same);
  EXPECT_EQ(SameFileName(Text(a), Text(b)), same);
  EXPECT_EQ(FoldedKey(Text(a)) == FoldedKey(Text(b)), same);
  // One set of keys serves every pair, as one serves a whole check: a key kept from an earlier
  // name must never be handed out for another.
  static FoldedKeys keys;
  EXPECT_EQ(KeyOf(keys, a), FoldedKey(Text(a)));
  EXPECT_EQ(KeyOf(keys, b), FoldedKey(Text(b)));
  EXPECT_EQ(KeyOf(keys, a) == KeyOf(keys, b), same);
  // No pair holds one name inside the other unless they are one, and # folds to itself.
  EXPECT_EQ(FoldedSearch(Text(a)).FoundIn(std::string("#") + b + "#"), same);
  EXPECT_EQ(FoldedSearch(Text(b)).FoundIn(std::string("#") + a + "#"), same);
  EXPECT_EQ(IsInsideFolder("C:\\Games\\" + Text(a) + "\\x.tga", "c:/games/" + Text(b) + "/"), same);
}

INSTANTIATE_TEST_SUITE_P(
    NameFolding, NameFolding,
    ::testing::Values(
        NamePair{"ChuteToVictory", "chutetovictory", true}, NamePair{"AZ", "az", true},
        // The neighbours of A to Z differ by the same bit but are no letters.
        NamePair{"@", "`", false}, NamePair{"[", "{", false},
        NamePair{"Wild Tin", "WildTin", false},
        // é and É fold together, in UTF-8 and in Latin-1 bytes that are not UTF-8.
        NamePair{"Caf\xc3\xa9", "CAF\xc3\x89", true}, NamePair{"Caf\xe9", "CAF\xc3\x89", true},
        NamePair{"Caf\xe9", "Cafe", false}, NamePair{"\xff", "\xc5\xb8", true},
        // ß has no single uppercase letter, so it stays ß.
        NamePair{"Stra\xc3\x9f"
                 "e",
                 "STRA\xc3\x9f"
                 "E",
                 true},
        NamePair{"Stra\xc3\x9f"
                 "e",
                 "STRASSE", false},
        // Dotless i folds onto I and long s onto S; dotted İ and the Kelvin sign stay.
        NamePair{"M\xc4\xb1ne", "MINE", true}, NamePair{"M\xc4\xb1ne", "mine", true},
        NamePair{"\xc5\xbf"
                 "ee",
                 "SEE", true},
        NamePair{"\xc4\xb0", "i", false}, NamePair{"\xe2\x84\xaa", "k", false},
        NamePair{"\xcf\x83\xcf\x82", "\xce\xa3\xce\xa3", true},
        // Outside the BMP, as surrogate pairs: U+10428 DESERET SMALL LONG I and its capital.
        NamePair{"\xf0\x90\x90\xa8x", "\xf0\x90\x90\x80X", true},
        NamePair{"\xf0\x90\x90\xa8", "\xf0\x90\x90\xa9", false}));

struct FoldCase {
  QString text;
  QString folded;
  friend void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.text.toStdString(); }
};

class WindowsFolding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(WindowsFolding, EachCharacterTakesItsSimpleUppercase) {
  EXPECT_EQ(WindowsFolded(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    NameFolding, WindowsFolding,
    ::testing::Values(FoldCase{"azAZ", "AZAZ"}, FoldCase{"@[`{", "@[`{"},
                      FoldCase{QString::fromUtf8("é"), QString::fromUtf8("É")},
                      FoldCase{QString::fromUtf8("É"), QString::fromUtf8("É")},
                      FoldCase{QString::fromUtf8("straße"), QString::fromUtf8("STRAßE")},
                      FoldCase{QString::fromUtf8("σς"), QString::fromUtf8("ΣΣ")},
                      // Outside the BMP: U+10428 DESERET SMALL LONG I, then a lone surrogate.
                      FoldCase{QString::fromUcs4(U"\U00010428a"),
                               QString::fromUcs4(U"\U00010400A")},
                      FoldCase{QString(QChar(0xd801)) + "a", QString(QChar(0xd801)) + "A"}));

TEST(NameFolding, FindLooksForTheTextAnywhereInTheName) {
  EXPECT_TRUE(FoldedSearch("tin").FoundIn("Wild Tin"));
  EXPECT_TRUE(FoldedSearch(QString::fromUtf8("é c")).FoundIn("CAF\xc3\x89 CHAOS"));
  EXPECT_TRUE(FoldedSearch("").FoundIn("Tin"));
  EXPECT_TRUE(FoldedSearch("").FoundIn("Caf\xc3\xa9"));
  EXPECT_FALSE(FoldedSearch("Tins").FoundIn("Tin"));
  EXPECT_FALSE(FoldedSearch("x").FoundIn(""));
}

TEST(NameFolding, PathInsideFolder) {
  const QString levels = "c:\\games\\install\\data\\frontend\\levels\\";
  EXPECT_TRUE(IsInsideFolder("C:\\Games\\Install\\Data\\Frontend\\Levels\\A.tga", levels));
  EXPECT_TRUE(IsInsideFolder("c:/games/install/data/frontend/levels/sub/a.tga", levels));
  EXPECT_FALSE(IsInsideFolder("c:\\games\\install\\data\\frontend\\a.tga", levels));
  EXPECT_FALSE(IsInsideFolder("c:\\games\\install\\data\\frontend\\levelsX\\a.tga", levels));
  EXPECT_TRUE(IsInsideFolder(QString::fromUtf8("D:/SPIELE/ÄRGER/x.tga"),
                             QString::fromUtf8("d:\\spiele\\ärger\\")));
  EXPECT_FALSE(IsInsideFolder("/x/a.tga", ""));
}

TEST(NameFolding, AsciiFoldingAlone) {
  EXPECT_EQ(AsciiLower("C:\\Games\\Install\\Game.EXE"), "c:\\games\\install\\game.exe");
  EXPECT_EQ(AsciiLower(QString::fromUtf8("D:\\SPIELE\\ÄRGER\\Über.EXE")),
            QString::fromUtf8("d:\\spiele\\Ärger\\Über.exe"));
  // Both ends of A to Z fold, and their neighbours do not.
  EXPECT_EQ(AsciiLower("@AZ[`az{"), "@az[`az{");
  EXPECT_EQ(AsciiLowerBytes("@AZ[`az{"), "@az[`az{");
  // Every byte value, in every place of the word, as one byte on its own would fold.
  for (int place = 0; place < 8; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::uint64_t word = 0x6d6d6d6d6d6d6d6d;  // "mmmmmmmm", upper-cased to "MMMMMMMM"
      std::memset(reinterpret_cast<char*>(&word) + place, byte, 1);
      const char c = char(byte);
      const char upper = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
      std::uint64_t wanted = 0x4d4d4d4d4d4d4d4d;
      std::memset(reinterpret_cast<char*>(&wanted) + place, upper, 1);
      ASSERT_EQ(AsciiUpperWord(word), wanted) << place << " " << byte;
    }
  }
}

// ASCII folding stands in for Windows folding wherever no letter beyond ASCII folds onto an
// ASCII one; the filter that relies on it must know every such letter.
TEST(NameFolding, EveryLetterFoldingOntoAsciiIsKnown) {
  for (char32_t c = 0x80; c <= 0x10ffff; ++c) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
    EXPECT_EQ(HoldsLetterFoldingOntoAscii("x" + utf8 + "x"), QChar::toUpper(c) < 0x80)
        << std::hex << std::uint32_t(c);
  }
  EXPECT_FALSE(HoldsLetterFoldingOntoAscii("\xc4"));
  EXPECT_FALSE(HoldsLetterFoldingOntoAscii("Caf\xc3\xa9"));
}
