// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QUrl>

#include "document/gamedocument.h"
#include "localisation/programidentity.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"

using namespace rostrel;
using namespace rostrel::test;

namespace {

const QString kGerman = QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng");
const QString kEnglish = QStringLiteral(ROSTREL_RESOURCES_DIR "/English.lng");

// The entries of a menu (or of the menu bar) that show a text.
QList<QAction*> Entries(const QWidget* menu) {
  QList<QAction*> entries;
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && action->isVisible()) entries << action;
  return entries;
}

QStringList RecentEntries(const MainWindow& window) {
  QStringList texts;
  const auto* recent = window.findChild<QMenu*>(QStringLiteral("mnuFileRecent"));
  for (QAction* action : Entries(recent))
    if (action->objectName() != QLatin1String("mnuFileRecentClear")) texts << action->text();
  return texts;
}

QString RecentEntry(int number, const QString& folder) {
  return QStringLiteral("&%1 %2").arg(number).arg(QDir::toNativeSeparators(folder));
}

}  // namespace

// The window as a desktop has it: keys to the menus in each language, Qt's own texts in the
// language chosen, the recent installs, an install dropped on it, About.
class MainWindowDesktopTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowDesktopTest() : MainWindowTest(MainWindowFixture::Start::Closed) {}

 private:
  void ChooseLanguage(const QString& file) {
    Script().NextFile(file);
    Action(Window(), "mnuOptionsLanguage")->trigger();
    QVERIFY(Script().Messages().empty());
  }

  void Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &drop);
    // The drop is taken up once it has ended.
    QCoreApplication::processEvents();
  }

  QString OpenFolder() const {
    return Window().Document() ? QDir::cleanPath(Window().Document()->Folders().GameDir)
                               : QString();
  }

 private slots:
  // Every menu, the menu bar's own titles among them, gives each entry a key of its own, in
  // either language; Alt with the File menu's key and F10 open the menus.
  void everyMenuEntryHasItsOwnKey_data() {
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("fileKey");
    QTest::newRow("English") << QString() << "F";
    QTest::newRow("German") << kGerman << "D";
  }
  void everyMenuEntryHasItsOwnKey() {
    QFETCH(QString, languageFile);
    QFETCH(QString, fileKey);
    Open(Install().Executable());
    // The recent installs list an entry, so that their menu is looked at with one.
    if (!languageFile.isEmpty()) ChooseLanguage(languageFile);
    QList<const QWidget*> menus{Window().menuBar()};
    for (const QMenu* menu : Window().findChildren<QMenu*>()) menus << menu;
    QCOMPARE(Window().findChild<QMenu*>(QStringLiteral("mnuFileRecent"))->actions().size(), 3);
    for (const QWidget* menu : menus) {
      QSet<QKeySequence> keys;
      for (const QAction* entry : Entries(menu)) {
        const QKeySequence key = QKeySequence::mnemonic(entry->text());
        QVERIFY2(!key.isEmpty(), qPrintable(entry->text()));
        QVERIFY2(!keys.contains(key),
                 qPrintable(menu->objectName() + QStringLiteral(": ") + entry->text()));
        keys << key;
      }
    }
    QCOMPARE(QKeySequence::mnemonic(Window().findChild<QMenu*>("mnuFile")->title()),
             QKeySequence::fromString(QStringLiteral("Alt+") + fileKey));

    ShowActive(Window());
    auto* fileMenu = Window().findChild<QMenu*>(QStringLiteral("mnuFile"));
    QTest::keyClick(&Window(), fileKey.at(0).toLatin1(), Qt::AltModifier);
    QTRY_VERIFY(fileMenu->isVisible());
    fileMenu->close();
    QTRY_VERIFY(!fileMenu->isVisible());
    QTest::keyClick(&Window(), Qt::Key_F10);
    QTRY_VERIFY(fileMenu->isVisible());
    fileMenu->close();
  }

  // A map's name that holds "&" shows it in the undo entry rather than making a key of it.
  void undoEntryShowsAnAmpersandOfAName() {
    Install().Write(kMapList, Install().Read(kMapList).replace("Wild Tin", "Tin & Co"));
    Open(Install().Executable());
    SelectRow(Maps(Window()), int(DocumentNames(Window()).indexOf("Tin & Co")));
    Action(Window(), "mnuEditDelete")->trigger();
    const QString undo = Action(Window(), "mnuEditUndo")->text();
    QCOMPARE(undo, QStringLiteral("&Undo Delete 'Tin && Co'"));
    QCOMPARE(QKeySequence::mnemonic(undo), QKeySequence(QStringLiteral("Alt+U")));
  }

  // Qt's own texts follow the language chosen while the program runs: the names of the keys
  // the menus show, and the buttons of Qt's standard dialogs.
  void qtTextsFollowTheLanguage() {
    const QAction* save = Action(Window(), "mnuFileSave");
    const auto shown = [&] {
      QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
      return QStringList{save->shortcut().toString(QKeySequence::NativeText),
                         box.button(QDialogButtonBox::Cancel)->text(),
                         box.button(QDialogButtonBox::Yes)->text()};
    };
    QCOMPARE(shown(), QStringList({"Ctrl+S", "Cancel", "&Yes"}));
    ChooseLanguage(kGerman);
    QCOMPARE(shown(), QStringList({"Strg+S", "Abbrechen", "&Ja"}));
    ChooseLanguage(kEnglish);
    QCOMPARE(shown(), QStringList({"Ctrl+S", "Cancel", "&Yes"}));
  }

  // The installs opened, newest first and each once; one that is gone says so when chosen and
  // leaves the list; Clear empties it.
  void recentInstallsNewestFirst() {
    SampleInstall second(QStringLiteral("Second"));
    QVERIFY(!Window().findChild<QMenu*>("mnuFileRecent")->menuAction()->isEnabled());
    Open(Install().Executable());
    Open(second.Executable());
    QCOMPARE(RecentEntries(Window()),
             QStringList({RecentEntry(1, second.Root()), RecentEntry(2, Install().Root())}));

    // Chosen from the list, the first install opens and comes first again.
    Window().findChild<QMenu*>("mnuFileRecent")->actions().at(1)->trigger();
    QCOMPARE(OpenFolder(), Install().Root());
    QCOMPARE(RecentEntries(Window()),
             QStringList({RecentEntry(1, Install().Root()), RecentEntry(2, second.Root())}));

    // Remembered for the next run, which starts with a new first install: the one listed is gone.
    const QString gone = Install().Root();
    const QStringList stored =
        StoredSettings().value(QStringLiteral("RecentInstalls")).toStringList();
    QCOMPARE(stored, QStringList({gone, second.Root()}));
    StartAgain([&](SampleInstall&) {
      StoredSettings().setValue(QStringLiteral("RecentInstalls"), stored);
    });
    QCOMPARE(RecentEntries(Window()),
             QStringList({RecentEntry(1, gone), RecentEntry(2, second.Root())}));

    // The install that is gone: told, and taken off the list, while the open one stays open.
    Open(second.Executable());
    QVERIFY(!QFileInfo::exists(gone));
    Window().findChild<QMenu*>("mnuFileRecent")->actions().at(1)->trigger();
    QCOMPARE(Script().Messages().size(), 1u);
    QVERIFY(Script().Messages()[0].text.contains(QDir::toNativeSeparators(gone)));
    QCOMPARE(OpenFolder(), second.Root());
    QCOMPARE(RecentEntries(Window()), QStringList({RecentEntry(1, second.Root())}));

    Action(Window(), "mnuFileRecentClear")->trigger();
    QVERIFY(RecentEntries(Window()).isEmpty());
    QVERIFY(!Window().findChild<QMenu*>("mnuFileRecent")->menuAction()->isEnabled());
  }

  // A recent install is opened as File > Open opens one: unsaved changes are asked about first.
  void recentInstallAsksAboutUnsavedChanges() {
    SampleInstall second(QStringLiteral("Second"));
    Open(second.Executable());
    Open(Install().Executable());
    Script().NextText(QStringLiteral("New Map"));
    Action(Window(), "mnuEditAdd")->trigger();
    QVERIFY(Window().isWindowModified());
    Script().NextSaveChoice(SaveChoice::Cancel);
    Window().findChild<QMenu*>("mnuFileRecent")->actions().at(1)->trigger();
    QCOMPARE(OpenFolder(), Install().Root());
    QVERIFY(Window().isWindowModified());
  }

  // Dropped on the window, a game's executable or its install folder opens that install, with
  // no install open or in place of the open one once unsaved changes are answered for; any
  // other folder stays a map pack's.
  void droppedInstallOpens() {
    SampleInstall second(QStringLiteral("Second"));
    Drop(Install().Executable());
    QCOMPARE(OpenFolder(), Install().Root());
    Drop(second.Root());
    QCOMPARE(OpenFolder(), second.Root());
    QCOMPARE(RecentEntries(Window()).first(), RecentEntry(1, second.Root()));

    Script().NextText(QStringLiteral("New Map"));
    Action(Window(), "mnuEditAdd")->trigger();
    Script().NextSaveChoice(SaveChoice::Cancel);
    Drop(Install().Root());
    QCOMPARE(OpenFolder(), second.Root());
    QVERIFY(Window().isWindowModified());
    Script().NextSaveChoice(SaveChoice::Discard);
    Drop(Install().Root());
    QCOMPARE(OpenFolder(), Install().Root());
    QVERIFY(!Window().isWindowModified());

    // Without the game's executable, a folder with every folder of an install is a map pack's.
    second.Remove(QStringLiteral("Skarrow.exe"));
    // As a pack, its maps have the names of the open install's, which it refuses.
    const std::size_t asked = Script().Messages().size();
    Drop(second.Root());
    QTRY_COMPARE(Script().Messages().size(), asked + 1);
    QVERIFY2(Script().Messages().back().text.contains(QStringLiteral("map pack")),
             qPrintable(Script().Messages().back().text));
    QCOMPARE(OpenFolder(), Install().Root());
  }

  // GAME at start, or a drop, may name a folder that is no install: the message names that
  // folder, not the one around it.
  void folderThatIsNoInstallIsNamed() {
    const QString data = Install().Path(QStringLiteral("data"));
    Window().OpenGameExecutable(data);
    QCOMPARE(Script().Messages().size(), 1u);
    QVERIFY2(Script().Messages()[0].text.contains(QDir::toNativeSeparators(data) + u' '),
             qPrintable(Script().Messages()[0].text));
    QVERIFY(!Window().Document());
  }

  // About names the program, its release and its licence in the language chosen.
  void aboutNamesVersionAndLicence_data() {
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("warranty");
    QTest::newRow("English") << QString() << "About Rostrel"
                             << "NO WARRANTY";
    QTest::newRow("German") << kGerman << "Über Rostrel"
                            << "OHNE JEDE GEWÄHRLEISTUNG";
  }
  void aboutNamesVersionAndLicence() {
    QFETCH(QString, languageFile);
    QFETCH(QString, title);
    QFETCH(QString, warranty);
    if (!languageFile.isEmpty()) ChooseLanguage(languageFile);
    QString shownTitle;
    QString text;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      shownTitle = box->windowTitle();
      text = box->text();
      box->accept();
    });
    Action(Window(), "mnuHelpAbout")->trigger();
    QCOMPARE(shownTitle, title);
    QVERIFY2(text.startsWith(QStringLiteral("Rostrel %1\r\n").arg(kVersion)), qPrintable(text));
    for (const QString& part : {QStringLiteral("GPL-3.0-or-later"), warranty})
      QVERIFY2(text.contains(part), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("/usr/share/common-licenses/GPL-3")) ||
                 text.contains(QStringLiteral("COPYING")),
             qPrintable(text));
  }
};

QTEST_MAIN(MainWindowDesktopTest)
#include "mainwindow_desktop_test.moc"
