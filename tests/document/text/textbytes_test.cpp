// SPDX-License-Identifier: GPL-3.0-or-later
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "document/text/textbytes.h"

using namespace rostrel;

TEST(TextBytes, Utf8ShowsAsUtf8AndOtherBytesAsLatin1) {
  EXPECT_EQ(TextFromBytes("Caf\xc3\xa9"), QString::fromUtf8("Café"));
  EXPECT_EQ(TextFromBytes("Caf\xe9"), QString::fromUtf8("Café"));
  EXPECT_EQ(TextFromBytes("\xef\xbb\xbfx"), QChar(0xfeff) + QString("x")) << "a BOM is kept";
  EXPECT_EQ(TextFromBytes(""), "");
  for (const char* bytes : {"plain", "Caf\xc3\xa9", "Caf\xe9", "\xff\xfe"})
    EXPECT_EQ(TextFromBytes(BytesFromText(TextFromBytes(bytes))), TextFromBytes(bytes));
  EXPECT_EQ(BytesFromText(QString::fromUtf8("Café")), "Caf\xc3\xa9");
}

TEST(TextBytes, EscapedTextDecodesToWhatWasTyped) {
  for (const char* typed : {"a < b", "R&D", "&amp; stays literal", "x>y", "line\nbreak",
                            "cr\rtab\t", "quotes ' \"", "Caf\xc3\xa9", "&#60;", ""}) {
    const std::string escaped = EscapeXmlText(typed);
    EXPECT_EQ(escaped.find_first_of("<>\r\n"), std::string::npos) << escaped;
    EXPECT_EQ(DecodeXmlText(escaped), typed) << escaped;
  }
  EXPECT_EQ(EscapeXmlText("a < b & c"), "a &lt; b &amp; c");
}

// A character no XML file may hold is kept by the escape, so that the write refuses it rather
// than store the text without it.
TEST(TextBytes, UnstorableCharactersAreFoundNotDropped) {
  struct Case {
    std::string text;
    std::optional<char32_t> first;
  };
  const Case cases[] = {
      {"plain, tab\t, breaks\r\n, Caf\xc3\xa9, \xef\xbf\xbd", std::nullopt},
      {std::string("nul\0x", 5), U'\0'},
      {"bell\x07", U'\x07'},
      {"esc\x1b[31m", U'\x1b'},
      {"del\x7f", U'\x7f'},
      {"a\xef\xbf\xbe", U'\uFFFE'},
      {"b\xef\xbf\xbf", U'\uFFFF'},
  };
  for (const Case& c : cases) EXPECT_EQ(UnstorableCharacter(c.text), c.first) << c.text;
  EXPECT_EQ(EscapeXmlText(std::string("bell\x07 nul\0x", 11)), std::string("bell\x07 nul\0x", 11));
}

TEST(TextBytes, DecodeResolvesReferencesAndKeepsAnythingElse) {
  EXPECT_EQ(DecodeXmlText("Bombs &amp; Carpets"), "Bombs & Carpets");
  EXPECT_EQ(DecodeXmlText("&lt;&gt;&quot;&apos;"), "<>\"'");
  EXPECT_EQ(DecodeXmlText("&#60;&#x3C;&#X3c;"), "<<&#X3c;");
  EXPECT_EQ(DecodeXmlText("&#233;&#x1F600;"), "\xc3\xa9\xf0\x9f\x98\x80");
  for (const char* kept : {"R&D", "a & b", "&unknown;", "&#;", "&#xZZ;", "&#55296;", "&#x110000;",
                           "end &", "&amp", "&a very long text that is not; a ref"})
    EXPECT_EQ(DecodeXmlText(kept), kept);
}

// What an attribute's value may hold as it stands between its quotes, on a line of its own.
TEST(TextBytes, RawAttributeValueHoldsReferencesAndOneKindOfQuote) {
  for (const char* fits : {"Tin", "Tom's", "Say \"hi\"", "Salt &amp; Pepper", "1 &lt; 2",
                           "&#233;&#x1F600;&quot;", "a > b", "Caf\xc3\xa9"})
    EXPECT_TRUE(IsRawAttributeValue(fits)) << fits;
  for (const char* unfit : {"Tom's \"hi\"", "1 < 2", "Salt & Pepper", "Salt &amp Pepper",
                            "&unknown;", "&#0;", "Bell&#7;", "&#xFFFE;", "Bell\x07", "Tab\there",
                            "line\nbreak", "cr\r", "&a very long text that is not; a ref"})
    EXPECT_FALSE(IsRawAttributeValue(unfit)) << unfit;
}

struct ReferenceCase {
  const char* reference;
  const char* bytes;
  friend void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.reference; }
};

class CharacterReferences : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(CharacterReferences, BecomeUtf8OfTheRightLength) {
  EXPECT_EQ(DecodeXmlText(GetParam().reference), GetParam().bytes);
}

// The last and first code point of each UTF-8 length. U+FFFF is resolved like any other; it
// is dropped only when a changed field is written.
INSTANTIATE_TEST_SUITE_P(TextBytes, CharacterReferences,
                         ::testing::Values(ReferenceCase{"&#127;", "\x7f"},
                                           ReferenceCase{"&#128;", "\xc2\x80"},
                                           ReferenceCase{"&#2047;", "\xdf\xbf"},
                                           ReferenceCase{"&#2048;", "\xe0\xa0\x80"},
                                           ReferenceCase{"&#65535;", "\xef\xbf\xbf"},
                                           ReferenceCase{"&#65536;", "\xf0\x90\x80\x80"},
                                           ReferenceCase{"&#1114111;", "\xf4\x8f\xbf\xbf"}));

TEST(TextBytes, FieldLeftAloneIsWrittenBackExactlyAsItStood) {
  // Raw texts that escaping would not reproduce: a named reference, a character reference,
  // a bare ampersand and Latin-1 bytes.
  for (const char* raw :
       {"Bombs &amp; Carpets", "&#233;t&#xE9;", "R&D", "Caf\xe9", "&quot;q&quot;"})
    EXPECT_EQ(FieldFromDisplay(raw, FieldForDisplay(raw)), raw);
  EXPECT_EQ(FieldForDisplay("Bombs &amp; Carpets"), "Bombs & Carpets");
  EXPECT_EQ(FieldFromDisplay("Bombs &amp; Carpets", "Bombs & Mats"), "Bombs &amp; Mats");
  EXPECT_EQ(FieldFromDisplay("old", QString::fromUtf8("a<b é")), "a&lt;b \xc3\xa9");
  EXPECT_EQ(FieldForDisplay(FieldFromDisplay("", "x < y")), "x < y");
}
