// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/failuretexts.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>

#include "localisation/languagefile.h"
#include "localisation/texttable.h"

using namespace rostrel;

namespace {

// The built-in table, and the table as the shipped German file leaves it.
class FailureTextsTest : public ::testing::Test {
 protected:
  // Texts() is one table shared by every test, so its built-in texts are put back after each test;
  // without this, German loaded by one test would change what the next test reads.
  void TearDown() override { Texts().FillLangKeys(); }
  // Loads the shipped German file into the shared table, on top of what the table already holds.
  static void LoadGerman() {
    LoadLanguageFile(Texts(), QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng"));
  }
};

// The highest placeholder a text uses.
int PlaceholderCount(const QString& text) {
  // This is the highest digit after a percent sign, not the number of matches. For example, "%1
  // then %3" gives 3, "%1 %1" gives 1, and a text with none gives 0. Only one digit is read, so
  // "%10" counts as 1.
  int count = 0;
  const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
  for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
    count = std::max(count, match.captured(1).toInt());
  return count;
}

// Every key a failure's text may read: one per kind, per kind of file, per part problem.
std::vector<QString> FailureKeys() {
  std::vector<QString> keys;
  // Builds the bracketed key from a group and a name: group "Failure" with a name N gives
  // "[Failure N]".
  const auto key = [](const char* group, std::string_view name) {
    return QStringLiteral("[%1 %2]").arg(QLatin1String(group), QLatin1String(name));
  };
  // Walks every value of each enum from 0 up to its count, so it relies on the values running
  // without gaps.
  for (std::size_t k = 0; k < kFailureCount; ++k)
    keys.push_back(key("Failure", FailureName(Failure(k))));
  for (std::size_t k = 0; k < kFileKindCount; ++k)
    keys.push_back(key("Failure file", FileKindName(FileKind(k))));
  for (std::size_t k = 0; k < kPartProblemCount; ++k)
    keys.push_back(key("Failure part", PartProblemName(PartProblem(k))));
  keys.push_back(QStringLiteral("[Failure anotherProgram]"));
  return keys;
}

}  // namespace

// Each key is checked three ways. The key must be in the built-in table. The German text must
// differ from the built-in one, because a key the German file leaves out reads as its default. The
// German text must use the same highest placeholder, so that no value is dropped or added.
TEST_F(FailureTextsTest, EveryKindHasATextAndAGermanTranslation) {
  const TextTable builtIn;
  // A separate table keeps the built-in texts while the shared table is loaded with German.
  const std::vector<QString> tableKeys = builtIn.Keys();
  LoadGerman();
  for (const QString& key : FailureKeys()) {
    EXPECT_NE(std::find(tableKeys.begin(), tableKeys.end(), key), tableKeys.end())
        << key.toStdString();
    const QString german = GetLangText(key);
    EXPECT_NE(german, builtIn.GetLangText(key)) << key.toStdString() << " is not translated";
    EXPECT_EQ(PlaceholderCount(german), PlaceholderCount(builtIn.GetLangText(key)))
        << key.toStdString();
  }
}

// Each value holds placeholders of its own ("%1", "%2"...), which a second pass over the text
// would fill; they stay, and no placeholder of the text is left over.
TEST_F(FailureTextsTest, EveryPlaceholderIsFilledAndAValueHoldingOneStays) {
  // The first pass reads the built-in texts left by TearDown. The second pass loads German, which
  // then stays loaded until TearDown.
  for (const bool german : {false, true}) {
    if (german) LoadGerman();
    for (std::size_t k = 0; k < kFailureCount; ++k) {
      const Failure kind = Failure(k);
      const int count = PlaceholderCount(
          GetLangText(QStringLiteral("[Failure %1]").arg(QLatin1String(FailureName(kind)))));
      // Each value carries placeholders of its own. For example, value(2) is "<value 2 %1 %2 %3
      // %4>". A text filled in more than one pass would therefore fill values into values and
      // change them.
      const auto value = [](int i) {
        return QStringLiteral("<value ") + QString::number(i) + " %1 %2 %3 %4>";
      };
      FailureValues values;
      // One value per placeholder the kind's text uses: a highest placeholder of 3 gives values 1,
      // 2 and 3.
      for (int i = 1; i <= count; ++i) values.push_back(value(i));
      QString text = FailureText(kind, values);
      for (int i = 1; i <= count; ++i) {
        EXPECT_TRUE(text.contains(value(i))) << FailureName(kind) << ": " << text.toStdString();
        // Once every value is found and removed, only the text's own words are left. A placeholder
        // still counted then was never filled. The values' own %n would be counted too if they
        // stayed.
        text.remove(value(i));
      }
      EXPECT_EQ(PlaceholderCount(text), 0) << FailureName(kind) << ": " << text.toStdString();
    }
  }
}

// One wording case: a label to report, the failure and its values, and the full text expected in
// each language.
struct Worded {
  const char* label;
  Failure kind;
  FailureValues values;
  QString english;
  QString german;
};

// Each sort of value is worded as it should be: paths with the system's separators, bytes of
// the map list in quotes, kinds of file and part problems from the table.
TEST_F(FailureTextsTest, ValuesAreWordedByTheirSort) {
  const QString path = QStringLiteral("/games/skarrow/data/tweak/scripts.xml");
  // The expected texts show the path with the system's separators, though it is given with forward
  // slashes.
  const QString native = QDir::toNativeSeparators(path);
  const std::vector<Worded> cases = {
      {"backup",
       Failure::CannotRead,
       {FileKind::MapListBackup, PathValue(path + ".bak"), QStringLiteral("why")},
       "Cannot read the backup of the map list file " + native + ".bak: why",
       "Die Sicherung der Kartenlistendatei " + native + ".bak kann nicht gelesen werden: why"},
      {"map name",
       Failure::MapNotListed,
       {QuotedBytesValue("Tin %1 Can")},
       "No map named \"Tin %1 Can\" is listed",
       "Keine Karte namens \"Tin %1 Can\" ist gelistet"},
      {"numbers",
       Failure::LinesOutOfRange,
       {NumberValue(3), NumberValue(4), NumberValue(2)},
       "Lines 3 to 4 cannot be removed from a map list of 2 lines",
       "Die Zeilen 3 bis 4 können nicht aus einer Kartenliste von 2 Zeilen entfernt werden"},
      {"unknown holder",
       Failure::LockHeld,
       {LockHolder{}, NumberValue(12), QStringLiteral("box"), PathValue(path + ".lock")},
       "The map list is being saved by another program (process 12 on box), which holds the "
       "lock " +
           native + ".lock; try again once it is done",
       "Die Kartenliste wird gerade gespeichert (Programm: unbekannt, Prozess 12 auf box), das "
       "die Sperre " +
           native + ".lock hält; versuchen Sie es erneut, wenn es fertig ist"},
      {"part problem",
       Failure::NotInInstall,
       {PathValue("/games/skarrow/skarrow.exe"), PathValue("/games/skarrow/data/maps/"),
        PartProblem::NotFolder},
       QDir::toNativeSeparators("/games/skarrow/skarrow.exe") + " is not in a game install: " +
           QDir::toNativeSeparators("/games/skarrow/data/maps/") + " is not a folder",
       QDir::toNativeSeparators("/games/skarrow/skarrow.exe") +
           " liegt in keiner "
           "Spielinstallation: " +
           QDir::toNativeSeparators("/games/skarrow/data/maps/") + " ist kein Ordner"},
  };
  // The shared table is reset before each English check, because the previous round left German
  // loaded.
  for (const Worded& c : cases) {
    Texts().FillLangKeys();
    // The text is built from an Error holding the kind and values, in the same way a caught
    // failure is worded.
    EXPECT_EQ(FailureText(Error(c.kind, c.values)), c.english) << c.label;
    LoadGerman();
    EXPECT_EQ(FailureText(Error(c.kind, c.values)), c.german) << c.label;
  }
}
