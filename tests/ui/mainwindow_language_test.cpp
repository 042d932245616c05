// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/helpdialog.h"
#include "ui/mapeditordialog.h"
#include "ui/standarddialogs.h"

using namespace rostrel;
using namespace rostrel::test;

// The language of the main window and of the windows it opens: at start and when chosen.
class MainWindowLanguageTest : public MainWindowTest {
  Q_OBJECT

 public:
  // Each test starts in the Closed state, with no install open, so only the window's own texts are
  // in play unless a test opens the install itself.
  MainWindowLanguageTest() : MainWindowTest(MainWindowFixture::Start::Closed) {}

 private slots:
  void startupLanguage_data() {
    QTest::addColumn<QVariant>("langFile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("failureShown");
    // With no stored setting the built-in English texts are used; a remembered file that no longer
    // exists also falls back to English, and without any message.
    QTest::newRow("none") << QVariant() << "Rostrel, the map list editor for Skarrow, by Quorin"
                          << false;
    QTest::newRow("remembered file")
        << QVariant(QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng"))
        << "Rostrel, der Kartenlisten-Editor für Skarrow, von Quorin" << false;
    QTest::newRow("remembered file gone")
        << QVariant(QStringLiteral(ROSTREL_RESOURCES_DIR "/Gone.lng"))
        << "Rostrel, the map list editor for Skarrow, by Quorin" << false;
    // The start-up fails, is reported, and the window still shows the table's texts.
    QTest::newRow("setting not a text")
        << QVariant(QStringList{"a", "b"}) << "Rostrel, the map list editor for Skarrow, by Quorin"
        << true;
  }
  void startupLanguage() {
    QFETCH(QVariant, langFile);
    QFETCH(QString, title);
    QFETCH(bool, failureShown);
    // The window reads the language setting as it is made.
    StartAgain([&](test::SampleInstall&) {
      // An invalid QVariant writes nothing, so the "none" row leaves LangFile unset.
      if (langFile.isValid()) {
        test::StoredSettings().setValue("LangFile", langFile);
      }
    });
    QCOMPARE(Caption(Window()), title);
    VerifyMainTexts(Window());
    // Exactly one message appears, and only in the failure case; it carries the application title
    // and the Critical icon.
    QCOMPARE(Script().Messages().size(), failureShown ? 1u : 0u);
    if (failureShown) {
      QCOMPARE(Script().Messages()[0].caption, ApplicationTitle());
      QCOMPARE(Script().Messages()[0].icon, QMessageBox::Critical);
    }
  }

  void languageSwitchTextsEveryWindow() {
    Open(Install().Executable());
    ShowActive(Window());
    const QString german = QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng");
    Script().NextFile(german);
    // Ctrl+L opens the language dialog, which takes the queued German file as its reply.
    QTest::keyClick(&Window(), Qt::Key_L, Qt::ControlModifier);
    // The chosen path is stored in the settings exactly as the dialog returned it.
    QCOMPARE(StoredSetting("LangFile"), german);
    QVERIFY(Script().Messages().empty());
    QCOMPARE(MenuText(Window(), "mnuFile"), QStringLiteral("&Datei"));
    VerifyMainTexts(Window());

    QStringList editorTexts;
    // The handler must be in place before the double-click because the editor is modal. It
    // collects the caption and three control texts while the editor is up, then cancels so the
    // test can go on.
    test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
      editorTexts << Caption(*editor)
                  << editor->findChild<QLabel*>(QStringLiteral("lblBonusTime"))->text()
                  << editor->findChild<QPushButton*>(QStringLiteral("butOk"))->text()
                  << editor->findChild<QPushButton*>(QStringLiteral("butCancel"))->text();
      editor->findChild<QPushButton*>(QStringLiteral("butCancel"))->click();
    });
    test::DoubleClickRow(Maps(Window()), 0);
    // The caption is the translated title, an en dash, and the name of the map on row 0.
    QCOMPARE(editorTexts, (QStringList{"Karte bearbeiten \u2013 ChuteToVictory",
                                       "Bonuszeit. Beispiel: 600", "OK", "Abbrechen"}));

    QStringList helpTexts;
    test::WhenModal<HelpDialog>([&](HelpDialog* help) {
      helpTexts << Caption(*help) << help->findChild<QPushButton*>(QStringLiteral("butOk"))->text();
      help->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
    });
    Action(Window(), "mnuHelpHelp")->trigger();
    QCOMPARE(helpTexts, (QStringList{"Hilfe", "OK"}));

    // "Tin" is a name the list already has, so a second prompt follows; the second queued reply
    // answers it.
    Script().NextText("Tin");
    Script().NextText(std::nullopt);
    Action(Window(), "mnuEditAdd")->trigger();
    // The second request's prompt puts the German "name already exists" line before the usual
    // prompt, joined by CRLF.
    QCOMPARE(Script().InputRequests().at(1).prompt,
             QStringLiteral("Diesen Namen gibt es schon!\r\nNeuen Kartennamen eingeben"));
  }

  // The choice is remembered before the load, which then fails; the window keeps its texts.
  void languageFileThatCannotBeRead() {
    // A file path inside a fresh temporary folder is certain not to exist.
    QTemporaryDir folder;
    const QString gone = folder.filePath("Gone.lng");
    Script().NextFile(gone);
    Action(Window(), "mnuOptionsLanguage")->trigger();
    // The setting holds the path even though the load then fails.
    QCOMPARE(StoredSetting("LangFile"), gone);
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].icon, QMessageBox::Critical);
    // The menu keeps its English title, which shows that no texts changed.
    QCOMPARE(MenuText(Window(), "mnuFile"), QStringLiteral("&File"));
  }

  void languageDialogStartsWhereTheLanguagesAre() {
    Open(Install().Executable());
    Action(Window(), "mnuOptionsLanguage")->trigger();
    // Before any language is chosen, the dialog opens in the application's own folder with no file
    // name filled in.
    QCOMPARE(Script().FileRequests().back().folder, QCoreApplication::applicationDirPath());
    QCOMPARE(Script().FileRequests().back().fileName, QString());

    const QString german = QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng");
    Script().NextFile(german);
    // This trigger takes the queued German file; the next one only records where the dialog
    // starts.
    Action(Window(), "mnuOptionsLanguage")->trigger();
    Action(Window(), "mnuOptionsLanguage")->trigger();
    // After a language file has been loaded, the dialog starts in that file's folder, still with
    // an empty file name.
    QCOMPARE(Script().FileRequests().back().folder, QStringLiteral(ROSTREL_RESOURCES_DIR));
    QCOMPARE(Script().FileRequests().back().fileName, QString());
    // The filter, read through QtFileFilter, is in German because the table loaded by the previous
    // trigger is now in use.
    QCOMPARE(QtFileFilter(Script().FileRequests().back().filter),
             QStringLiteral("Sprachdateien (*.lng)"));
  }
};

QTEST_MAIN(MainWindowLanguageTest)
#include "mainwindow_language_test.moc"
