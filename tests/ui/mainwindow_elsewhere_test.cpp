#include <memory>

#include <QAction>
#include <QEvent>
#include <QListView>
#include <QTest>

#include "document/gamedocument.h"
#include "localisation/texttable.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"

using namespace rostrel;
using namespace rostrel::test;

Q_DECLARE_METATYPE(rostrel::ChangedFileChoice)

namespace {

// Adds the map "From Elsewhere" to the install's map list through a second document, as
// another program would while the window has the list open.
void AddMapElsewhere(const SampleInstall& install) {
  std::unique_ptr<GameDocument> elsewhere = OpenGameFolder(install.Executable()).document;
  elsewhere->AddMap("From Elsewhere");
  elsewhere->Save();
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
    test::SelectRow(Maps(Window()), 0);
    Action(Window(), "mnuEditDelete")->trigger();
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

  // Coming back to the window after another program changed the file: with nothing unsaved
  // it offers to reload; with unsaved changes it says so, once.
  void changeElsewhereNoticedOnActivation_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing unsaved") << false;
    QTest::newRow("unsaved changes") << true;
  }
  void changeElsewhereNoticedOnActivation() {
    QFETCH(bool, unsaved);
    if (unsaved) {
      test::SelectRow(Maps(Window()), 0);
      Action(Window(), "mnuEditDelete")->trigger();
    }
    AddMapElsewhere(Install());

    Script().NextChangedFileChoice(ChangedFileChoice::Reload);
    for (int activation = 0; activation < 2; ++activation) {
      QEvent event(QEvent::ActivationChange);
      Window().show();
      QVERIFY(QTest::qWaitForWindowActive(&Window()));
      QCoreApplication::sendEvent(&Window(), &event);
    }
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].text,
             GetLangText(unsaved ? u"[ChangedFile unsaved]" : u"[ChangedFile reload]"));
    QCOMPARE(test::Captions(Maps(Window())).contains(QStringLiteral("From Elsewhere")), !unsaved);
    QCOMPARE(Window().isWindowModified(), unsaved);
  }
};

QTEST_MAIN(MainWindowElsewhereTest)
#include "mainwindow_elsewhere_test.moc"
