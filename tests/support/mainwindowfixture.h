// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "support/sampleinstall.h"
#include "ui/dialogscript.h"
#include "ui/mainwindow.h"

class QAction;
class QAbstractItemView;

namespace rostrel::test {

// The map list file below an install.
inline const QString kMapList = QStringLiteral("data/tweak/scripts.xml");

// What a test changes in its install or in the settings before its window is made.
using Preparation = std::function<void(SampleInstall&)>;

// Empty isolated settings, the built-in texts and a fresh copy of the sample install, made
// before the window so that a test can change them before the window reads them.
class FreshStart {
 public:
  explicit FreshStart(const Preparation& prepare);

  SampleInstall install;
};

// What every test of the main window is given: a fresh start, a dialog script that answers
// every dialog in place of the user, and a main window that opened the install through
// File > Open, or opened nothing yet.
class MainWindowFixture : public FreshStart {
 public:
  // Opened for the tests of what is done to an open install; Closed for those of the start and
  // of opening, which open the install themselves.
  enum class Start { Opened, Closed };

  explicit MainWindowFixture(Start start, const Preparation& prepare = {});

  // File > Open, its dialog answered with the executable.
  void Open(const QString& executable);

  DialogScript script;
  MainWindow window;
};

// The base of the main window's test classes: a fresh fixture for each test (and each row of
// its data) from init(), ended in cleanup() together with any dialog answer left waiting.
class MainWindowTest : public QObject {
  Q_OBJECT

 protected:
  explicit MainWindowTest(MainWindowFixture::Start start) : start_(start) {}

  // Ends the fixture the test was given and makes a new one that starts the same way, prepared
  // before its window is made.
  void StartAgain(const Preparation& prepare);

  SampleInstall& Install() const { return fixture_->install; }
  DialogScript& Script() const { return fixture_->script; }
  MainWindow& Window() const { return fixture_->window; }
  void Open(const QString& executable) const { fixture_->Open(executable); }

 private slots:
  void initTestCase();
  void init();
  void cleanup();

 private:
  MainWindowFixture::Start start_;
  std::unique_ptr<MainWindowFixture> fixture_;
};

// The window's parts and states as the tests look at them.
QAction* Action(const MainWindow& window, const char* name);
QAbstractItemView* Maps(const MainWindow& window);
// The title as shown while the window is not modified.
QString Caption(const QWidget& window);
QString StoredSetting(const QString& name);
// The document's names as the list should show them, in their order.
QStringList DocumentNames(const MainWindow& window);
void ShowActive(MainWindow& window);
// Presses Delete on a view of the window and waits until the window is active again: a delete
// that takes a moment runs behind a modal progress window, which takes the keys until it closes.
void PressDelete(QWidget* view);
// The text each menu entry shows; menus show theirs as a title.
QString MenuText(const MainWindow& window, const char* name);
// Checks that every text of the main window is the table's current text.
void VerifyMainTexts(const MainWindow& window);
// True when action opens the map editor, which is then closed unchanged.
bool EditorOpensOn(const std::function<void()>& action);

}  // namespace rostrel::test
