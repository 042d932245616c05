/*
 * Drives the main window as a user would, through its actions, shortcuts, map list and dialogs,
 * and checks the list, the document and the files of a sample install after each step. Every
 * dialog the window asks through goes to a DialogScript: answers are queued with NextFile,
 * NextText, NextSaveChoice or NextChangedFileChoice before the step that asks, and the script
 * records each message, file request and input request for the checks. Modal editors and help
 * windows are answered by handlers registered with WhenModal before the action that opens them.
 * Settings are isolated once and cleared before each test, and handlers still pending are dropped
 * after each, so no test depends on another's state.
 */
#include <functional>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include "document/gamedocument.h"
#include "document/text/textbytes.h"
#include "localisation/settingsstore.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/sampleinstall.h"
#include "support/windowhelpers.h"
#include "ui/checkmapsdialog.h"
#include "ui/dialogscript.h"
#include "ui/helpdialog.h"
#include "ui/mainwindow.h"
#include "ui/mapeditordialog.h"
#include "ui/standarddialogs.h"

using namespace rostrel;

// Registered as metatypes so that these choices can be columns of the data tables of
// unsavedChanges and saveOfAFileChangedElsewhere.
Q_DECLARE_METATYPE(rostrel::SaveChoice)
Q_DECLARE_METATYPE(rostrel::ChangedFileChoice)

namespace {

// Path of the map list inside a sample install; tests read and write it through the install and
// compare its bytes before and after saves.
const QString kMapList = QStringLiteral("data/tweak/scripts.xml");
// Marker in addMap's table of typed texts: addMap queues std::nullopt in its place, which the
// script gives as a cancelled input box.
const QString kCancel = QStringLiteral("<cancel>");

// Looks actions up by object name, so the names used here must match the window's; a name with no
// match gives null, and the callers dereference it at once.
QAction* Action(const MainWindow& window, const char* name) {
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

// The list of maps is found by its object name, lstMaps; every check of what the user sees goes
// through this view.
QListView* Maps(const MainWindow& window) {
  return window.findChild<QListView*>(QStringLiteral("lstMaps"));
}

// Counts the rows of the list's model, which is 0 while no install is open.
int MapCount(const MainWindow& window) {
  return Maps(window)->model()->rowCount();
}

// The title as shown while the window is not modified.
QString Caption(const QWidget& window) {
  // Removes Qt's "[*]" placeholder for the modified mark and the space beside it, so the result is
  // the same whether or not there are unsaved changes.
  return window.windowTitle().remove(QStringLiteral("[*]")).trimmed();
}

QString StoredSetting(const QString& name) {
  // Reads from the isolated settings; a key never written gives an empty string, which tests use
  // to check that nothing was remembered.
  return test::StoredSettings().value(name).toString();
}

// The document's names as the list should show them, in their order.
QStringList DocumentNames(const MainWindow& window) {
  QStringList names;
  // Each name is held as bytes in the document and turned into text as the list shows it, so the
  // result compares directly with the list's captions.
  for (const std::string& name : window.Document()->MapNames()) names << TextFromBytes(name);
  return names;
}

void ShowActive(MainWindow& window) {
  // Shortcuts reach only an active window, so tests that press keys wait for activation; a failed
  // wait is recorded but only ends this helper, not the caller.
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

void Open(MainWindow& window, DialogScript& script, const QString& executable) {
  // The file answer must be queued before the trigger, since the open dialog takes the next
  // scripted answer as soon as the action runs.
  script.NextFile(executable);
  Action(window, "mnuFileOpen")->trigger();
}

// Object names of the menus and actions whose texts come from the language table; VerifyMainTexts
// looks up each one's text under the key made of its name in brackets.
const std::vector<const char*> kMenuEntries{
    "mnuFile",         "mnuFileOpen", "mnuFileSave",        "mnuFileClose",    "mnuEdit",
    "mnuEditUndo",     "mnuEditRedo", "mnuEditAdd",         "mnuEditDelete",   "mnuEditFind",
    "mnuEditFindNext", "mnuOptions",  "mnuOptionsLanguage", "mnuOptionsCheck", "mnuHelp",
    "mnuHelpHelp"};

// The text each menu entry shows; menus show theirs as a title.
QString MenuText(const MainWindow& window, const char* name) {
  // Menus are tried first because their text is a title: "mnuFile" finds a QMenu and gives its
  // title, while "mnuFileOpen" finds no menu and falls through to the action's text.
  if (const QMenu* menu = window.findChild<QMenu*>(QString::fromLatin1(name))) return menu->title();
  return Action(window, name)->text();
}

// Checks that every text of the main window is the table's current text.
void VerifyMainTexts(const MainWindow& window) {
  // With a document the title gains an en dash and the game folder; cleanPath drops the trailing
  // slash that GameDir keeps, so a folder "/x/game/" shows as "/x/game".
  QString title = GetLangText(u"[MainTitle]");
  if (window.Document())
    title += QStringLiteral(" \u2013 ") + QDir::cleanPath(window.Document()->Folders().GameDir);
  QCOMPARE(Caption(window), title);
  for (const char* name : kMenuEntries) {
    // For example "mnuFileSave" must show the table's text for the key "[mnuFileSave]".
    QCOMPARE(MenuText(window, name), GetLangText(u'[' + QString::fromLatin1(name) + u']'));
  }
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblMaps"))->text(), GetLangText(u"[lblMaps]"));
}

bool DocumentCommandsEnabled(const MainWindow& window) {
  // True only when all three commands are enabled; this and DocumentCommandsDisabled are both
  // false when the states are mixed, so neither is the negation of the other.
  return Action(window, "mnuFileSave")->isEnabled() && Action(window, "mnuEditAdd")->isEnabled() &&
         Action(window, "mnuEditDelete")->isEnabled();
}

bool DocumentCommandsDisabled(const MainWindow& window) {
  return !Action(window, "mnuFileSave")->isEnabled() &&
         !Action(window, "mnuEditAdd")->isEnabled() &&
         !Action(window, "mnuEditDelete")->isEnabled();
}

// True when action opens the map editor, which is then closed unchanged.
bool EditorOpensOn(const std::function<void()>& action) {
  // Set by the handler, which runs only if a map editor really opens during the action.
  bool opened = false;
  test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
    opened = true;
    editor->reject();
  });
  action();
  // Lets a dialog opened through the event loop appear before the result is read.
  QCoreApplication::processEvents();
  // Drops the handler when no editor opened, so it cannot answer an editor in a later step or
  // test.
  test::DropPendingModalActions();
  return opened;
}

std::string DocumentBytes(const MainWindow& window) {
  // The map list serialised as it would be written to disk; tests compare these bytes to check
  // that undo and redo restore the list exactly.
  return window.Document()->Maps().ToBytes();
}

// Changes the briefing of the selected map in its editor and presses OK.
void EditSelectedBriefing(MainWindow& window, const QString& briefing) {
  // Registered before Return is pressed, since Return opens the editor on the selected map and
  // blocks until the handler closes it.
  test::WhenModal<MapEditorDialog>([briefing](MapEditorDialog* editor) {
    editor->findChild<QLineEdit*>(QStringLiteral("txtBriefing"))->setText(briefing);
    editor->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
  });
  QTest::keyClick(Maps(window), Qt::Key_Return);
  // Shortcuts reach the window again once it is active again.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

bool RowShown(QListView* list, int row) {
  // A row counts as shown only when its whole rectangle lies in the viewport; a row partly cut off
  // at an edge counts as not shown.
  return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
}

}  // namespace

// The main window driven through its menus, shortcuts and list.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Settings are isolated once for the whole run, so no test reads or writes the user's real
    // settings.
    test::IsolateSettings();
    // Tests close windows through the close box and File > Close; without this, the last window
    // closed would end the application's event loop.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void init() {
    // Each test starts with no remembered folder or language, whatever the previous test stored.
    test::ClearSettings();
    // Refills the text table before each test, so texts loaded from a language file by an earlier
    // test do not carry over.
    Texts().FillLangKeys();
  }
  // Handlers registered with WhenModal for dialogs that never opened are dropped so they cannot
  // answer a later test's dialogs.
  void cleanup() { test::DropPendingModalActions(); }

  void startupState() {
    DialogScript script;
    MainWindow window;
    window.show();
    QCOMPARE(MapCount(window), 0);
    // Without an install, Save, Add and Delete are disabled while Open, Close, Language and Help
    // stay usable.
    QVERIFY(DocumentCommandsDisabled(window));
    for (const char* name : {"mnuFileOpen", "mnuFileClose", "mnuOptionsLanguage", "mnuHelpHelp"})
      QVERIFY(Action(window, name)->isEnabled());
    VerifyMainTexts(window);
    QCOMPARE(Action(window, "mnuFileOpen")->text(), QStringLiteral("Open..."));
    QCOMPARE(window.findChild<QMenu*>(QStringLiteral("mnuFile"))->title(), QStringLiteral("File"));
    QVERIFY(!window.isWindowModified());
    QVERIFY(script.Messages().empty());
    // The client area is fixed; the window holds it below its menu bar.
    QCOMPARE(window.centralWidget()->size(), QSize(625, 355));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(Maps(window)->geometry(), QRect(8, 24, 609, 321));
  }

  void saveShortcutBeforeOpenDoesNothing() {
    DialogScript script;
    MainWindow window;
    ShowActive(window);
    // With no document these keys must neither act nor report anything: no message and no input
    // box.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Insert);
    QTest::keyClick(&window, Qt::Key_Delete);
    QVERIFY(script.Messages().empty());
    QVERIFY(script.InputRequests().empty());
  }

  void startupLanguage_data() {
    // An invalid QVariant in langFile means the setting is not written at all; "remembered file
    // gone" falls back to the built-in texts without a message, while a setting that is a list of
    // strings gives one critical message.
    QTest::addColumn<QVariant>("langFile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("failureShown");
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
    if (langFile.isValid()) {
      // Written before the window is made, since the window reads the remembered language while it
      // is being constructed.
      test::StoredSettings().setValue("LangFile", langFile);
    }
    // The script must exist before the window, which may already report a failed language load
    // while it is constructed.
    DialogScript script;
    MainWindow window;
    QCOMPARE(Caption(window), title);
    VerifyMainTexts(window);
    QCOMPARE(script.Messages().size(), failureShown ? 1u : 0u);
    if (failureShown) {
      QCOMPARE(script.Messages()[0].caption, ApplicationTitle());
      QCOMPARE(script.Messages()[0].icon, QMessageBox::Critical);
    }
  }

  void openSampleListsMapsAndRemembersFolder() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());

    // One file request with the Skarrow title and filter from the language table, and five maps
    // listed in file order from ChuteToVictory to Café Chaos.
    QCOMPARE(script.FileRequests().size(), 1u);
    QCOMPARE(script.FileRequests()[0].title, GetLangText(u"[OpenDialog Skarrow title]"));
    QCOMPARE(script.FileRequests()[0].filter, GetLangText(u"[OpenDialog Skarrow filter]"));
    QVERIFY(script.Messages().empty());
    const QStringList captions = test::Captions(Maps(window));
    QCOMPARE(captions.size(), 5);
    QCOMPARE(captions.first(), QStringLiteral("ChuteToVictory"));
    QCOMPARE(captions.last(), QStringLiteral("Café Chaos"));
    QCOMPARE(captions, DocumentNames(window));
    QVERIFY(DocumentCommandsEnabled(window));

    const QString gameDir = window.Document()->Folders().GameDir;
    // The game folder is the install's root with a trailing slash, and the same text is stored as
    // SkarrowLastDir.
    QCOMPARE(gameDir, install.Root() + u'/');
    QCOMPARE(StoredSetting("SkarrowLastDir"), gameDir);

    // File > Open starts where it was left; the language dialog does not take its file.
    Action(window, "mnuFileOpen")->trigger();
    // No answer is queued for these two dialogs; the final check shows that neither changes the
    // list.
    Action(window, "mnuOptionsLanguage")->trigger();
    // Three requests: the first open, the second open, then the language dialog; the second starts
    // in the game folder with Skarrow.exe filled in, the language dialog with no file name.
    QCOMPARE(script.FileRequests().size(), 3u);
    QCOMPARE(script.FileRequests()[1].folder, gameDir);
    QCOMPARE(script.FileRequests()[1].fileName, QStringLiteral("Skarrow.exe"));
    QCOMPARE(script.FileRequests()[2].fileName, QString());
    QCOMPARE(script.FileRequests()[2].title, GetLangText(u"[OpenDialog Language title]"));
    QCOMPARE(script.FileRequests()[2].filter, GetLangText(u"[OpenDialog Language filter]"));
    QCOMPARE(test::Captions(Maps(window)), captions);
  }

  void openStartsInRememberedFolder() {
    // The remembered folder need not exist: the open dialog is offered it as given, and with no
    // answer queued nothing is loaded.
    test::StoredSettings().setValue("SkarrowLastDir", "/games/sk/");
    DialogScript script;
    MainWindow window;
    ShowActive(window);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(script.FileRequests().size(), 1u);
    QCOMPARE(script.FileRequests()[0].folder, QStringLiteral("/games/sk/"));
    QCOMPARE(MapCount(window), 0);
  }

  void cancelledOpenLoadsNothing() {
    DialogScript script;
    MainWindow window;
    // std::nullopt answers the file dialog as cancelled, so no document is made and no folder is
    // remembered.
    script.NextFile(std::nullopt);
    Action(window, "mnuFileOpen")->trigger();
    QCOMPARE(script.FileRequests().size(), 1u);
    QVERIFY(!window.Document());
    QVERIFY(DocumentCommandsDisabled(window));
    QVERIFY(script.Messages().empty());
    QVERIFY(StoredSetting("SkarrowLastDir").isEmpty());
  }

  void invalidInstallChangesNothing_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("openBefore");
    // Six rows: each of three install parts missing, once at start and once after a good install
    // is open, named for example "data/maps, at start".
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
    test::SampleInstall good;
    test::SampleInstall broken;
    broken.Remove(missing);
    DialogScript script;
    MainWindow window;
    if (openBefore) Open(window, script, good.Executable());
    // The document pointer is kept so that the later check proves a failed open does not replace
    // the open document.
    const GameDocument* before = window.Document();
    const QStringList captions = test::Captions(Maps(window));
    const QString lastDir = StoredSetting("SkarrowLastDir");

    Open(window, script, broken.Executable());
    QCOMPARE(script.Messages().size(), 1u);
    // The message names the folder and the part of the install it lacks.
    const QString text = script.Messages()[0].text;
    QCOMPARE(script.Messages()[0].caption, QStringLiteral("Rostrel by Quorin"));
    // The message is built as "The folder X is not a game install: ... is missing.", with X the
    // executable's folder and the missing path both in native separators.
    QVERIFY2(text.startsWith(
                 QStringLiteral("The folder %1 is not a game install: ")
                     .arg(QDir::toNativeSeparators(QFileInfo(broken.Executable()).absolutePath()))),
             qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(broken.Path(missing))), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(" is missing.")), qPrintable(text));
    QCOMPARE(script.Messages()[0].icon, QMessageBox::NoIcon);
    // Document, list, remembered folder and enabled commands are all as before the failed open.
    QCOMPARE(window.Document(), before);
    QCOMPARE(test::Captions(Maps(window)), captions);
    QCOMPARE(StoredSetting("SkarrowLastDir"), lastDir);
    QCOMPARE(DocumentCommandsEnabled(window), openBefore);
  }

  // A map list whose index never ends is current all the same, with the names found so far.
  void mapListWithoutIndexEnd() {
    test::SampleInstall install;
    // Replacing the closing tag of the index leaves the index without an end; the load reports a
    // critical error ending in a full stop, yet the five names found are listed while the commands
    // stay disabled and no folder is remembered.
    install.Write(kMapList, install.Read(kMapList).replace("</XDataBank>", "</XData>"));
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].caption, ApplicationTitle());
    QCOMPARE(script.Messages()[0].icon, QMessageBox::Critical);
    QVERIFY(script.Messages()[0].text.endsWith(u'.'));
    QVERIFY(window.Document());
    QCOMPARE(MapCount(window), 5);
    QVERIFY(DocumentCommandsDisabled(window));
    QVERIFY(StoredSetting("SkarrowLastDir").isEmpty());
  }

  void startingOnAnInstall() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    // Opening by executable path asks for no file and remembers the folder just as File > Open
    // does.
    window.OpenGameExecutable(install.Executable());
    QVERIFY(script.FileRequests().empty());
    QCOMPARE(MapCount(window), 5);
    QVERIFY(DocumentCommandsEnabled(window));
    QCOMPARE(StoredSetting("SkarrowLastDir"), install.Root() + u'/');
  }

  void doubleClickEditsSelectedMapAndSaveWrites() {
    test::SampleInstall install;
    install.Remove("data/databanks/CarpetCapers.xml");  // so that OK has to make it
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    std::string edited;
    QString shownName;
    test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
      // The editor works on the map's name, CarpetCapers, while its name box shows the record's
      // display name, "Bombs & Carpets".
      edited = editor->CurrentMapName();
      shownName = editor->findChild<QLineEdit*>(QStringLiteral("txtMapName"))->text();
      auto* bonus = editor->findChild<QLineEdit*>(QStringLiteral("txtBonusTime"));
      bonus->setText(QStringLiteral("1200"));
      editor->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
    });
    test::DoubleClickRow(Maps(window), 1);
    QCOMPARE(edited, std::string("CarpetCapers"));
    QCOMPARE(shownName, QStringLiteral("Bombs & Carpets"));
    QVERIFY(script.Messages().empty());
    QVERIFY(window.isWindowModified());
    // OK wrote the record file that was removed before the open.
    QVERIFY(QFile::exists(install.Path("data/databanks/CarpetCapers.xml")));

    // The offscreen platform has no window manager to give the focus back after a dialog.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window.isWindowModified());
    const std::vector<std::string> lines = install.MapListLines();
    // After Ctrl+S the saved map list holds the new bonus time as its own line, indented by six
    // spaces.
    QVERIFY(std::find(lines.begin(), lines.end(), "      <BonusTime>1200</BonusTime>") !=
            lines.end());
  }

  void doubleClickWithoutSelectionDoesNothing() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QListView* list = Maps(window);
    list->clearSelection();
    // A point five pixels inside the viewport's bottom right corner, checked to hold no item, so
    // the double-click lands on empty space.
    const QPoint emptySpot(list->viewport()->width() - 5, list->viewport()->height() - 5);
    QVERIFY(!list->indexAt(emptySpot).isValid());
    QVERIFY(!EditorOpensOn(
        [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, emptySpot); }));
    QVERIFY(script.Messages().empty());
  }

  // A record that cannot be read is reported and no editor opens.
  void unreadableRecordShowsNoEditor() {
    test::SampleInstall install;
    // Changing the record's id leaves the map Tin with no record under its expected id, so its
    // editor cannot be filled.
    install.Write(kMapList, install.Read(kMapList).replace("id='Tin-0'", "id='Tin-9'"));
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QVERIFY(!EditorOpensOn([&] {
      test::DoubleClickRow(Maps(window),
                           test::Captions(Maps(window)).indexOf(QStringLiteral("Tin")));
    }));
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].icon, QMessageBox::Critical);
  }

  void addMap_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("promptKeys");
    QTest::addColumn<QString>("added");
    // Keys of the prompts each input box shows, spelled as the language table spells them.
    const QString promt = QStringLiteral("[InputNameBox promt]");
    const QString error = QStringLiteral("[InputNameBox error]");
    const QString unsafe = QStringLiteral("[InputNameBox unsafe]");
    // Each row gives the texts typed in turn, the prompt key seen for each, and the map expected
    // at the end of the list, empty when none is added; "CARPETCAPERS" clashes because names are
    // compared without letter case, and "Bad<Name" or "it's" get the unsafe prompt.
    QTest::newRow("new name") << QStringList{"MyOwnMap"} << QStringList{promt} << "MyOwnMap";
    QTest::newRow("clash in other case, then cancel")
        << QStringList{"carpetcapers", kCancel} << QStringList{promt, error} << QString();
    QTest::newRow("clash, then a new name") << QStringList{"CARPETCAPERS", "Zweite Karte"}
                                            << QStringList{promt, error} << "Zweite Karte";
    QTest::newRow("unsafe, then cancel")
        << QStringList{"Bad<Name", kCancel} << QStringList{promt, unsafe} << QString();
    QTest::newRow("unsafe, clash, then cancel")
        << QStringList{"it's", "Tin", kCancel} << QStringList{promt, unsafe, error} << QString();
    QTest::newRow("empty ends quietly") << QStringList{""} << QStringList{promt} << QString();
    QTest::newRow("cancel") << QStringList{kCancel} << QStringList{promt} << QString();
  }
  void addMap() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, promptKeys);
    QFETCH(QString, added);
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    for (const QString& text : typed) {
      // kCancel becomes std::nullopt, a cancelled box; every other text is typed as it stands, an
      // empty one included.
      script.NextText(text == kCancel ? std::nullopt : std::optional<QString>(text));
    }
    const QStringList before = test::Captions(Maps(window));
    QTest::keyClick(&window, Qt::Key_Insert);

    QStringList prompts;
    for (const DialogScript::Input& input : script.InputRequests()) {
      // Every box of one Add shows the same caption, whatever its prompt.
      QCOMPARE(input.caption, GetLangText(u"[InputNameBox title]"));
      prompts << input.prompt;
    }
    QStringList expectedPrompts;
    for (const QString& key : promptKeys) expectedPrompts << GetLangText(key);
    QCOMPARE(prompts, expectedPrompts);
    QVERIFY(script.Messages().empty());
    // An added map goes at the end of the list and of the document.
    const QStringList expected = added.isEmpty() ? before : before + QStringList{added};
    QCOMPARE(test::Captions(Maps(window)), expected);
    QCOMPARE(DocumentNames(window), expected);
    // Only an added map marks the window modified and writes its record file into data/databanks.
    QCOMPARE(window.isWindowModified(), !added.isEmpty());
    if (!added.isEmpty()) {
      QVERIFY(QFile::exists(install.Path("data/databanks/" + added + ".xml")));
    }
  }

  // Names run down the list and wrap into further columns, as in a list view's list mode.
  void namesFlowInColumns() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    window.show();
    // Forty extra maps make 45, enough for the names to wrap into further columns.
    for (int i = 0; i < 40; ++i) {
      script.NextText(QStringLiteral("Extra%1").arg(i));
      Action(window, "mnuEditAdd")->trigger();
    }
    QListView* list = Maps(window);
    QCOMPARE(list->model()->rowCount(), 45);
    QCoreApplication::processEvents();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    const QRect last = list->visualRect(list->model()->index(44, 0));
    // The second name sits below the first in the same column, and the last lies in a column to
    // the right of the first.
    QCOMPARE(second.left(), first.left());
    QVERIFY(second.top() > first.top());
    QVERIFY(last.left() > first.right());

    // Every name has the room of the widest, one added later included.
    script.NextText(QStringLiteral("A Much Longer Name Than Any Other Map Has"));
    Action(window, "mnuEditAdd")->trigger();
    QCoreApplication::processEvents();
    const QFontMetrics metrics(list->font());
    // Rows 0 and 4 are sample maps and row 45 the long name added last, so the check covers names
    // listed before and after the widest.
    for (int row : {0, 4, 45}) {
      const QModelIndex index = list->model()->index(row, 0);
      QVERIFY2(list->visualRect(index).width() > metrics.horizontalAdvance(index.data().toString()),
               qPrintable(index.data().toString()));
    }
  }

  void deleteMap_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("removed");
    // A selected value of -1 clears the selection; "record missing" changes CarpetCapers' record
    // id so the delete is refused with one message.
    QTest::newRow("selected map") << 1 << false << true;
    QTest::newRow("no selection") << -1 << false << false;
    QTest::newRow("record missing") << 1 << true << false;
  }
  void deleteMap() {
    QFETCH(int, selected);
    QFETCH(bool, damaged);
    QFETCH(bool, removed);
    test::SampleInstall install;
    if (damaged) {
      install.Write(kMapList,
                    install.Read(kMapList).replace("id='CarpetCapers-0'", "id='Carpet-9'"));
    }
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QListView* list = Maps(window);
    QStringList expected = test::Captions(list);
    // Only a delete that succeeds removes the selected row from the expected list.
    if (removed) expected.removeAt(selected);
    if (selected >= 0) {
      test::SelectRow(list, selected);
    } else {
      list->clearSelection();
    }
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(test::Captions(list), expected);
    QCOMPARE(DocumentNames(window), expected);
    QCOMPARE(script.Messages().size(), damaged ? 1u : 0u);
    QCOMPARE(window.isWindowModified(), removed);
    // The map's .xan file stays on disk in every case; deleting takes the map out of the list
    // only.
    QCOMPARE(QFile::exists(install.Path("data/maps/CarpetCapers.xan")), true);
  }

  void languageSwitchTextsEveryWindow() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    const QString german = QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng");
    script.NextFile(german);
    // Ctrl+L opens the language dialog; the chosen file is stored as LangFile and the window's
    // texts change at once.
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(StoredSetting("LangFile"), german);
    QVERIFY(script.Messages().empty());
    QCOMPARE(MenuText(window, "mnuFile"), QStringLiteral("Datei"));
    VerifyMainTexts(window);

    QStringList editorTexts;
    test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
      editorTexts << Caption(*editor)
                  << editor->findChild<QLabel*>(QStringLiteral("lblBonusTime"))->text()
                  << editor->findChild<QPushButton*>(QStringLiteral("butOk"))->text()
                  << editor->findChild<QPushButton*>(QStringLiteral("butCancel"))->text();
      editor->findChild<QPushButton*>(QStringLiteral("butCancel"))->click();
    });
    test::DoubleClickRow(Maps(window), 0);
    // The editor's title joins the translated caption and the map name with an en dash.
    QCOMPARE(editorTexts, (QStringList{"Karte bearbeiten \u2013 ChuteToVictory",
                                       "Bonuszeit. Beispiel: 600", "OK", "Abbrechen"}));

    QStringList helpTexts;
    test::WhenModal<HelpDialog>([&](HelpDialog* help) {
      helpTexts << Caption(*help) << help->findChild<QPushButton*>(QStringLiteral("butOk"))->text();
      help->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
    });
    Action(window, "mnuHelpHelp")->trigger();
    QCOMPARE(helpTexts, (QStringList{"Hilfe", "OK"}));

    // "Tin" clashes and the cancel ends Add, so the second box shows the German clash prompt,
    // whose two lines are joined by "\r\n".
    script.NextText("Tin");
    script.NextText(std::nullopt);
    Action(window, "mnuEditAdd")->trigger();
    QCOMPARE(script.InputRequests().at(1).prompt,
             QStringLiteral("Diesen Namen gibt es schon!\r\nNeuen Kartennamen eingeben"));
  }

  // The choice is remembered before the load, which then fails; the window keeps its texts.
  void languageFileThatCannotBeRead() {
    QTemporaryDir folder;
    // The temporary folder stays empty, so this path names a file that does not exist.
    const QString gone = folder.filePath("Gone.lng");
    DialogScript script;
    MainWindow window;
    script.NextFile(gone);
    Action(window, "mnuOptionsLanguage")->trigger();
    // The path is stored although the load then fails with a critical message and the texts stay
    // English.
    QCOMPARE(StoredSetting("LangFile"), gone);
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].icon, QMessageBox::Critical);
    QCOMPARE(MenuText(window, "mnuFile"), QStringLiteral("File"));
  }

  void unsavedChanges_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<SaveChoice>("answer");
    QTest::addColumn<bool>("saveFails");
    // asked: the save question was shown; goesOn: the window closed or the open dialog appeared;
    // saved: the map list on disk changed.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    // Each way of leaving the document gets five cases: nothing changed, and a change answered by
    // save, discard, cancel, or save while the save cannot write.
    for (const char* way : {"menu", "close box", "open"}) {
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
    test::SampleInstall install;
    const QByteArray original = install.Read(kMapList);
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    if (changed) {
      // The change is the delete of the first map.
      test::SelectRow(Maps(window), 0);
      Action(window, "mnuEditDelete")->trigger();
      QVERIFY(window.isWindowModified());
    }
    // Removing the folder that holds the map list makes the save fail, which adds a second message
    // after the question.
    if (saveFails) install.Remove("data/tweak");
    script.NextSaveChoice(answer);
    // The file answer is read only when Open goes on; a cancelled dialog leaves the current
    // document open.
    script.NextFile(std::nullopt);
    // Counted before the step, so that a later increase shows that the open dialog was reached.
    const std::size_t fileRequestsBefore = script.FileRequests().size();

    if (way == "menu") Action(window, "mnuFileClose")->trigger();
    if (way == "close box") window.close();
    if (way == "open") Action(window, "mnuFileOpen")->trigger();

    // The question is identified by its icon, caption and text together, not by the message count
    // alone.
    const bool questionShown =
        !script.Messages().empty() && script.Messages()[0].icon == QMessageBox::Question &&
        script.Messages()[0].caption == GetLangText(u"[SaveChanges title]") &&
        script.Messages()[0].text == GetLangText(u"[SaveChanges text]");
    QCOMPARE(questionShown, asked);
    QCOMPARE(script.Messages().size(), (asked ? 1u : 0u) + (saveFails ? 1u : 0u));
    if (way == "open") {
      QCOMPARE(script.FileRequests().size() > fileRequestsBefore, goesOn);
    } else {
      // For Close and the close box, going on means the window was hidden.
      QCOMPARE(!window.isVisible(), goesOn);
    }
    // Not compared when the save fails, since the folder of the map list is gone.
    if (!saveFails) QCOMPARE(install.Read(kMapList) != original, saved);
    // The mark stays set for every changed row whose answer did not save, discard and cancel
    // included.
    QCOMPARE(window.isWindowModified(), changed && !saved);
  }

  // A map list changed by another program (here a second document, as rostrel-cli would) is
  // never overwritten unasked: the save asks, and each answer does what it says.
  void saveOfAFileChangedElsewhere_data() {
    QTest::addColumn<ChangedFileChoice>("answer");
    QTest::newRow("overwrite") << ChangedFileChoice::Overwrite;
    QTest::newRow("reload") << ChangedFileChoice::Reload;
    QTest::newRow("cancel") << ChangedFileChoice::Cancel;
  }
  void saveOfAFileChangedElsewhere() {
    QFETCH(ChangedFileChoice, answer);
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    test::SelectRow(Maps(window), 0);
    Action(window, "mnuEditDelete")->trigger();
    // A second document opened on the same install saves an added map, so the file on disk no
    // longer matches what the window loaded.
    std::unique_ptr<GameDocument> elsewhere = OpenGameFolder(install.Executable()).document;
    elsewhere->AddMap("From Elsewhere");
    elsewhere->Save();
    const QByteArray changed = install.Read(kMapList);

    // The queued choice answers the question that Save asks on finding the file changed.
    script.NextChangedFileChoice(answer);
    Action(window, "mnuFileSave")->trigger();
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].text, GetLangText(u"[ChangedFile save]"));
    const QStringList listed = test::Captions(Maps(window));
    // Overwrite writes the window's list without the other map; Reload takes the disk version, so
    // both the other map and the deleted ChuteToVictory are listed; Cancel writes nothing and
    // keeps the unsaved mark.
    switch (answer) {
      case ChangedFileChoice::Overwrite:
        QVERIFY(!install.Read(kMapList).contains("From Elsewhere"));
        QVERIFY(!window.isWindowModified());
        break;
      case ChangedFileChoice::Reload:
        QCOMPARE(install.Read(kMapList), changed);
        QVERIFY(listed.contains(QStringLiteral("From Elsewhere")));
        QVERIFY(listed.contains(QStringLiteral("ChuteToVictory")));
        QVERIFY(!window.isWindowModified());
        break;
      case ChangedFileChoice::Cancel:
        QCOMPARE(install.Read(kMapList), changed);
        QVERIFY(window.isWindowModified());
        break;
    }
  }

  // Coming back to the window after another program changed the file: with nothing unsaved
  // it offers to reload; with unsaved changes it says so, once.
  void changeElsewhereNoticedOnActivation_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing unsaved") << false;
    QTest::newRow("unsaved changes") << true;
  }
  void changeElsewhereNoticedOnActivation() {
    QFETCH(bool, unsaved);
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    if (unsaved) {
      test::SelectRow(Maps(window), 0);
      Action(window, "mnuEditDelete")->trigger();
    }
    std::unique_ptr<GameDocument> elsewhere = OpenGameFolder(install.Executable()).document;
    elsewhere->AddMap("From Elsewhere");
    elsewhere->Save();

    script.NextChangedFileChoice(ChangedFileChoice::Reload);
    // Two activations with the event sent each time; a single message afterwards shows that one
    // change elsewhere is reported once.
    for (int activation = 0; activation < 2; ++activation) {
      QEvent event(QEvent::ActivationChange);
      window.show();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QCoreApplication::sendEvent(&window, &event);
    }
    QCOMPARE(script.Messages().size(), 1u);
    // With unsaved changes the message only says so and nothing is reloaded, even though a Reload
    // answer was queued.
    QCOMPARE(script.Messages()[0].text,
             GetLangText(unsaved ? u"[ChangedFile unsaved]" : u"[ChangedFile reload]"));
    QCOMPARE(test::Captions(Maps(window)).contains(QStringLiteral("From Elsewhere")), !unsaved);
    QCOMPARE(window.isWindowModified(), unsaved);
  }

  // Each change is taken back and made again byte for byte, with the list and the unsaved
  // mark following.
  void undoAndRedo_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<int>("selectedAfterUndo");
    // After undoing a delete or an edit of row 2 it is selected again; after undoing the add, row
    // 4, the last sample map, is selected.
    QTest::newRow("delete") << "delete"
                            << "Undo Delete 'Wild Tin'" << 2;
    QTest::newRow("add") << "add"
                         << "Undo Add 'New Map'" << 4;
    QTest::newRow("edit") << "edit"
                          << "Undo Edit 'Wild Tin'" << 2;
  }
  void undoAndRedo() {
    QFETCH(QString, change);
    QFETCH(QString, undoText);
    QFETCH(int, selectedAfterUndo);
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QListView* list = Maps(window);
    const std::string before = DocumentBytes(window);
    const QStringList captionsBefore = test::Captions(list);
    QVERIFY(!Action(window, "mnuEditUndo")->isEnabled());

    // Row 2, Wild Tin, is selected before each change; an add appends "New Map" after the last
    // row.
    test::SelectRow(list, 2);
    if (change == "delete") {
      QTest::keyClick(list, Qt::Key_Delete);
    } else if (change == "add") {
      script.NextText(QStringLiteral("New Map"));
      QTest::keyClick(list, Qt::Key_Insert);
    } else {
      EditSelectedBriefing(window, QStringLiteral("A new briefing"));
    }
    const std::string after = DocumentBytes(window);
    const QStringList captionsAfter = test::Captions(list);
    QVERIFY(after != before);
    QVERIFY(window.isWindowModified());
    // The undo action's text names the last step, for example "Undo Delete 'Wild Tin'".
    QCOMPARE(Action(window, "mnuEditUndo")->text(), undoText);

    // One undo restores the bytes, the list and the selection, clears the mark and leaves nothing
    // more to undo.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(DocumentBytes(window), before);
    QCOMPARE(test::Captions(list), captionsBefore);
    QCOMPARE(test::Captions(list), DocumentNames(window));
    QCOMPARE(test::SelectedRow(list), selectedAfterUndo);
    QVERIFY(!window.isWindowModified());
    QVERIFY(!Action(window, "mnuEditUndo")->isEnabled());
    // The redo action shows the same text with "Undo" replaced by "Redo".
    QCOMPARE(Action(window, "mnuEditRedo")->text(), QString(undoText).replace("Undo", "Redo"));

    // Both redo keys are tried; after Ctrl+Y the step is undone again so that Ctrl+Shift+Z has
    // something to redo, and after that one it stays redone.
    for (const QKeyCombination redo : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
      QTest::keyClick(list, redo.key(), redo.keyboardModifiers());
      QCOMPARE(DocumentBytes(window), after);
      QCOMPARE(test::Captions(list), captionsAfter);
      QCOMPARE(test::Captions(list), DocumentNames(window));
      QVERIFY(window.isWindowModified());
      if (redo.key() == Qt::Key_Y) QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    }
    QVERIFY(script.Messages().empty());
  }

  // The unsaved mark follows the history's saved point; a new File > Open empties it.
  void undoFollowsTheSavedPoint() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QListView* list = Maps(window);
    test::SelectRow(list, 0);
    QTest::keyClick(list, Qt::Key_Delete);
    // Saving after the delete makes that state the saved point, so undoing it marks the window
    // modified and redoing clears the mark again.
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window.isWindowModified());
    const QByteArray saved = install.Read(kMapList);

    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.isWindowModified());
    QCOMPARE(test::Captions(list).constFirst(), QStringLiteral("ChuteToVictory"));
    QCOMPARE(test::SelectedRow(list), 0);
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!window.isWindowModified());
    // Back at the saved point, the document's bytes are exactly those Ctrl+S wrote.
    QCOMPARE(QByteArray::fromStdString(DocumentBytes(window)), saved);

    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(Action(window, "mnuEditUndo")->isEnabled());
    script.NextSaveChoice(SaveChoice::Discard);
    // Discarding and opening again empties the history: neither undo nor redo is enabled and no
    // mark is set.
    Open(window, script, install.Executable());
    QVERIFY(!Action(window, "mnuEditUndo")->isEnabled());
    QVERIFY(!Action(window, "mnuEditRedo")->isEnabled());
    QVERIFY(!window.isWindowModified());
  }

  // Ten deletes and ten undos bring back every map at its place.
  void manyDeletesUndone() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    for (int i = 0; i < 3; ++i) {
      // Three extra maps make eight in all.
      script.NextText(QStringLiteral("Extra%1").arg(i));
      Action(window, "mnuEditAdd")->trigger();
    }
    QListView* list = Maps(window);
    const std::string before = DocumentBytes(window);
    const QStringList captions = test::Captions(list);
    test::SelectRow(list, 1);
    // The selection stays at row 1, so each delete takes the map that has moved up into that row,
    // leaving only row 0.
    for (int i = 0; i < 7; ++i) QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(test::Captions(list), QStringList{"ChuteToVictory"});
    for (int i = 0; i < 7; ++i) QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(test::Captions(list), captions);
    QCOMPARE(DocumentBytes(window), before);
    // After the undos, row 1 is selected again.
    QCOMPARE(test::SelectedRow(list), 1);
  }

  void keysReachEveryCommand() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QListView* list = Maps(window);
    test::SelectRow(list, 1);
    QVERIFY(EditorOpensOn([&] { QTest::keyClick(list, Qt::Key_Return); }));
    // Return and the keypad's Enter both open the editor when a map is selected; Return opens none
    // without a selection.
    QVERIFY(EditorOpensOn([&] { QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier); }));
    list->clearSelection();
    QVERIFY(!EditorOpensOn([&] { QTest::keyClick(list, Qt::Key_Return); }));
    // Focus is given back after the dialogs, since shortcuts reach only the active window.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    bool helpShown = false;
    test::WhenModal<HelpDialog>([&](HelpDialog* help) {
      helpShown = true;
      help->accept();
    });
    QTest::keyClick(list, Qt::Key_F1);
    QVERIFY(helpShown);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Every platform key binding for closing a document is a shortcut of File > Close.
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Close))
      QVERIFY(Action(window, "mnuFileClose")->shortcuts().contains(keys));

    // A new map is selected and scrolled into view, even at the end of a long list.
    for (int i = 0; i < 200; ++i) {
      script.NextText(QStringLiteral("Extra%1").arg(i));
      QTest::keyClick(list, Qt::Key_Insert);
    }
    QCoreApplication::processEvents();
    // Two hundred extra maps after five make 205 rows; the last added, row 204, is selected and in
    // view while row 0 has scrolled out.
    QCOMPARE(test::SelectedRow(list), 204);
    QVERIFY(RowShown(list, 204));
    QVERIFY(!RowShown(list, 0));
  }

  void findMap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("found");  // after Ctrl+F, then after each F3
    // "TIN" with nothing selected finds Wild Tin at row 2, then Tin at 3, then wraps to 2; "c"
    // from row 1 finds Café Chaos at 4, wraps to ChuteToVictory at 0, then CarpetCapers at 1;
    // "CAFÉ" finds nothing because É is not folded to é.
    QTest::newRow("letter case folded, wraps") << "TIN" << -1 << QList<int>{2, 3, 2};
    QTest::newRow("from the selected map") << "c" << 1 << QList<int>{4, 0, 1};
    QTest::newRow("not ASCII") << "Café" << 0 << QList<int>{4, 4};
    QTest::newRow("only ASCII letters folded") << "CAFÉ" << 0 << QList<int>{0};
    QTest::newRow("no match") << "Zebra" << 3 << QList<int>{3, 3};
  }
  void findMap() {
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QList<int>, found);
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QListView* list = Maps(window);
    if (selected >= 0) test::SelectRow(list, selected);
    script.NextText(text);
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(script.InputRequests().size(), 1u);
    QCOMPARE(script.InputRequests()[0].caption, GetLangText(u"[FindBox title]"));
    QList<int> rows{test::SelectedRow(list)};
    for (qsizetype i = 1; i < found.size(); ++i) {
      QTest::keyClick(list, Qt::Key_F3);
      rows << test::SelectedRow(list);
    }
    QCOMPARE(rows, found);
    // Only when nothing matches does the first search leave the selection where it was; then each
    // search, Ctrl+F and every F3, reports once, so "Zebra" gives two messages.
    const bool none = found.constFirst() == selected;
    QCOMPARE(script.Messages().size(), none ? std::size_t(found.size()) : 0u);
    if (none) QCOMPARE(script.Messages()[0].text, GetLangText(u"[Find none]").arg(text));

    // The box opens again with the text looked for last.
    script.NextText(std::nullopt);
    // The box is cancelled at once; only its starting text is checked.
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(script.InputRequests().back().text, text);
  }

  void languageDialogStartsWhereTheLanguagesAre() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    Action(window, "mnuOptionsLanguage")->trigger();
    // With no language chosen yet, the dialog starts in the application's folder with no file
    // name.
    QCOMPARE(script.FileRequests().back().folder, QCoreApplication::applicationDirPath());
    QCOMPARE(script.FileRequests().back().fileName, QString());

    const QString german = QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng");
    script.NextFile(german);
    // The first trigger loads German; the second, with no answer queued, shows that the dialog now
    // starts in that file's folder, with its filter in German.
    Action(window, "mnuOptionsLanguage")->trigger();
    Action(window, "mnuOptionsLanguage")->trigger();
    QCOMPARE(script.FileRequests().back().folder, QStringLiteral(ROSTREL_RESOURCES_DIR));
    QCOMPARE(script.FileRequests().back().fileName, QString());
    QCOMPARE(QtFileFilter(script.FileRequests().back().filter),
             QStringLiteral("Sprachdateien (*.lng)"));
  }

  // F7 checks the maps; a double-click on a problem opens the editor on its map, and one of an
  // entry that is no listed map says why it cannot.
  void checkMapsOpensTheEditor() {
    test::SampleInstall install;
    // Removing Tin's map file and adding a resource entry, Gone, that no listed map uses gives
    // exactly two problems.
    QFile::remove(install.Path("data/maps/Tin.xan"));
    install.Write(kMapList,
                  install.Read(kMapList).replace("</xomObjects>",
                                                 "<XContainerResourceDetails id='Gone'>\r\n"
                                                 "</XContainerResourceDetails>\r\n"
                                                 "</xomObjects>"));
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    ShowActive(window);
    QStringList rows;
    QString edited;
    test::WhenModal<CheckMapsDialog>([&](CheckMapsDialog* check) {
      auto* table = check->findChild<QTableWidget*>(QStringLiteral("tblProblems"));
      for (int row = 0; row < table->rowCount(); ++row) rows << table->item(row, 0)->text();
      // Registered inside the check dialog's handler, since the editor opens from that dialog
      // while it is still open.
      test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
        edited = TextFromBytes(editor->CurrentMapName());
        editor->reject();
      });
      test::DoubleClickRow(table, int(rows.indexOf(QStringLiteral("Tin"))));
      // A problem of an entry that is no listed map opens no editor; its one message names the
      // entry.
      test::DoubleClickRow(table, int(rows.indexOf(QStringLiteral("Gone"))));
      check->accept();
    });
    QTest::keyClick(Maps(window), Qt::Key_F7);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(edited, QStringLiteral("Tin"));
    // Opening the editor from a problem also selects that map, Tin at row 3, in the main list.
    QCOMPARE(test::SelectedRow(Maps(window)), 3);
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].text, GetLangText(u"[CheckMaps not listed]").arg("Gone"));
  }

  // After a refused name the box shows what was typed.
  void refusedNameKeptInTheBox() {
    test::SampleInstall install;
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    // "tin" clashes and "Bad/Name" is refused, then the cancel ends Add; the first box starts
    // empty and each later box starts with the text just refused.
    script.NextText(QStringLiteral("tin"));
    script.NextText(QStringLiteral("Bad/Name"));
    script.NextText(std::nullopt);
    Action(window, "mnuEditAdd")->trigger();
    QCOMPARE(script.InputRequests().size(), 3u);
    QCOMPARE(script.InputRequests()[0].text, QString());
    QCOMPARE(script.InputRequests()[1].text, QStringLiteral("tin"));
    QCOMPARE(script.InputRequests()[2].text, QStringLiteral("Bad/Name"));
  }
};

// Creates the application and runs each private slot of the class, with init before and cleanup
// after every test.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
