// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mainwindowfixture.h"

#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "document/gamedocument.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/windowhelpers.h"
#include "ui/mapeditordialog.h"

namespace rostrel::test {

// The install member is already a fresh copy when this body runs. Settings are emptied and the
// texts filled before prepare runs, so prepare can override either one.
FreshStart::FreshStart(const Preparation& prepare) {
  ClearSettings();
  Texts().FillLangKeys();
  if (prepare) prepare(install);
}

// The FreshStart base is built before the script and window members, so any change made by prepare
// is in place before the window is constructed and reads it.
MainWindowFixture::MainWindowFixture(Start start, const Preparation& prepare)
    : FreshStart(prepare) {
  if (start == Start::Opened) Open(install.Executable());
}

void MainWindowFixture::Open(const QString& executable) {
  // The answer is queued before the action is triggered, because the file dialog that the action
  // opens takes its file from the script.
  script.NextFile(executable);
  Action(window, "mnuFileOpen")->trigger();
}

void MainWindowTest::StartAgain(const Preparation& prepare) {
  // The window of the first fixture goes before the next one starts, as between two tests.
  fixture_.reset();
  fixture_ = std::make_unique<MainWindowFixture>(start_, prepare);
}

void MainWindowTest::initTestCase() {
  IsolateSettings();
  // Without this, a test that closes the window could end the application while other tests
  // remain.
  QApplication::setQuitOnLastWindowClosed(false);
}

void MainWindowTest::init() {
  fixture_ = std::make_unique<MainWindowFixture>(start_);
}

void MainWindowTest::cleanup() {
  fixture_.reset();
  // A modal answer that no dialog used is dropped here; left waiting, it would answer a dialog in
  // a later test.
  DropPendingModalActions();
}

QAction* Action(const MainWindow& window, const char* name) {
  // Returns null when no child action has this object name.
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

QAbstractItemView* Maps(const MainWindow& window) {
  return window.findChild<QAbstractItemView*>(QStringLiteral("lstMaps"));
}

QString Caption(const QWidget& window) {
  // "[*]" is Qt's placeholder for the modified mark. Removing it and trimming gives the title as
  // it shows while the window is unmodified.
  return window.windowTitle().remove(QStringLiteral("[*]")).trimmed();
}

QString StoredSetting(const QString& name) {
  return StoredSettings().value(name).toString();
}

QStringList DocumentNames(const MainWindow& window) {
  QStringList names;
  // The document keeps names as bytes, and each one is turned into a text through TextFromBytes.
  for (const std::string& name : window.Document()->MapNames()) names << TextFromBytes(name);
  return names;
}

void ShowActive(MainWindow& window) {
  window.show();
  // If the window does not become active, QVERIFY fails the test and leaves this helper early.
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

void PressDelete(QWidget* view) {
  QTest::keyClick(view, Qt::Key_Delete);
  QVERIFY(QTest::qWaitForWindowActive(view->window()));
}

namespace {

// These are the object names of every menu and action that VerifyMainTexts checks. For each name,
// the table key is the same name in brackets, for example [mnuFileOpen].
const std::vector<const char*> kMenuEntries{"mnuFile",
                                            "mnuFileOpen",
                                            "mnuFileSave",
                                            "mnuFileInstallPack",
                                            "mnuFileInstallFolder",
                                            "mnuFileExport",
                                            "mnuFileClose",
                                            "mnuEdit",
                                            "mnuEditUndo",
                                            "mnuEditRedo",
                                            "mnuEditAdd",
                                            "mnuEditDelete",
                                            "mnuEditFind",
                                            "mnuEditFindNext",
                                            "mnuEditDuplicate",
                                            "mnuEditRename",
                                            "mnuEditMoveUp",
                                            "mnuEditMoveDown",
                                            "mnuOptions",
                                            "mnuOptionsLanguage",
                                            "mnuOptionsCheck",
                                            "mnuOptionsPacks",
                                            "mnuHelp",
                                            "mnuHelpHelp"};

}  // namespace

QString MenuText(const MainWindow& window, const char* name) {
  // A menu is looked up first because it shows its text as a title; any other name is taken to be
  // an action.
  if (const QMenu* menu = window.findChild<QMenu*>(QString::fromLatin1(name))) return menu->title();
  return Action(window, name)->text();
}

void VerifyMainTexts(const MainWindow& window) {
  // While a document is open, the title gains a dash and the cleaned game folder, for example the
  // main title, then " – /games/Skarrow".
  QString title = GetLangText(u"[MainTitle]");
  if (window.Document())
    title += QStringLiteral(" \u2013 ") + QDir::cleanPath(window.Document()->Folders().GameDir);
  QCOMPARE(Caption(window), title);
  for (const char* name : kMenuEntries) {
    QCOMPARE(MenuText(window, name), GetLangText(u'[' + QString::fromLatin1(name) + u']'));
  }
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblMaps"))->text(), GetLangText(u"[lblMaps]"));
  const QAbstractItemModel* maps = Maps(window)->model();
  const QStringList columnKeys{"[MapsColumn name]", "[MapsColumn displayName]",
                               "[MapsColumn mapFile]", "[MapsColumn levelNumber]",
                               "[MapsColumn place]"};
  // The column count is compared first, so every index used below is in range and each key is
  // matched to its column in order.
  QCOMPARE(maps->columnCount(), columnKeys.size());
  for (int column = 0; column < maps->columnCount(); ++column)
    QCOMPARE(maps->headerData(column, Qt::Horizontal).toString(), GetLangText(columnKeys[column]));
  // Only the part of the table's text before the first % is compared, since what the label shows
  // may differ from the table's text after that point.
  QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblEmptyHint"))
              ->text()
              .startsWith(GetLangText(u"[lblEmptyHint]").section(u'%', 0, 0)));
}

bool EditorOpensOn(const std::function<void()>& action) {
  bool opened = false;
  // The handler is registered before the action runs. If the editor opens, the handler marks it
  // and rejects it, so the editor closes with nothing changed.
  WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
    opened = true;
    editor->reject();
  });
  action();
  // Pending events are processed so an editor opened through a queued call still appears. The
  // handler is then dropped, so an editor that never opened cannot be caught later.
  QCoreApplication::processEvents();
  DropPendingModalActions();
  return opened;
}

}  // namespace rostrel::test
