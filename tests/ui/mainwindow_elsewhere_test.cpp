// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include <QAbstractItemView>
#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "document/gamedocument.h"
#include "localisation/texttable.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"

using namespace rostrel;
using namespace rostrel::test;

Q_DECLARE_METATYPE(rostrel::ChangedFileChoice)

namespace {

// Adds a map to the install's map list through a second document, as another program would
// while the window has the list open.
void AddMapElsewhere(const SampleInstall& install, const char* name = "From Elsewhere") {
  std::unique_ptr<GameDocument> elsewhere = OpenGameFolder(install.Executable()).document;
  elsewhere->AddMap(name);
  elsewhere->Save();
}

// Another program turns the first <Flags>64</Flags> of the map list into 65 in place, so the
// file keeps its size. With oldTime it puts the file's modification time back too, and only
// the bytes differ; else the time moves on by a clear step, as a later write moves it (a write
// within the same tick of the file system's clock would leave it as it was).
bool ChangeFlagsElsewhere(const SampleInstall& install, bool oldTime) {
  QFile file(install.Path(kMapList));
  if (!file.open(QIODevice::ReadWrite)) return false;
  const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
  const qint64 at = file.readAll().indexOf("<Flags>64</Flags>");
  if (at < 0 || !file.seek(at + 8) || file.write("5", 1) != 1 || !file.flush()) return false;
  return file.setFileTime(oldTime ? modified : modified.addSecs(2),
                          QFileDevice::FileModificationTime);
}

// The user comes back to the window from another program.
bool ComeBackToWindow(MainWindow& window) {
  window.show();
  if (!QTest::qWaitForWindowActive(&window)) return false;
  QEvent event(QEvent::ActivationChange);
  QCoreApplication::sendEvent(&window, &event);
  return true;
}

void DeleteFirstMap(MainWindow& window) {
  test::SelectRow(Maps(window), 0);
  Action(window, "mnuEditDelete")->trigger();
}

}  // namespace

// The map list file changed by another program while the main window has it open.
class MainWindowElsewhereTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowElsewhereTest() : MainWindowTest(MainWindowFixture::Start::Opened) {}

 private slots:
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
    DeleteFirstMap(Window());
    AddMapElsewhere(Install());
    const QByteArray changed = Install().Read(kMapList);

    Script().NextChangedFileChoice(answer);
    Action(Window(), "mnuFileSave")->trigger();
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].text, GetLangText(u"[ChangedFile save]"));
    const QStringList listed = test::Captions(Maps(Window()));
    switch (answer) {
      case ChangedFileChoice::Overwrite:
        QVERIFY(!Install().Read(kMapList).contains("From Elsewhere"));
        QVERIFY(!Window().isWindowModified());
        break;
      case ChangedFileChoice::Reload:
        QCOMPARE(Install().Read(kMapList), changed);
        QVERIFY(listed.contains(QStringLiteral("From Elsewhere")));
        QVERIFY(listed.contains(QStringLiteral("ChuteToVictory")));
        QVERIFY(!Window().isWindowModified());
        break;
      case ChangedFileChoice::Cancel:
        QCOMPARE(Install().Read(kMapList), changed);
        QVERIFY(Window().isWindowModified());
        break;
    }
  }

  // Reload at the save's question is one step of the history: its undo gives back the list with
  // the change made here, and the next save asks again rather than overwrite what was read.
  // Asked on the way out, the window stays, so that the list made here is one undo away.
  void reloadAtTheSaveIsUndoable_data() {
    QTest::addColumn<bool>("closing");
    QTest::newRow("File > Save") << false;
    QTest::newRow("closing the window") << true;
  }
  void reloadAtTheSaveIsUndoable() {
    QFETCH(bool, closing);
    ShowActive(Window());
    DeleteFirstMap(Window());
    const QStringList edited = test::Captions(Maps(Window()));
    AddMapElsewhere(Install());
    const QByteArray changed = Install().Read(kMapList);

    if (closing) Script().NextSaveChoice(SaveChoice::Save);
    Script().NextChangedFileChoice(ChangedFileChoice::Reload);
    if (closing) {
      Window().close();
    } else {
      Action(Window(), "mnuFileSave")->trigger();
    }
    QVERIFY(Window().isVisible());
    QVERIFY(test::Captions(Maps(Window())).contains(QStringLiteral("From Elsewhere")));
    QVERIFY(!Window().isWindowModified());
    QAction* undo = Action(Window(), "mnuEditUndo");
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), GetLangText(u"[mnuEditUndo what]").arg(GetLangText(u"[Undo Reload]")));

    undo->trigger();
    QCOMPARE(test::Captions(Maps(Window())), edited);
    QVERIFY(Window().isWindowModified());
    const std::size_t asked = Script().Messages().size();
    Script().NextChangedFileChoice(ChangedFileChoice::Cancel);
    Action(Window(), "mnuFileSave")->trigger();
    QCOMPARE(Script().Messages().size(), asked + 1);
    QCOMPARE(Script().Messages().back().text, GetLangText(u"[ChangedFile save]"));
    QCOMPARE(Install().Read(kMapList), changed);

    Action(Window(), "mnuEditRedo")->trigger();
    QVERIFY(test::Captions(Maps(Window())).contains(QStringLiteral("From Elsewhere")));
    QVERIFY(!Window().isWindowModified());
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
    if (unsaved) DeleteFirstMap(Window());
    AddMapElsewhere(Install());

    Script().NextChangedFileChoice(ChangedFileChoice::Reload);
    for (int activation = 0; activation < 2; ++activation) QVERIFY(ComeBackToWindow(Window()));
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].text,
             GetLangText(unsaved ? u"[ChangedFile unsaved]" : u"[ChangedFile reload]"));
    QCOMPARE(test::Captions(Maps(Window())).contains(QStringLiteral("From Elsewhere")), !unsaved);
    QCOMPARE(Window().isWindowModified(), unsaved);
  }

  // A change that keeps the file's size is still a change. Coming back to the window notices
  // it by the file's time; with the old time put back only the bytes tell, which the window's
  // cheap look at size and time cannot see, so there it is the save that must find it. Either
  // way the save asks rather than overwrite.
  void sameSizeChangeElsewhere_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("oldTime");
    QTest::newRow("nothing unsaved, new time") << false << false;
    QTest::newRow("unsaved changes, new time") << true << false;
    QTest::newRow("nothing unsaved, old time put back") << false << true;
    QTest::newRow("unsaved changes, old time put back") << true << true;
  }
  void sameSizeChangeElsewhere() {
    QFETCH(bool, unsaved);
    QFETCH(bool, oldTime);
    if (unsaved) DeleteFirstMap(Window());
    const QByteArray loaded = Install().Read(kMapList);
    QVERIFY(ChangeFlagsElsewhere(Install(), oldTime));
    const QByteArray changed = Install().Read(kMapList);
    QCOMPARE(changed.size(), loaded.size());
    QVERIFY(changed.contains("<Flags>65</Flags>"));

    QVERIFY(ComeBackToWindow(Window()));
    if (!oldTime) {
      QCOMPARE(Script().Messages().size(), 1u);
      QCOMPARE(Script().Messages()[0].text,
               GetLangText(unsaved ? u"[ChangedFile unsaved]" : u"[ChangedFile reload]"));
    }
    const std::size_t shown = Script().Messages().size();
    Action(Window(), "mnuFileSave")->trigger();
    QCOMPARE(Script().Messages().size(), shown + 1);
    QCOMPARE(Script().Messages().back().text, GetLangText(u"[ChangedFile save]"));
    QCOMPARE(Install().Read(kMapList), changed);
    QCOMPARE(Window().isWindowModified(), unsaved);
  }

  // The map list removed, or renamed away with another file or nothing put in its place, is a
  // change like any other: coming back to the window tells it, a reload reads what is there
  // now or says why it cannot, and a save asks rather than put the list shown in its place.
  void mapListGoneElsewhere_data() {
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("unsaved");
    for (const bool unsaved : {false, true}) {
      const char* state = unsaved ? ", unsaved changes" : ", nothing unsaved";
      QTest::addRow("removed%s", state) << false << false << unsaved;
      QTest::addRow("renamed away%s", state) << true << false << unsaved;
      QTest::addRow("renamed away, another in its place%s", state) << true << true << unsaved;
    }
  }
  void mapListGoneElsewhere() {
    QFETCH(bool, renamed);
    QFETCH(bool, replaced);
    QFETCH(bool, unsaved);
    if (unsaved) DeleteFirstMap(Window());
    const QStringList listed = test::Captions(Maps(Window()));
    QByteArray another;
    if (replaced) {
      const SampleInstall other;
      AddMapElsewhere(other);
      another = other.Read(kMapList);
    }
    const QString path = Install().Path(kMapList);
    if (renamed) {
      QVERIFY(QFile::rename(path, Install().Path(QStringLiteral("data/tweak/scripts-old.xml"))));
    } else {
      QVERIFY(QFile::remove(path));
    }
    if (replaced) Install().Write(kMapList, another);

    // The reload is offered only when nothing is unsaved; else the save's question is answered.
    Script().NextChangedFileChoice(unsaved ? ChangedFileChoice::Cancel : ChangedFileChoice::Reload);
    QVERIFY(ComeBackToWindow(Window()));
    QVERIFY(!Script().Messages().empty());
    QCOMPARE(Script().Messages()[0].text,
             GetLangText(unsaved ? u"[ChangedFile unsaved]" : u"[ChangedFile reload]"));
    if (!unsaved && replaced) {
      QCOMPARE(Script().Messages().size(), 1u);
      QVERIFY(test::Captions(Maps(Window())).contains(QStringLiteral("From Elsewhere")));
    } else if (!unsaved) {
      // The reload finds nothing to read; the list shown stays, and nothing is made in its place.
      QCOMPARE(Script().Messages().size(), 2u);
      QVERIFY(Script().Messages()[1].text.contains(QStringLiteral("scripts.xml")));
      QCOMPARE(test::Captions(Maps(Window())), listed);
      QVERIFY(!QFileInfo::exists(path));
    } else {
      Action(Window(), "mnuFileSave")->trigger();
      QCOMPARE(Script().Messages().size(), 2u);
      QCOMPARE(Script().Messages()[1].text, GetLangText(u"[ChangedFile save]"));
      QCOMPARE(QFileInfo::exists(path), replaced);
      if (replaced) QCOMPARE(Install().Read(kMapList), another);
      QVERIFY(Window().isWindowModified());
    }
  }

  // Once a change made elsewhere was told and settled (reloaded, or saved over at the save's
  // question), the next change made elsewhere is told again: being told once holds only until
  // the window's document again matches the file.
  void laterChangeElsewhereToldAgain_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<ChangedFileChoice>("answer");
    QTest::newRow("reloaded when told") << false << ChangedFileChoice::Reload;
    QTest::newRow("not reloaded, then saved over") << false << ChangedFileChoice::Cancel;
    QTest::newRow("saved over") << true << ChangedFileChoice::Overwrite;
    QTest::newRow("reloaded at the save") << true << ChangedFileChoice::Reload;
  }
  void laterChangeElsewhereToldAgain() {
    QFETCH(bool, unsaved);
    QFETCH(ChangedFileChoice, answer);
    if (unsaved) DeleteFirstMap(Window());
    AddMapElsewhere(Install());
    Script().NextChangedFileChoice(answer);
    QVERIFY(ComeBackToWindow(Window()));
    QCOMPARE(Script().Messages().size(), 1u);
    if (answer != ChangedFileChoice::Reload || unsaved) {
      // Settled at the save; a window that kept the list it had makes a change to save.
      if (!unsaved) {
        DeleteFirstMap(Window());
        Script().NextChangedFileChoice(ChangedFileChoice::Overwrite);
      }
      Action(Window(), "mnuFileSave")->trigger();
      QCOMPARE(Script().Messages().size(), 2u);
      QCOMPARE(Script().Messages()[1].text, GetLangText(u"[ChangedFile save]"));
    }
    QVERIFY(!Window().isWindowModified());
    const std::size_t told = Script().Messages().size();

    AddMapElsewhere(Install(), "Later Elsewhere");
    Script().NextChangedFileChoice(ChangedFileChoice::Reload);
    QVERIFY(ComeBackToWindow(Window()));
    QCOMPARE(Script().Messages().size(), told + 1);
    QCOMPARE(Script().Messages().back().text, GetLangText(u"[ChangedFile reload]"));
    QVERIFY(test::Captions(Maps(Window())).contains(QStringLiteral("Later Elsewhere")));
  }
};

QTEST_MAIN(MainWindowElsewhereTest)
#include "mainwindow_elsewhere_test.moc"
