// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "document/maplist.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/windowhelpers.h"
#include "ui/dialogscript.h"
#include "ui/standarddialogs.h"

using namespace rostrel;

// Tests the dialog layer three ways: pure conversions (table filter notation into Qt name filters,
// failure texts given a full stop), scripted answers from DialogScript objects that reply in place
// of dialogs while they live, and the real Qt dialogs, answered through test::WhenModal once their
// own modal loop runs. Settings are redirected once for the whole run, the text table is refilled
// before each test, and any WhenModal timer still waiting is dropped after each test so it cannot
// answer a later test's dialog. The metatype declaration lets SaveChoice be a data column in
// realSaveQuestion_data.
Q_DECLARE_METATYPE(rostrel::SaveChoice)

// The dialog layer: its conversions, its scripted answers, and the real Qt dialogs behind it.
class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before any settings store is opened, so no test reads or writes the user's own
  // settings.
  void initTestCase() { test::IsolateSettings(); }
  // Called before every test function, so each one starts with its text keys filled in again.
  void init() { Texts().FillLangKeys(); }
  // Deletes WhenModal timers whose dialog never opened, for example when a test failed before
  // showing it.
  void cleanup() { test::DropPendingModalActions(); }

  // Each row pairs a filter in the table's "description|pattern" form with the Qt name filter
  // expected. The rows show that a description equal to its pattern, or already ending in
  // "(pattern)", does not get the pattern again, that pairs are joined by ";;", and that ';'
  // between patterns becomes a space.
  void filterNotation_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("qt");
    QTest::newRow("pattern as description") << "*.lng|*.lng"
                                            << "*.lng";
    QTest::newRow("description ending in its pattern") << "Programme (*.exe)|*.exe"
                                                       << "Programme (*.exe)";
    QTest::newRow("described") << "Language files|*.lng"
                               << "Language files (*.lng)";
    QTest::newRow("two filters") << "Maps|*.xan|All files|*.*"
                                 << "Maps (*.xan);;All files (*.*)";
    QTest::newRow("several patterns") << "Images|*.tga;*.TGA"
                                      << "Images (*.tga *.TGA)";
    // A lone part with no '|' passes through unchanged.
    QTest::newRow("description only") << "*.exe"
                                      << "*.exe";
  }
  void filterNotation() {
    QFETCH(QString, table);
    QFETCH(QString, qt);
    QCOMPARE(QtFileFilter(table), qt);
  }

  // The full stop is added to anything that does not already end in one, so "Bad file!" gets one
  // too.
  void failureTextEndsInFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("without") << "No such map"
                             << "No such map.";
    QTest::newRow("with") << "No such map."
                          << "No such map.";
    QTest::newRow("exclamation") << "Bad file!"
                                 << "Bad file!.";
  }
  void failureTextEndsInFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(FailureText(message), shown);
  }

  // RunCommand catches the thrown Error, shows one critical message built from the failure and its
  // quoted value, and returns false; a command that does not throw returns true and shows nothing,
  // so the count stays at one.
  void commandFailureIsShownAndStopsCommand() {
    DialogScript script;
    const bool ran = RunCommand(
        nullptr, [] { throw Error(Failure::MarkerNotFound, {QuotedBytesValue("</XDataBank>")}); });
    QVERIFY(!ran);
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].caption, QStringLiteral("Rostrel by Quorin"));
    QCOMPARE(script.Messages()[0].text,
             QStringLiteral("No line with \"</XDataBank>\" was found in the map list."));
    QCOMPARE(script.Messages()[0].icon, QMessageBox::Critical);
    QVERIFY(RunCommand(nullptr, [] {}));
    QCOMPARE(script.Messages().size(), 1u);
  }

  // Queued answers are used first in, first out: a text, an explicit cancel, and an empty string,
  // which counts as an answer and differs from cancel. With the queue empty the fourth request is
  // cancelled but still recorded, and an unanswered save question also comes back as Cancel.
  void scriptAnswersInOrderThenCancels() {
    DialogScript script;
    script.NextText(QStringLiteral("first"));
    script.NextText(std::nullopt);
    script.NextText(QString());
    QCOMPARE(AskText(nullptr, "Caption", "Prompt"), std::optional<QString>("first"));
    QCOMPARE(AskText(nullptr, "Caption", "Prompt"), std::nullopt);
    QCOMPARE(AskText(nullptr, "Caption", "Prompt"), std::optional<QString>(QString()));
    QCOMPARE(AskText(nullptr, "Caption", "Prompt"), std::nullopt);
    QCOMPARE(script.InputRequests().size(), 4u);
    QCOMPARE(AskSaveChanges(nullptr), SaveChoice::Cancel);
  }

  // The innermost script answers and hears of every dialog; the outer one takes over after it.
  void innermostScriptAnswers() {
    // While inner lives, it takes both the file request and the failure message, so outer records
    // neither of them.
    DialogScript outer;
    outer.NextFile(QStringLiteral("outer.exe"));
    {
      DialogScript inner;
      inner.NextFile(QStringLiteral("inner.exe"));
      QCOMPARE(ChooseFile(nullptr, {}), std::optional<QString>("inner.exe"));
      ShowFailure(nullptr, QStringLiteral("Cannot read"));
      QCOMPARE(inner.FileRequests().size(), 1u);
      QCOMPARE(inner.Messages().size(), 1u);
    }
    // With inner destroyed, the outer script answers again and records this request as its only
    // one.
    QCOMPARE(ChooseFile(nullptr, {}), std::optional<QString>("outer.exe"));
    QCOMPARE(outer.FileRequests().size(), 1u);
    QVERIFY(outer.Messages().empty());
  }

  // The real file dialog takes a typed name of a file that does not exist.
  void realFileDialogAcceptsTypedNewName() {
    QTemporaryDir folder;
    FileRequest request{QStringLiteral("Select language file"), QStringLiteral("*.lng|*.lng"),
                        folder.path(), QString()};
    QString title;
    QStringList filters;
    // The action is queued before ChooseFile, because ChooseFile blocks in the dialog's own loop.
    // It finds the name box by the object name "fileNameEdit", and Return accepts the typed name
    // although no such file exists in the empty temporary folder.
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QTest::keyClicks(name, QStringLiteral("Deutsch.lng"));
      QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<QString> chosen = ChooseFile(nullptr, request);
    // The chosen path is the typed name joined to the folder the dialog started in.
    QCOMPARE(chosen, std::optional<QString>(folder.filePath(QStringLiteral("Deutsch.lng"))));
    QCOMPARE(title, request.title);
    // The table filter "*.lng|*.lng" shows in the dialog as the single name filter "*.lng".
    QCOMPARE(filters, QStringList{QStringLiteral("*.lng")});
  }

  // It opens in the requested folder with the requested name in its name box.
  void realFileDialogStartsWithFolderAndName() {
    QTemporaryDir folder;
    FileRequest request{"Select SKARROW exe", "*.exe|*.exe", folder.path(), "Skarrow.exe"};
    QString shownFolder;
    QString shownName;
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      shownFolder = dialog->directory().absolutePath();
      shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      // Rejecting the dialog makes ChooseFile return nullopt.
      dialog->reject();
    });
    QCOMPARE(ChooseFile(nullptr, request), std::nullopt);
    // Both sides are made absolute so that two spellings of the same temporary path compare equal.
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(shownName, QStringLiteral("Skarrow.exe"));
  }

  // 300 characters are typed but only 255 come back, so the input box caps the length it accepts.
  void realInputBoxTakesAtMost255Characters() {
    QString caption;
    QString prompt;
    test::WhenModal<QInputDialog>([&](QInputDialog* dialog) {
      caption = dialog->windowTitle();
      prompt = dialog->labelText();
      auto* edit = dialog->findChild<QLineEdit*>();
      QTest::keyClicks(edit, QString(300, u'x'));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    const std::optional<QString> typed = AskText(nullptr, "Map name", "No & in names");
    QCOMPARE(typed, std::optional<QString>(QString(255, u'x')));
    QCOMPARE(caption, QStringLiteral("Map name"));
    // Doubled, the ampersand shows as itself instead of a shortcut underline.
    QCOMPARE(prompt, QStringLiteral("No && in names"));
  }

  // Escape cancels even after text was typed, so AskText returns nullopt and not "Name".
  void realInputBoxCancel() {
    test::WhenModal<QInputDialog>([](QInputDialog* dialog) {
      QTest::keyClicks(dialog->findChild<QLineEdit*>(), QStringLiteral("Name"));
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(AskText(nullptr, "Map name", "Input new map name"), std::nullopt);
  }

  // A failure text gets the critical icon and a full stop, while the invalid-folder text is shown
  // as given with no icon; both boxes have a single button. The icon is kept as an int so it
  // compares with the int read from the box.
  void realMessageBoxes_data() {
    QTest::addColumn<bool>("failure");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("failure") << true << "Rostrel by Quorin"
                             << "Cannot read scripts.xml." << int(QMessageBox::Critical);
    QTest::newRow("invalid folder")
        << false << "Rostrel by Quorin"
        << "The folder C: is not a game install." << int(QMessageBox::NoIcon);
  }
  void realMessageBoxes() {
    QFETCH(bool, failure);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QMessageBox* shown = nullptr;
    QString shownCaption;
    QString shownText;
    int shownIcon = -1;
    QList<QAbstractButton*> buttons;
    // The box's title, text, icon and buttons are copied out before Return closes it.
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      shown = box;
      shownCaption = box->windowTitle();
      shownText = box->text();
      shownIcon = box->icon();
      buttons = box->buttons();
      QTest::keyClick(box, Qt::Key_Return);
    });
    if (failure) {
      ShowFailure(nullptr, QStringLiteral("Cannot read scripts.xml"));
    } else {
      ShowInvalidFolder(nullptr, QStringLiteral("The folder C: is not a game install."));
    }
    // Stays null if no message box opened, which would also leave the other captured values empty.
    QVERIFY(shown);
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownText, text);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(buttons.size(), 1);
  }

  void realSaveQuestion_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<SaveChoice>("choice");
    QTest::newRow("save") << "[butSave]" << SaveChoice::Save;
    QTest::newRow("discard") << "[butDiscard]" << SaveChoice::Discard;
    QTest::newRow("cancel") << "[butCancel]" << SaveChoice::Cancel;
    // An empty press means Escape in place of a button, and Escape must count as Cancel.
    QTest::newRow("escape") << QString() << SaveChoice::Cancel;
  }
  void realSaveQuestion() {
    QFETCH(QString, press);
    QFETCH(SaveChoice, choice);
    QString caption;
    QString text;
    QStringList buttonTexts;
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      caption = box->windowTitle();
      text = box->text();
      for (QAbstractButton* button : box->buttons()) buttonTexts << button->text();
      if (press.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* button : box->buttons()) {
        // Buttons are matched by the language text of the press key, so the three button texts
        // must differ.
        if (button->text() == GetLangText(press)) button->click();
      }
    });
    QCOMPARE(AskSaveChanges(nullptr), choice);
    QCOMPARE(caption, GetLangText(u"[SaveChanges title]"));
    QCOMPARE(text, GetLangText(u"[SaveChanges text]"));
    // Sorting both lists checks the set of button texts without relying on the order the box lays
    // them out in.
    buttonTexts.sort();
    QStringList expected{GetLangText(u"[butSave]"), GetLangText(u"[butDiscard]"),
                         GetLangText(u"[butCancel]")};
    expected.sort();
    QCOMPARE(buttonTexts, expected);
  }
};

// QTEST_MAIN builds a full application object, which the real dialogs need in order to be shown.
QTEST_MAIN(PlatformTest)
#include "standarddialogs_test.moc"
