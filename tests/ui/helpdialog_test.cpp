// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "localisation/languagefile.h"
#include "localisation/texttable.h"
#include "support/filebytes.h"
#include "support/isolatedsettings.h"
#include "ui/helpdialog.h"
#include "ui/mainwindow.h"

using namespace rostrel;

namespace {

// Reads the plain text of the dialog's child named "txtHelp", the same child layout and keys look
// up.
QString HelpText(const HelpDialog& help) {
  return help.findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"))->toPlainText();
}

QPushButton* OkButton(const HelpDialog& help) {
  return help.findChild<QPushButton*>(QStringLiteral("butOk"));
}

}  // namespace

// The help window, and the help and language files that ship with the program.
class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::IsolateSettings(); }
  // Runs before each test, since several tests here change translations or load the German file
  // into the text table.
  void init() { Texts().FillLangKeys(); }

  // An empty folder holds no help file, so the text is the error line naming EnHelp.txt, compared
  // character for character.
  void missingFileLine() {
    QTemporaryDir empty;
    HelpDialog help(nullptr, empty.path());
    QCOMPARE(
        HelpText(help),
        QStringLiteral("Some error occured loading help!May be file \"EnHelp.txt\" not found"));
    QCOMPARE(OkButton(help)->text(), QStringLiteral("Ok"));
    QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
  }

  // CR LF, LF and CR line breaks all show as LF, and UTF-8 and Latin-1 bytes of the same word
  // decode to the same text.
  void loadsFileText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("One\r\nTwo\r\n") << "One\nTwo\n";
    QTest::newRow("LF") << QByteArray("One\nTwo") << "One\nTwo";
    QTest::newRow("CR") << QByteArray("One\rTwo") << "One\nTwo";
    // The literal is split because "e" is a hex digit and would otherwise join the escape before
    // it.
    QTest::newRow("UTF-8") << QByteArray(
                                  "Gr\xc3\xbc\xc3\x9f"
                                  "e")
                           << "Grüße";
    QTest::newRow("Latin-1") << QByteArray(
                                    "Gr\xfc\xdf"
                                    "e")
                             << "Grüße";
  }
  void loadsFileText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QTemporaryDir folder;
    // The bytes go into the file unchanged.
    test::WriteBytes(folder.filePath("EnHelp.txt"), bytes.toStdString());
    HelpDialog help(nullptr, folder.path());
    QCOMPARE(HelpText(help), shown);
  }

  // The text table names the help file, so a language can bring its own.
  void languageNamesItsOwnFile() {
    QTemporaryDir folder;
    test::WriteBytes(folder.filePath("EnHelp.txt"), "English");
    test::WriteBytes(folder.filePath("DeHilfe.txt"), "Deutsch");
    Texts().SetTranslation(u"[Help txtHelp]", QStringLiteral("DeHilfe.txt"));
    Texts().SetTranslation(u"[HelpTitle]", QStringLiteral("Hilfe"));
    Texts().SetTranslation(u"[Help butOk]", QStringLiteral("Schließen"));
    HelpDialog help(nullptr, folder.path());
    QCOMPARE(HelpText(help), QStringLiteral("Deutsch"));
    QCOMPARE(help.windowTitle(), QStringLiteral("Hilfe"));
    QCOMPARE(OkButton(help)->text(), QStringLiteral("Schließen"));

    // A named file that is missing gives the error line with that name; EnHelp.txt in the same
    // folder is not used instead.
    Texts().SetTranslation(u"[Help txtHelp]", QStringLiteral("Gone.txt"));
    HelpDialog missing(nullptr, folder.path());
    QCOMPARE(HelpText(missing),
             QStringLiteral("Some error occured loading help!May be file \"Gone.txt\" not found"));
  }

  // The window opens at its own size, grows with its text, and opens the next time at the
  // size and place it was left at.
  void layout() {
    // The window restores its size and place from settings, so a stored geometry would change the
    // size the first window opens at.
    test::ClearSettings();
    QTemporaryDir empty;
    auto help = std::make_unique<HelpDialog>(nullptr, empty.path());
    help->show();
    QCOMPARE(help->size(), QSize(423, 396));
    // Different minimum and maximum sizes mean the window can be resized.
    QVERIFY(help->minimumSize() != help->maximumSize());
    QVERIFY(!(help->windowFlags() & Qt::WindowMinimizeButtonHint));
    auto* text = help->findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"));
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(OkButton(*help)->geometry().top() > text->geometry().bottom());
    const int textWidth = text->width();
    help->resize(600, 450);
    help->move(30, 20);
    // QTRY waits because the layout resizes the text only once events are processed.
    QTRY_VERIFY(text->width() > textWidth);
    QVERIFY(help->rect().contains(OkButton(*help)->geometry()));
    help->accept();

    // Reading the same isolated settings, the second window opens at the size and place the first
    // was left at.
    HelpDialog again(nullptr, empty.path());
    again.show();
    QCOMPARE(again.size(), QSize(600, 450));
    QCOMPARE(again.pos(), QPoint(30, 20));
  }

  void keys_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    // The key goes through the table as an int and is cast back to Qt::Key before the click.
    QTest::newRow("Enter on Ok") << "butOk" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on Ok") << "butOk" << int(Qt::Key_Enter) << true;
    QTest::newRow("Esc on Ok") << "butOk" << int(Qt::Key_Escape) << true;
    QTest::newRow("Esc in the text") << "txtHelp" << int(Qt::Key_Escape) << true;
    QTest::newRow("Enter in the text breaks its line") << "txtHelp" << int(Qt::Key_Return) << false;
  }
  // The window opens with Ok focused; Enter and Esc close it, but Enter in the text is a line
  // break there.
  void keys() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QTemporaryDir empty;
    HelpDialog help(nullptr, empty.path());
    help.show();
    // Waiting for the window to become active lets focusWidget report the focus it opened with.
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QCOMPARE(QApplication::focusWidget(), OkButton(help));
    auto* target = help.findChild<QWidget*>(focused);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(help.isVisible(), !closes);
    auto* text = help.findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"));
    // The error line has no line break, so a '\n' can only come from Enter typed into the text,
    // which happens exactly when the window stays open.
    QCOMPARE(text->toPlainText().contains(u'\n'), !closes);
  }

  // Installed, the help file stands in share/rostrel; one beside the executable comes first.
  void installedHelpFromTheSharedFolder() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("share/rostrel")));
    test::WriteBytes(root.filePath("share/rostrel/EnHelp.txt"), "Installed");
    // A window given bin reads ../share/rostrel/EnHelp.txt; once bin/EnHelp.txt exists, that one
    // is read instead.
    QCOMPARE(HelpText(HelpDialog(nullptr, root.filePath("bin"))), QStringLiteral("Installed"));
    test::WriteBytes(root.filePath("bin/EnHelp.txt"), "Beside");
    QCOMPARE(HelpText(HelpDialog(nullptr, root.filePath("bin"))), QStringLiteral("Beside"));
  }

  void shippedHelpBesideExecutable() {
    HelpDialog help(nullptr, QStringLiteral(ROSTREL_EXECUTABLE_DIR));
    QVERIFY(HelpText(help).startsWith(QStringLiteral("ROSTREL - THE MAP LIST EDITOR")));
    // Loading the German file changes which help file the text table names, so the second window
    // shows the German help.
    LoadLanguageFile(Texts(), QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng"));
    HelpDialog german(nullptr, QStringLiteral(ROSTREL_EXECUTABLE_DIR));
    QVERIFY(HelpText(german).startsWith(QStringLiteral("ROSTREL - DER KARTENLISTEN-EDITOR")));
  }

  void shippedHelpNamesEveryShortcut_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("keyNames");
    // With no key names, each shortcut's portable text is searched for as it is.
    QTest::newRow("English") << "EnHelp.txt" << QStringList();
    QTest::newRow("German") << "DeHelp.txt"
                            << QStringList{"Ctrl", "Strg", "Shift", "Umschalt", "Ins",  "Einfg",
                                           "Del",  "Entf", "Up",    "Hoch",     "Down", "Herunter"};
  }
  // Each key of the main window's menus is named in the help file of each language, in that
  // language's key names; and the help no longer asks for a copy of the map list by hand.
  void shippedHelpNamesEveryShortcut() {
    QFETCH(QString, file);
    QFETCH(QStringList, keyNames);
    const QString help =
        QString::fromStdString(test::ReadBytes(QStringLiteral(ROSTREL_RESOURCES_DIR "/") + file));
    MainWindow window;
    int named = 0;
    for (const QAction* action : window.findChildren<QAction*>()) {
      for (const QKeySequence& shortcut : action->shortcuts()) {
        QString name = shortcut.toString(QKeySequence::PortableText);
        // Pairs run English name then German name, so "Ctrl+S" becomes "Strg+S"; the loop stops
        // before an unpaired last entry.
        for (int i = 0; i + 1 < keyNames.size(); i += 2) name.replace(keyNames[i], keyNames[i + 1]);
        QVERIFY2(help.contains(name), qPrintable(action->objectName() + u' ' + name));
        ++named;
      }
    }
    // More than ten shortcuts have to be checked, so the test cannot pass just because the window
    // has few or no actions.
    QVERIFY(named > 10);
    // The help has to mention both backup file names and the restore command.
    QVERIFY(help.contains(QStringLiteral("scripts.xml.orig")));
    QVERIFY(help.contains(QStringLiteral("scripts.xml.bak")));
    QVERIFY(help.contains(QStringLiteral("rostrel-cli restore")));
  }

  // The shipped translation assigns every key of the table.
  void germanCoversEveryKey() {
    QFile file(QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList assigned;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // A line's key is the text before its '='; keys are compared in lower case, so differences
      // of case alone do not count as missing.
      assigned << QString::fromUtf8(line.left(line.indexOf('='))).toLower();
    }
    for (const QString& key : Texts().Keys())
      QVERIFY2(assigned.contains(key.toLower()), qPrintable(key));

    LoadLanguageFile(Texts(), file.fileName());
    // After loading, one translated value is checked verbatim, and [SaveChanges text] must hold
    // exactly one CR LF pair.
    QCOMPARE(GetLangText(u"[lblType]"),
             QStringLiteral("Typ (Zahl; für das Online-Spiel muss Typ = 0 sein). Beispiel: 0"));
    QCOMPARE(GetLangText(u"[SaveChanges text]").count(QStringLiteral("\r\n")), 1);
  }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, with init before
// each one.
QTEST_MAIN(HelpTest)
#include "helpdialog_test.moc"
