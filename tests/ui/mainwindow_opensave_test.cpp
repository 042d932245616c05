// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include "document/gamedocument.h"
#include "document/install/paths.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/standarddialogs.h"

using namespace rostrel;
using namespace rostrel::test;

// Registering SaveChoice as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(rostrel::SaveChoice)

namespace {

// Counts the rows of the map list's model, which is zero while no install is open.
int MapCount(const MainWindow& window) {
  return Maps(window)->model()->rowCount();
}

// True only when all three document commands are on. Together with DocumentCommandsDisabled it
// catches a mix of states, because a mix fails both checks.
bool DocumentCommandsEnabled(const MainWindow& window) {
  return Action(window, "mnuFileSave")->isEnabled() && Action(window, "mnuEditAdd")->isEnabled() &&
         Action(window, "mnuEditDelete")->isEnabled();
}

// True only when all three document commands are off.
bool DocumentCommandsDisabled(const MainWindow& window) {
  return !Action(window, "mnuFileSave")->isEnabled() &&
         !Action(window, "mnuEditAdd")->isEnabled() &&
         !Action(window, "mnuEditDelete")->isEnabled();
}

}  // namespace

// The main window before and while it opens an install, and as it is left with changes unsaved.
class MainWindowOpenSaveTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowOpenSaveTest() : MainWindowTest(MainWindowFixture::Start::Closed) {}

 private slots:
  void startupState() {
    Window().show();
    QCOMPARE(MapCount(Window()), 0);
    QVERIFY(DocumentCommandsDisabled(Window()));
    for (const char* name : {"mnuFileOpen", "mnuFileClose", "mnuOptionsLanguage", "mnuHelpHelp"})
      QVERIFY(Action(Window(), name)->isEnabled());
    VerifyMainTexts(Window());
    QCOMPARE(Action(Window(), "mnuFileOpen")->text(), QStringLiteral("&Open..."));
    QCOMPARE(Window().findChild<QMenu*>(QStringLiteral("mnuFile"))->title(),
             QStringLiteral("&File"));
    QVERIFY(!Window().isWindowModified());
    QVERIFY(Script().Messages().empty());
    // The client area starts at its set size, between the menu and the status bar; the window
    // grows as the user likes.
    QCOMPARE(Window().centralWidget()->size(), QSize(625, 355));
    // A maximum size larger than the starting size shows that the window is not fixed at that
    // size.
    QVERIFY(Window().maximumWidth() > 625 && Window().maximumHeight() > 355);
  }

  void saveShortcutBeforeOpenDoesNothing() {
    ShowActive(Window());
    // Before any install is open, save, add and delete must do nothing at all: no message appears
    // and no name is asked for.
    QTest::keyClick(&Window(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&Window(), Qt::Key_Insert);
    QTest::keyClick(&Window(), Qt::Key_Delete);
    QVERIFY(Script().Messages().empty());
    QVERIFY(Script().InputRequests().empty());
  }

  void openSampleListsMapsAndRemembersFolder() {
    Open(Install().Executable());

    QCOMPARE(Script().FileRequests().size(), 1u);
    QCOMPARE(Script().FileRequests()[0].title, GetLangText(u"[OpenDialog Skarrow title]"));
    QCOMPARE(Script().FileRequests()[0].filter, GetLangText(u"[OpenDialog Skarrow filter]"));
    QVERIFY(Script().Messages().empty());
    const QStringList captions = test::Captions(Maps(Window()));
    QCOMPARE(captions.size(), 5);
    QCOMPARE(captions.first(), QStringLiteral("ChuteToVictory"));
    QCOMPARE(captions.last(), QStringLiteral("Café Chaos"));
    QCOMPARE(captions, DocumentNames(Window()));
    QVERIFY(DocumentCommandsEnabled(Window()));

    // GameDir ends with a slash, and the remembered folder is stored in exactly that form.
    const QString gameDir = Window().Document()->Folders().GameDir;
    QCOMPARE(gameDir, Install().Root() + u'/');
    QCOMPARE(StoredSetting("SkarrowLastDir"), gameDir);

    // File > Open starts where it was left; the language dialog does not take its file.
    Action(Window(), "mnuFileOpen")->trigger();
    Action(Window(), "mnuOptionsLanguage")->trigger();
    // Three requests in all: the first open, the File > Open just made, and the language dialog.
    QCOMPARE(Script().FileRequests().size(), 3u);
    QCOMPARE(Script().FileRequests()[1].folder, gameDir);
    // The open dialog is prefilled with the executable's file name, while the language dialog
    // starts with no file name.
    QCOMPARE(Script().FileRequests()[1].fileName, QStringLiteral("Skarrow.exe"));
    QCOMPARE(Script().FileRequests()[2].fileName, QString());
    QCOMPARE(Script().FileRequests()[2].title, GetLangText(u"[OpenDialog Language title]"));
    QCOMPARE(Script().FileRequests()[2].filter, GetLangText(u"[OpenDialog Language filter]"));
    // The captions are unchanged, which shows that neither dialog's reply loaded anything.
    QCOMPARE(test::Captions(Maps(Window())), captions);
  }

  void openStartsInRememberedFolder() {
    // The setting is written before the window is shown; Ctrl+O must then start in that folder.
    test::StoredSettings().setValue("SkarrowLastDir", "/games/sk/");
    ShowActive(Window());
    QTest::keyClick(&Window(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(Script().FileRequests().size(), 1u);
    QCOMPARE(Script().FileRequests()[0].folder, QStringLiteral("/games/sk/"));
    QCOMPARE(MapCount(Window()), 0);
  }

  void cancelledOpenLoadsNothing() {
    // A nullopt reply stands for the user cancelling the file dialog.
    Script().NextFile(std::nullopt);
    Action(Window(), "mnuFileOpen")->trigger();
    QCOMPARE(Script().FileRequests().size(), 1u);
    QVERIFY(!Window().Document());
    QVERIFY(DocumentCommandsDisabled(Window()));
    QVERIFY(Script().Messages().empty());
    // A cancelled open does not write the remembered folder.
    QVERIFY(StoredSetting("SkarrowLastDir").isEmpty());
  }

  void invalidInstallChangesNothing_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("openBefore");
    // Six rows in all: each of three missing parts, once at start and once after the sample
    // install is open.
    for (const bool before : {false, true}) {
      const char* when = before ? "after an open" : "at start";
      for (const char* part : {"data/maps", "data/scripts", "data/tweak/scripts.xml"}) {
        QTest::addRow("%s, %s", part, when) << QString::fromLatin1(part) << before;
      }
    }
  }
  void invalidInstallChangesNothing() {
    QFETCH(QString, missing);
    QFETCH(bool, openBefore);
    // This broken install is separate from the fixture's own install, so in the "after an open"
    // rows the good one stays open.
    test::SampleInstall broken;
    broken.Remove(missing);
    if (openBefore) Open(Install().Executable());
    // The pointer is compared after the failed open to show that the current document was not
    // replaced.
    const GameDocument* before = Window().Document();
    const QStringList captions = test::Captions(Maps(Window()));
    const QString lastDir = StoredSetting("SkarrowLastDir");

    Open(broken.Executable());
    QCOMPARE(Script().Messages().size(), 1u);
    // The message names the folder and the part of the install it lacks.
    const QString text = Script().Messages()[0].text;
    QCOMPARE(Script().Messages()[0].caption, QStringLiteral("Rostrel by Quorin"));
    // The folder in the message uses native separators.
    QVERIFY2(text.startsWith(
                 QStringLiteral("The folder %1 is not a game install: ")
                     .arg(QDir::toNativeSeparators(QFileInfo(broken.Executable()).absolutePath()))),
             qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(broken.Path(missing))), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(" is missing.")), qPrintable(text));
    QCOMPARE(Script().Messages()[0].icon, QMessageBox::NoIcon);
    QCOMPARE(Window().Document(), before);
    QCOMPARE(test::Captions(Maps(Window())), captions);
    QCOMPARE(StoredSetting("SkarrowLastDir"), lastDir);
    // The document commands stay enabled only if an install was open before the failed attempt.
    QCOMPARE(DocumentCommandsEnabled(Window()), openBefore);
  }

  // A map list whose index never ends is current all the same, with the names found so far.
  void mapListWithoutIndexEnd() {
    // Replacing the closing tag means the index never ends, while the map entries before it still
    // read.
    Install().Write(kMapList, Install().Read(kMapList).replace("</XDataBank>", "</XData>"));
    Open(Install().Executable());
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].caption, ApplicationTitle());
    QCOMPARE(Script().Messages()[0].icon, QMessageBox::Critical);
    QVERIFY(Script().Messages()[0].text.endsWith(u'.'));
    // Even after the Critical message the document is current, with all five names, but its
    // commands stay off and the folder is not remembered.
    QVERIFY(Window().Document());
    QCOMPARE(MapCount(Window()), 5);
    QVERIFY(DocumentCommandsDisabled(Window()));
    QVERIFY(StoredSetting("SkarrowLastDir").isEmpty());
  }

  // An install in a folder whose name is not UTF-8 (0xE9 from a Latin-1 system): the title and
  // the remembered folder name it by its bytes read as Latin-1, never by the link it is
  // reached through.
  void startingOnAnInstallInALatin1NamedFolder() {
    // QFile::encodeName gives the root's name in system bytes, so a raw byte can be appended
    // before the rename.
    const QByteArray readable = QFile::encodeName(Install().Root());
    const QByteArray latin1 = readable + "-caf\xE9";
    QCOMPARE(std::rename(readable.constData(), latin1.constData()), 0);
    // The scope guard restores the folder's name even if a later QCOMPARE returns from the test
    // early.
    const auto renameBack =
        qScopeGuard([&] { std::rename(latin1.constData(), readable.constData()); });
    // PathFromSystemBytes builds the path from the raw bytes, so no text decoding happens before
    // the window sees it.
    Window().OpenGameExecutable(PathFromSystemBytes(latin1 + "/Skarrow.exe"));
    QCOMPARE(MapCount(Window()), 5);
    const QString shown = Install().Root() + QString::fromUtf8("-caf\xC3\xA9");
    // " [*]" is Qt's placeholder for the window-modified marker, so the folder name must come just
    // before it.
    QVERIFY2(Window().windowTitle().endsWith(shown + QStringLiteral(" [*]")),
             qPrintable(Window().windowTitle()));
    QCOMPARE(StoredSetting("SkarrowLastDir"), shown + u'/');
  }

  void startingOnAnInstall() {
    Window().OpenGameExecutable(Install().Executable());
    // Starting on an install goes through no file dialog at all.
    QVERIFY(Script().FileRequests().empty());
    QCOMPARE(MapCount(Window()), 5);
    QVERIFY(DocumentCommandsEnabled(Window()));
    QCOMPARE(StoredSetting("SkarrowLastDir"), Install().Root() + u'/');
  }

  void unsavedChanges_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<SaveChoice>("answer");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    for (const char* way : {"menu", "close box", "open"}) {
      // For each of the three ways to leave there are five rows: no change, save, discard, cancel,
      // and a save that fails.
      QTest::addRow("%s, no change", way)
          << way << false << SaveChoice::Cancel << false << false << true << false;
      QTest::addRow("%s, save", way)
          << way << true << SaveChoice::Save << false << true << true << true;
      QTest::addRow("%s, discard", way)
          << way << true << SaveChoice::Discard << false << true << true << false;
      QTest::addRow("%s, cancel", way)
          << way << true << SaveChoice::Cancel << false << true << false << false;
      QTest::addRow("%s, save fails", way)
          << way << true << SaveChoice::Save << true << true << false << false;
    }
  }
  void unsavedChanges() {
    QFETCH(QString, way);
    QFETCH(bool, changed);
    QFETCH(SaveChoice, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, asked);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    // The map list's bytes are kept so that a save can be detected by comparing contents.
    const QByteArray original = Install().Read(kMapList);
    Open(Install().Executable());
    ShowActive(Window());
    if (changed) {
      test::SelectRow(Maps(Window()), 0);
      // Deleting row 0 is the change that marks the window as modified.
      Action(Window(), "mnuEditDelete")->trigger();
      QVERIFY(Window().isWindowModified());
    }
    // Removing data/tweak is what makes the save fail in the "save fails" rows.
    if (saveFails) Install().Remove("data/tweak");
    Script().NextSaveChoice(answer);
    // The file dialog reply is cancelled, so for "open" it only matters whether the dialog was
    // reached.
    Script().NextFile(std::nullopt);
    const std::size_t fileRequestsBefore = Script().FileRequests().size();

    if (way == "menu") Action(Window(), "mnuFileClose")->trigger();
    if (way == "close box") Window().close();
    if (way == "open") Action(Window(), "mnuFileOpen")->trigger();

    const bool questionShown =
        !Script().Messages().empty() && Script().Messages()[0].icon == QMessageBox::Question &&
        Script().Messages()[0].caption == GetLangText(u"[SaveChanges title]") &&
        Script().Messages()[0].text == GetLangText(u"[SaveChanges text]");
    QCOMPARE(questionShown, asked);
    // The question adds one message, and a failed save adds a second.
    QCOMPARE(Script().Messages().size(), (asked ? 1u : 0u) + (saveFails ? 1u : 0u));
    if (way == "open") {
      QCOMPARE(Script().FileRequests().size() > fileRequestsBefore, goesOn);
    } else {
      // For the two closing ways, going on means the window is no longer visible.
      QCOMPARE(!Window().isVisible(), goesOn);
    }
    // When the save fails, the map list's contents are not compared.
    if (!saveFails) QCOMPARE(Install().Read(kMapList) != original, saved);
    // The window stays marked as modified unless the change was saved.
    QCOMPARE(Window().isWindowModified(), changed && !saved);
  }
};

QTEST_MAIN(MainWindowOpenSaveTest)
#include "mainwindow_opensave_test.moc"
