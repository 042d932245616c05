// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "localisation/texttable.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/mapeditordialog.h"

using namespace rostrel;
using namespace rostrel::test;

namespace {

const QString kCancel = QStringLiteral("<cancel>");

}  // namespace

// Editing, adding and deleting maps from the main window.
class MainWindowEditTest : public MainWindowTest {
  Q_OBJECT

 public:
  // Each test starts with the sample install already open; a test that must change the install's
  // files before they are read restarts through StartAgain, whose callback edits the install
  // first.
  MainWindowEditTest() : MainWindowTest(MainWindowFixture::Start::Opened) {}

 private slots:
  // Double-clicking row 1 opens the editor on CarpetCapers, whose shown name differs from its map
  // name. OK marks the window modified and writes the missing databank file at once, but the map
  // list gets the new bonus time only with Ctrl+S.
  void doubleClickEditsSelectedMapAndSaveWrites() {
    StartAgain([](test::SampleInstall& install) {
      install.Remove("data/databanks/CarpetCapers.xml");  // so that OK has to make it
    });
    ShowActive(Window());
    std::string edited;
    QString shownName;
    // The handler is registered before the double-click because the editor is modal and blocks
    // until closed; the handler runs while it is open.
    test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
      edited = editor->CurrentMapName();
      shownName = editor->findChild<QLineEdit*>(QStringLiteral("txtMapName"))->text();
      auto* bonus = editor->findChild<QLineEdit*>(QStringLiteral("txtBonusTime"));
      bonus->setText(QStringLiteral("1200"));
      editor->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
    });
    test::DoubleClickRow(Maps(Window()), 1);
    QCOMPARE(edited, std::string("CarpetCapers"));
    QCOMPARE(shownName, QStringLiteral("Bombs & Carpets"));
    QVERIFY(Script().Messages().empty());
    QVERIFY(Window().isWindowModified());
    QVERIFY(QFile::exists(Install().Path("data/databanks/CarpetCapers.xml")));

    // The offscreen platform has no window manager to give the focus back after a dialog.
    Window().activateWindow();
    // Without this wait the Ctrl+S key click could go to no active window and the save would not
    // happen.
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(&Window(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!Window().isWindowModified());
    // The expected line includes its six-space indentation, so a change in how the map list is
    // written out fails this search.
    const std::vector<std::string> lines = Install().MapListLines();
    QVERIFY(std::find(lines.begin(), lines.end(), "      <BonusTime>1200</BonusTime>") !=
            lines.end());
  }

  void doubleClickWithoutSelectionDoesNothing() {
    ShowActive(Window());
    QAbstractItemView* list = Maps(Window());
    list->clearSelection();
    // A point 5 pixels in from the viewport's bottom-right corner lies below the few sample rows,
    // which the next line checks, so the double-click hits no item.
    const QPoint emptySpot(list->viewport()->width() - 5, list->viewport()->height() - 5);
    QVERIFY(!list->indexAt(emptySpot).isValid());
    QVERIFY(!EditorOpensOn(
        [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, emptySpot); }));
    QVERIFY(Script().Messages().empty());
  }

  // A record that cannot be read is reported and no editor opens.
  void unreadableRecordShowsNoEditor() {
    // With the id changed from 'Tin-0' to 'Tin-9', Tin's record cannot be read, so opening it must
    // end in one critical message.
    StartAgain([](test::SampleInstall& install) {
      install.Write(kMapList, install.Read(kMapList).replace("id='Tin-0'", "id='Tin-9'"));
    });
    ShowActive(Window());
    QVERIFY(!EditorOpensOn([&] {
      test::DoubleClickRow(Maps(Window()),
                           test::Captions(Maps(Window())).indexOf(QStringLiteral("Tin")));
    }));
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].icon, QMessageBox::Critical);
  }

  // typed holds the answers given to the name box in order, promptKeys the language keys of the
  // prompts expected in turn, and added the name expected at the end of the list, or empty. For
  // example, "carpetcapers" clashes with CarpetCapers in another case, so the second prompt shows
  // the error text and the cancel adds nothing.
  void addMap_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("promptKeys");
    QTest::addColumn<QString>("added");
    const QString promt = QStringLiteral("[InputNameBox promt]");
    const QString error = QStringLiteral("[InputNameBox error]");
    const QString unsafe = QStringLiteral("[InputNameBox unsafe]");
    QTest::newRow("new name") << QStringList{"MyOwnMap"} << QStringList{promt} << "MyOwnMap";
    QTest::newRow("clash in other case, then cancel")
        << QStringList{"carpetcapers", kCancel} << QStringList{promt, error} << QString();
    QTest::newRow("clash, then a new name") << QStringList{"CARPETCAPERS", "Zweite Karte"}
                                            << QStringList{promt, error} << "Zweite Karte";
    QTest::newRow("unsafe, then cancel")
        << QStringList{"Bad<Name", kCancel} << QStringList{promt, unsafe} << QString();
    QTest::newRow("unsafe, clash, then cancel")
        << QStringList{"it's", "Tin", kCancel} << QStringList{promt, unsafe, error} << QString();
    // An empty name closes the box without a second prompt and without adding a map.
    QTest::newRow("empty ends quietly") << QStringList{""} << QStringList{promt} << QString();
    QTest::newRow("cancel") << QStringList{kCancel} << QStringList{promt} << QString();
  }
  void addMap() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, promptKeys);
    QFETCH(QString, added);
    ShowActive(Window());
    for (const QString& text : typed) {
      // Answers are queued before the key press; each prompt consumes the next one, and kCancel
      // becomes std::nullopt.
      Script().NextText(text == kCancel ? std::nullopt : std::optional<QString>(text));
    }
    const QStringList before = test::Captions(Maps(Window()));
    QTest::keyClick(&Window(), Qt::Key_Insert);

    QStringList prompts;
    for (const InputRequest& input : Script().InputRequests()) {
      QCOMPARE(input.caption, GetLangText(u"[InputNameBox title]"));
      prompts << input.prompt;
    }
    QStringList expectedPrompts;
    for (const QString& key : promptKeys) expectedPrompts << GetLangText(key);
    QCOMPARE(prompts, expectedPrompts);
    QVERIFY(Script().Messages().empty());
    // A map that is added goes to the end of both the shown list and the document.
    const QStringList expected = added.isEmpty() ? before : before + QStringList{added};
    QCOMPARE(test::Captions(Maps(Window())), expected);
    QCOMPARE(DocumentNames(Window()), expected);
    QCOMPARE(Window().isWindowModified(), !added.isEmpty());
    if (!added.isEmpty()) {
      QVERIFY(QFile::exists(Install().Path("data/databanks/" + added + ".xml")));
    }
  }

  // Names run down one column of the table, which shows the longest name of the list whole
  // when the list is opened.
  void namesRunDownOneColumn() {
    Window().show();
    // With the five sample maps the list has 45 rows, enough that it must scroll.
    for (int i = 0; i < 40; ++i) {
      Script().NextText(QStringLiteral("Extra%1").arg(i));
      Action(Window(), "mnuEditAdd")->trigger();
    }
    QAbstractItemView* list = Maps(Window());
    QCOMPARE(list->model()->rowCount(), 45);
    QCoreApplication::processEvents();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // Even after scrolling to row 44, the last row keeps the first row's left edge, so the names
    // never wrap into a second column.
    list->scrollToBottom();
    const QRect last = list->visualRect(list->model()->index(44, 0));
    QCOMPARE(second.left(), first.left());
    QVERIFY(second.top() > first.top());
    QCOMPARE(last.left(), first.left());

    const QString longName = QStringLiteral("A Much Longer Name Than Any Other Map Has");
    Script().NextText(longName);
    Action(Window(), "mnuEditAdd")->trigger();
    // The list is saved and reopened so that the column width is set when the list is opened; the
    // long name becomes row 45, the 46th entry.
    Action(Window(), "mnuFileSave")->trigger();
    Open(Install().Executable());
    QCoreApplication::processEvents();
    const QFontMetrics metrics(list->font());
    const QModelIndex index = list->model()->index(45, 0);
    QCOMPARE(index.data().toString(), longName);
    QVERIFY(list->visualRect(index).width() > metrics.horizontalAdvance(longName));
  }

  void deleteMap_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("removed");
    // Each row gives the row to select (-1 clears the selection), whether the record is damaged,
    // and whether the map should leave the list.
    QTest::newRow("selected map") << 1 << false << true;
    QTest::newRow("no selection") << -1 << false << false;
    QTest::newRow("record missing") << 1 << true << false;
  }
  void deleteMap() {
    QFETCH(int, selected);
    QFETCH(bool, damaged);
    QFETCH(bool, removed);
    // With CarpetCapers' record id changed, deleting row 1 fails with one message and the list
    // stays as it was.
    if (damaged) {
      StartAgain([](test::SampleInstall& install) {
        install.Write(kMapList,
                      install.Read(kMapList).replace("id='CarpetCapers-0'", "id='Carpet-9'"));
      });
    }
    ShowActive(Window());
    QAbstractItemView* list = Maps(Window());
    QStringList expected = test::Captions(list);
    if (removed) expected.removeAt(selected);
    if (selected >= 0) {
      test::SelectRow(list, selected);
    } else {
      list->clearSelection();
    }
    test::PressDelete(list);
    QCOMPARE(test::Captions(list), expected);
    QCOMPARE(DocumentNames(Window()), expected);
    QCOMPARE(Script().Messages().size(), damaged ? 1u : 0u);
    QCOMPARE(Window().isWindowModified(), removed);
    // In every case the map's .xan file stays on disk; a delete only changes the list.
    QCOMPARE(QFile::exists(Install().Path("data/maps/CarpetCapers.xan")), true);
  }

  // After a refused name the box shows what was typed.
  void refusedNameKeptInTheBox() {
    // The three answers are a clash with Tin in another case, a name refused for its "/", then a
    // cancel. Each later request must open with the text refused just before.
    Script().NextText(QStringLiteral("tin"));
    Script().NextText(QStringLiteral("Bad/Name"));
    Script().NextText(std::nullopt);
    Action(Window(), "mnuEditAdd")->trigger();
    QCOMPARE(Script().InputRequests().size(), 3u);
    QCOMPARE(Script().InputRequests()[0].text, QString());
    QCOMPARE(Script().InputRequests()[1].text, QStringLiteral("tin"));
    QCOMPARE(Script().InputRequests()[2].text, QStringLiteral("Bad/Name"));
  }
};

QTEST_MAIN(MainWindowEditTest)
#include "mainwindow_edit_test.moc"
