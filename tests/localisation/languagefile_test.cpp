// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "document/maplist.h"
#include "localisation/failuretexts.h"
#include "localisation/languagefile.h"
#include "localisation/settingsstore.h"
#include "localisation/texttable.h"
#include "support/filebytes.h"

using namespace rostrel;
using namespace std::string_literals;

// A fresh table answers with its built-in texts. Key lookup ignores letter case but not spaces:
// "[mnuFileOpen ]" with a trailing space is an unknown key and gets the fixed fallback text.
// Keys() keeps the table's own order, with [MainTitle] first and [HelpTitle] at index 43.
TEST(TextTable, DefaultsByKeyInAnyLetterCase) {
  TextTable table;
  EXPECT_EQ(table.GetLangText(u"[mnuFileOpen]"), "&Open...");
  EXPECT_EQ(table.GetLangText(u"[MNUFILEOPEN]"), "&Open...");
  EXPECT_EQ(table.GetLangText(u"[mnuFileOpen ]"), "Error while loading translation of this text!");
  EXPECT_EQ(table.GetLangText(u"[InputNameBox error]"),
            "This name already exists!\r\nInput new map name");
  EXPECT_EQ(table.GetLangText(u"[Help txtHelp]"), "EnHelp.txt");
  EXPECT_EQ(table.Keys().front(), "[MainTitle]");
  EXPECT_EQ(table.Keys()[43], "[HelpTitle]");
}

// SetTranslation returns true for a known key in any letter case and false for an unknown one. An
// empty translation brings back the default. FillLangKeys drops every translation, including ones
// set earlier.
TEST(TextTable, EmptyTranslationShowsTheDefault) {
  TextTable table;
  EXPECT_TRUE(table.SetTranslation(u"[mnuFile]", "Datei"));
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "Datei");
  EXPECT_TRUE(table.SetTranslation(u"[MNUFILE]", ""));
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "&File");
  EXPECT_FALSE(table.SetTranslation(u"[noSuchKey]", "x"));
  table.SetTranslation(u"[mnuEdit]", "Bearbeiten");
  table.FillLangKeys();
  EXPECT_EQ(table.GetLangText(u"[mnuEdit]"), "&Edit");
}

// A case holds the raw bytes of a language file and the text each key must read after them.
// PrintTo makes gtest show the case's name rather than those bytes.
struct LanguageCase {
  std::string name;
  std::string file;
  std::vector<std::pair<const char16_t*, QString>> texts;
  friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }
};

class LanguageFile : public ::testing::TestWithParam<LanguageCase> {};

// Each case starts from a fresh table, so any key the file leaves unset must still read its
// built-in text.
TEST_P(LanguageFile, DecodesAssignments) {
  TextTable table;
  ApplyLanguageText(table, GetParam().file);
  for (const auto& [key, text] : GetParam().texts)
    EXPECT_EQ(table.GetLangText(key), text) << QString::fromUtf16(key).toStdString();
}

// Worked cases: "a/nb/=c/xd/" reads as a, CR LF, b, =, c, d, because /n gives a line break, /= an
// equals sign, and /x and a trailing slash give nothing. In "[mnuEdit]=//=", the equals after two
// slashes still splits the line, so [mnuEdit] keeps its default. A file broken only by CR is one
// line, so neither key is set. The NUL case is built with the s suffix so that the byte stays in
// the std::string instead of ending it.
INSTANTIATE_TEST_SUITE_P(
    Lang, LanguageFile,
    ::testing::Values(
        LanguageCase{"Plain",
                     "[mnuFile]=Datei\r\n[mnuEdit]=Bearbeiten\r\n",
                     {{u"[mnuFile]", "Datei"}, {u"[mnuEdit]", "Bearbeiten"}}},
        LanguageCase{"KeysInOtherCaseAndNothingTrimmed",
                     "[MNUFILE]= Datei \n [mnuEdit]=x\n",
                     {{u"[mnuFile]", " Datei "}, {u"[mnuEdit]", "&Edit"}}},
        LanguageCase{
            "EmptyLineRestoresTheDefault", "[mnuFile]=Datei\n\n", {{u"[mnuFile]", "&File"}}},
        LanguageCase{"LineWithoutEqualsReplacesTheLastKeysText",
                     "[mnuFile]=Datei\nFichier\n",
                     {{u"[mnuFile]", "Fichier"}}},
        LanguageCase{"LinesBeforeAnyKeyDoNothing",
                     "Fichier\n[mnuEdit]=E\n",
                     {{u"[mnuFile]", "&File"}, {u"[mnuEdit]", "E"}}},
        LanguageCase{"UnknownKeyChangesNothing",
                     "[noSuchKey]=x\n[mnuFile]=Datei\n",
                     {{u"[mnuFile]", "Datei"}}},
        LanguageCase{"SlashCodes",
                     "[mnuFile]=a/nb/=c/xd/\n[mnuEdit]=//=\n",
                     {{u"[mnuFile]", "a\r\nb=cd"}, {u"[mnuEdit]", "&Edit"}}},
        LanguageCase{
            "TwoSlashesThenEqualsEndsTheKey", "[mnuFile]//=Datei\n", {{u"[mnuFile]", "Datei"}}},
        LanguageCase{"SeveralEqualsTakeTheKeyBetweenTheLastTwo",
                     "junk=[mnuFile]=Datei\n",
                     {{u"[mnuFile]", "Datei"}}},
        LanguageCase{"CrOnlyFileIsOneLine",
                     "[mnuFile]=A\r[mnuEdit]=B\r",
                     {{u"[mnuFile]", "&File"}, {u"[mnuEdit]", "&Edit"}}},
        LanguageCase{"LoneCrIsDropped", "[mnuFile]=Da\rtei\n", {{u"[mnuFile]", "Datei"}}},
        LanguageCase{"CtrlZInsideALineEndsItsText",
                     "[mnuFile]=Da\x1atei\n[mnuEdit]=E\n",
                     {{u"[mnuFile]", "Da"}, {u"[mnuEdit]", "E"}}},
        LanguageCase{
            "CtrlZAfterASlashStillEndsTheText", "[mnuFile]=Da/\x1a=x\n", {{u"[mnuFile]", "Da"}}},
        LanguageCase{"CtrlZAtTheStartOfALineEndsTheFile",
                     "[mnuFile]=Datei\n\x1a[mnuEdit]=E\n",
                     {{u"[mnuFile]", "Datei"}, {u"[mnuEdit]", "&Edit"}}},
        LanguageCase{"NoFinalBreak", "[mnuFile]=Datei", {{u"[mnuFile]", "Datei"}}},
        LanguageCase{
            "Utf8Texts",
            "[mnuFile]=Caf\xc3\xa9\n[mnuEdit]=\xc3\x9c\x62\n",
            {{u"[mnuFile]", QString::fromUtf8("Café")}, {u"[mnuEdit]", QString::fromUtf8("Üb")}}},
        LanguageCase{"Utf8BomIsNotInTheFirstKey",
                     "\xef\xbb\xbf[mnuFile]=Caf\xc3\xa9\n",
                     {{u"[mnuFile]", QString::fromUtf8("Café")}}},
        LanguageCase{"SlashTakesAWholeCharacter",
                     "[mnuFile]=a/\xc3\xa9z\n[mnuEdit]=b/\xf0\x9f\x98\x80y\n",
                     {{u"[mnuFile]", "az"}, {u"[mnuEdit]", "by"}}},
        LanguageCase{"NulIsAnOrdinaryByte",
                     "[mnuFile]=a\0b\n"s,
                     {{u"[mnuFile]", QString("a") + QChar(0) + "b"}}}),
    [](const auto& info) { return info.param.name; });

#ifndef Q_OS_WIN
// A file that is not UTF-8 as a whole is Latin-1 throughout, valid UTF-8 lines included. (On
// Windows it takes the system's code page, which differs from machine to machine.)
INSTANTIATE_TEST_SUITE_P(
    Latin1, LanguageFile,
    ::testing::Values(LanguageCase{"ByteE9IsEAcute",
                                   "[mnuFile]=Caf\xe9\n",
                                   {{u"[mnuFile]", QString::fromUtf8("Café")}}},
                      LanguageCase{"Utf8LineOfANonUtf8File",
                                   "[mnuFile]=Caf\xc3\xa9\n[mnuEdit]=\xe9\n",
                                   {{u"[mnuFile]", QString::fromUtf8("CafÃ©")},
                                    {u"[mnuEdit]", QString::fromUtf8("é")}}},
                      LanguageCase{"SequenceCutOffAtTheEnd",
                                   "[mnuFile]=Caf\xc3",
                                   {{u"[mnuFile]", QString::fromUtf8("CafÃ")}}}),
    [](const auto& info) { return info.param.name; });
#endif

// A second file changes only the keys it assigns, so [mnuEdit] keeps its German text under the
// French file. A missing file throws an Error whose text names the file. A folder throws as well.
// Neither failed load changes the table.
TEST(LanguageFile, LoadsOnTopOfTheLastAndFailsForAMissingFile) {
  QTemporaryDir dir;
  test::WriteBytes(dir.filePath("de.lng"), "[mnuFile]=Datei\n[mnuEdit]=Bearbeiten\n");
  test::WriteBytes(dir.filePath("fr.lng"), "[mnuFile]=Fichier\n");
  TextTable table;
  LoadLanguageFile(table, dir.filePath("de.lng"));
  LoadLanguageFile(table, dir.filePath("fr.lng"));
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "Fichier");
  EXPECT_EQ(table.GetLangText(u"[mnuEdit]"), "Bearbeiten");
  try {
    LoadLanguageFile(table, dir.filePath("none.lng"));
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(FailureText(e).toStdString().find("none.lng"), std::string::npos);
  }
  EXPECT_THROW(LoadLanguageFile(table, dir.path()), Error) << "a folder cannot be read";
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "Fichier");
}

// The language a file's texts are in, which Qt's own texts follow: said by the file, else by its
// name, else English; never the language of the file loaded before.
TEST(LanguageFile, LanguageIsTheFilesOwn) {
  struct Case {
    const char* fileName;
    const char* text;
    const char* language;
  };
  // Worked cases: "[Language]=pt_BR" is kept as written, while the name de_AT.lng gives "de-AT".
  // German.lng gives "fr" when the file says so. An empty "[Language]=" and an unknown name both
  // fall back to "en".
  const Case cases[] = {
      {"mine.lng", "[Language]=pt_BR\n[mnuFile]=Arquivo\n", "pt_BR"},
      {"German.lng", "[Language]=fr\n", "fr"},  // the file's word counts before its name
      {"de.lng", "[mnuFile]=Datei\n", "de"},
      {"de_AT.lng", "", "de-AT"},
      {"German.lng", "[mnuFile]=Datei\n", "de"},
      {"Deutsch.lng", "", "de"},
      {"Rus.lng", "", "ru"},
      {"russian.LNG", "", "ru"},
      {"mine.lng", "[mnuFile]=Mine\n", "en"},
      {"mine.lng", "[Language]=\n", "en"},
  };
  QTemporaryDir dir;
  TextTable table;
  // The language key read from the built-in table, before any file is loaded.
  EXPECT_EQ(table.GetLangText(kLanguageKey), "en") << "the built-in texts";
  // Each file is loaded on top of one in another language.
  test::WriteBytes(dir.filePath("before.lng"), "[Language]=nl\n");
  for (const Case& c : cases) {
    // before.lng sets "nl" every round, so a case that gives no language must produce "en" and not
    // keep "nl".
    LoadLanguageFile(table, dir.filePath("before.lng"));
    // Each file lies under a folder named after its expected language, so the two German.lng files
    // are kept apart.
    const QString path = QDir(dir.filePath(c.language)).filePath(c.fileName);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    test::WriteBytes(path, c.text);
    LoadLanguageFile(table, path);
    EXPECT_EQ(table.GetLangText(kLanguageKey), c.language) << c.fileName << ": " << c.text;
  }
}

// Runs a test body with the working folder changed, as the program may be started anywhere.
class InWorkingFolder : public ::testing::Test {
 protected:
  // Every test here starts in an empty temporary folder, and the previous working folder is kept
  // so it can be restored.
  void SetUp() override {
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  }
  void TearDown() override {
    // Clears the remembered language file that the test wrote, then returns to the folder it
    // started in.
    SettingsStore().Write(SettingsStore::Value::LangFile, "");
    QDir::setCurrent(previous_);
  }
  QTemporaryDir dir_;
  QString previous_;
};

// InitLanguage loads only the file named in the settings. With none named, the table keeps its
// defaults.
TEST_F(InWorkingFolder, InitLanguageLoadsOnlyTheRememberedFile) {
  SettingsStore settings;
  TextTable table;
  InitLanguage(table, settings);
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "&File") << "no file: defaults";

  // A language file that happens to lie where the program starts is no choice of the user's.
  test::WriteBytes(dir_.filePath("Rus.lng"), "[mnuFile]=Rus\n");
  InitLanguage(table, settings);
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "&File") << "a stray Rus.lng in the working folder";

  test::WriteBytes(dir_.filePath("chosen.lng"), "[mnuFile]=Chosen\n");
  settings.Write(SettingsStore::Value::LangFile, dir_.filePath("chosen.lng"));
  InitLanguage(table, settings);
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "Chosen");

  test::WriteBytes(dir_.filePath("relative.lng"), "[mnuFile]=Relative\n");
  // A relative remembered name is looked up in the working folder, which here is the temporary
  // folder.
  settings.Write(SettingsStore::Value::LangFile, "relative.lng");
  InitLanguage(table, settings);
  EXPECT_EQ(table.GetLangText(u"[mnuFile]"), "Relative")
      << "a relative name, in the working folder";

  settings.Write(SettingsStore::Value::LangFile, dir_.filePath("gone.lng"));
  // A fresh table is used because the earlier one would still show "Relative". The test also goes
  // on after this call, so a remembered file that is gone raises nothing and leaves the defaults.
  TextTable fresh;
  InitLanguage(fresh, settings);
  EXPECT_EQ(fresh.GetLangText(u"[mnuFile]"), "&File") << "a remembered file that is gone";
}

namespace {

// The keys a language file assigns, in lower case.
std::set<QString> KeysAssignedIn(const QString& path) {
  // Takes the part of each line before its first equals sign, lower-cased to match lookup that
  // ignores letter case. Lines without an equals sign are skipped.
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::set<QString> keys;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
    if (line.contains(u'=')) keys.insert(line.section(u'=', 0, 0).toLower());
  return keys;
}

}  // namespace

// The shipped English file speaks for every key, so that it takes back all of another
// language loaded before it, and gives back each built-in text but those a language file
// cannot write (a slash stands for the character after it).
TEST(ShippedLanguageFiles, EnglishGivesBackEveryBuiltInText) {
  TextTable table;
  std::set<QString> keys;
  for (const QString& key : table.Keys()) keys.insert(key.toLower());
  // The English file must assign exactly the table's keys, with none missing and none extra.
  EXPECT_EQ(KeysAssignedIn(QStringLiteral(ROSTREL_RESOURCES_DIR "/English.lng")), keys);

  const TextTable builtIn;
  // German is loaded first. Only because English assigns every key can it replace all of German's
  // texts.
  LoadLanguageFile(table, QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng"));
  LoadLanguageFile(table, QStringLiteral(ROSTREL_RESOURCES_DIR "/English.lng"));
  for (const QString& key : table.Keys()) {
    // Texts holding a slash are skipped, since a language file cannot write them as they are.
    if (builtIn.GetLangText(key).contains(u'/')) continue;
    EXPECT_EQ(table.GetLangText(key), builtIn.GetLangText(key)) << key.toStdString();
  }
}
