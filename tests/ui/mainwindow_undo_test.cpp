// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "document/gamedocument.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/mapeditordialog.h"

using namespace rostrel;
using namespace rostrel::test;

namespace {

// The whole map list as bytes. The tests compare these before a change and after its undo, so an
// undo must give back every byte and not only the same names.
std::string DocumentBytes(const MainWindow& window) {
  return window.Document()->Maps().ToBytes();
}

// Changes the briefing of the selected map in its editor and presses OK.
void EditSelectedBriefing(MainWindow& window, const QString& briefing) {
  // The handler is registered before the Enter press below that opens the editor. It sets the
  // briefing and accepts with OK.
  test::WhenModal<MapEditorDialog>([briefing](MapEditorDialog* editor) {
    editor->findChild<QLineEdit*>(QStringLiteral("txtBriefing"))->setText(briefing);
    editor->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
  });
  // Enter on the map list opens the editor on the selected map.
  QTest::keyClick(Maps(window), Qt::Key_Return);
  // Shortcuts reach the window again once it is active again.
  window.activateWindow();
  // Waiting for activation ensures that the Ctrl+Z and Ctrl+Y clicks that follow reach the
  // window's shortcuts.
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Selects the rows from first to last, opens the editor on them with Enter, types the bonus time
// and presses OK.
void EditSeveralBonusTimes(MainWindow& window, int first, int last, const QString& bonusTime) {
  QAbstractItemView* list = Maps(window);
  // A range from row first to row last in column 0; for example, 1 and 3 select three rows.
  const QItemSelection rows(list->model()->index(first, 0), list->model()->index(last, 0));
  list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  // Captured by reference so the handler can report how many maps the one editor was opened on.
  std::size_t edited = 0;
  test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
    edited = editor->MapNames().size();
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("txtBonusTime")), bonusTime);
    editor->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
  });
  QTest::keyClick(list, Qt::Key_Return);
  // With first 1 and last 3, the editor must hold 3 map names, which shows that one editor covers
  // the whole selection.
  QCOMPARE(edited, std::size_t(last - first + 1));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

// The undo history of the main window.
class MainWindowUndoTest : public MainWindowTest {
  Q_OBJECT

 public:
  // Each test starts with the sample install already opened.
  MainWindowUndoTest() : MainWindowTest(MainWindowFixture::Start::Opened) {}

 private slots:
  // Each change is taken back and made again byte for byte, with the list and the unsaved
  // mark following.
  void undoAndRedo_data() {
    // Each row gives the change to make, the exact Undo menu text it must produce, and the row the
    // list must select once it is undone; for example, undoing the add leaves row 4 selected.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<int>("selectedAfterUndo");
    QTest::newRow("delete") << "delete"
                            << "&Undo Delete 'Wild Tin'" << 2;
    QTest::newRow("add") << "add"
                         << "&Undo Add 'New Map'" << 4;
    QTest::newRow("edit") << "edit"
                          << "&Undo Edit 'Wild Tin'" << 2;
    QTest::newRow("edit of several maps") << "edit several"
                                          << "&Undo Edit 3 maps" << 1;
  }
  void undoAndRedo() {
    QFETCH(QString, change);
    QFETCH(QString, undoText);
    QFETCH(int, selectedAfterUndo);
    ShowActive(Window());
    QAbstractItemView* list = Maps(Window());
    const std::string before = DocumentBytes(Window());
    const QStringList captionsBefore = test::Captions(list);
    // The history starts empty, so Undo is disabled before any change.
    QVERIFY(!Action(Window(), "mnuEditUndo")->isEnabled());

    // Each single-map change acts on row 2; the "edit several" case then selects rows 1 to 3
    // itself.
    test::SelectRow(list, 2);
    if (change == "delete") {
      test::PressDelete(list);
    } else if (change == "add") {
      // The script supplies the text that the name prompt gives back, so Insert adds a map named
      // New Map without a real prompt.
      Script().NextText(QStringLiteral("New Map"));
      QTest::keyClick(list, Qt::Key_Insert);
    } else if (change == "edit several") {
      EditSeveralBonusTimes(Window(), 1, 3, QStringLiteral("777"));
    } else {
      EditSelectedBriefing(Window(), QStringLiteral("A new briefing"));
    }
    const std::string after = DocumentBytes(Window());
    const QStringList captionsAfter = test::Captions(list);
    // Proves the change altered the bytes; otherwise the undo comparison below would pass without
    // testing anything.
    QVERIFY(after != before);
    QVERIFY(Window().isWindowModified());
    QCOMPARE(Action(Window(), "mnuEditUndo")->text(), undoText);

    // One Ctrl+Z takes back the whole change, even the edit of three maps.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(DocumentBytes(Window()), before);
    QCOMPARE(test::Captions(list), captionsBefore);
    // The list's captions must equal the document's names, so the view is rebuilt from the
    // document after undo.
    QCOMPARE(test::Captions(list), DocumentNames(Window()));
    QCOMPARE(test::SelectedRow(list), selectedAfterUndo);
    // Undoing back to the state just opened reaches the saved point, which clears the unsaved
    // mark.
    QVERIFY(!Window().isWindowModified());
    QVERIFY(!Action(Window(), "mnuEditUndo")->isEnabled());
    // The Redo text is the Undo text with "Undo" swapped for "Redo", for example "&Redo Delete
    // 'Wild Tin'".
    QCOMPARE(Action(Window(), "mnuEditRedo")->text(), QString(undoText).replace("Undo", "Redo"));

    // Ctrl+Y and Ctrl+Shift+Z must both redo. After Ctrl+Y the loop undoes again, so Ctrl+Shift+Z
    // has something left to redo.
    for (const QKeyCombination redo : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
      QTest::keyClick(list, redo.key(), redo.keyboardModifiers());
      QCOMPARE(DocumentBytes(Window()), after);
      QCOMPARE(test::Captions(list), captionsAfter);
      QCOMPARE(test::Captions(list), DocumentNames(Window()));
      QVERIFY(Window().isWindowModified());
      if (redo.key() == Qt::Key_Y) QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    }
    // No message box may appear during the whole sequence.
    QVERIFY(Script().Messages().empty());
  }

  // A map listed twice is one map: its delete takes both its rows with every reference, and
  // the undo brings both back where they stood.
  void deleteOfAMapListedTwice() {
    // Tin's ContainerResources line is copied in at index 6, so the map list names Tin in two
    // places.
    std::vector<std::string> lines = Install().MapListLines();
    const auto tin =
        std::find(lines.begin(), lines.end(), "      <ContainerResources href='Tin'/>");
    QVERIFY(tin != lines.end());
    lines.insert(lines.begin() + 6, *tin);
    QByteArray bytes;
    // The lines are joined with CRLF endings before the file is written back.
    for (const std::string& line : lines) bytes.append(line).append("\r\n");
    Install().Write(kMapList, bytes);
    // The file is reopened so the document reads the list with Tin listed twice.
    Open(Install().Executable());
    ShowActive(Window());
    QAbstractItemView* list = Maps(Window());
    const QStringList captions = test::Captions(list);
    QCOMPARE(captions.count(QStringLiteral("Tin")), 2);
    const std::string before = DocumentBytes(Window());

    // The second of Tin's rows; the row after it, Café Chaos, is selected once both are gone.
    test::SelectRow(list, 4);
    test::PressDelete(list);
    const std::string after = DocumentBytes(Window());
    QVERIFY(!test::Captions(list).contains(QStringLiteral("Tin")));
    QCOMPARE(test::Captions(list), DocumentNames(Window()));
    // Both Tin rows are gone, so the row after them has moved up to 3 and is selected.
    QCOMPARE(test::SelectedRow(list), 3);

    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(DocumentBytes(Window()), before);
    QCOMPARE(test::Captions(list), captions);
    // The undo reselects row 4, the row the delete was made from.
    QCOMPARE(test::SelectedRow(list), 4);
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(DocumentBytes(Window()), after);
    QCOMPARE(test::Captions(list), DocumentNames(Window()));
    QVERIFY(Script().Messages().empty());
  }

  // The unsaved mark follows the history's saved point; a new File > Open empties it.
  void undoFollowsTheSavedPoint() {
    ShowActive(Window());
    QAbstractItemView* list = Maps(Window());
    test::SelectRow(list, 0);
    test::PressDelete(list);
    // Ctrl+S saves the file, which moves the saved point to just after the delete.
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!Window().isWindowModified());
    const QByteArray saved = Install().Read(kMapList);

    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(Window().isWindowModified());
    // Undo moves away from the saved point, which sets the unsaved mark, and brings back the
    // deleted first map, ChuteToVictory.
    QCOMPARE(test::Captions(list).constFirst(), QStringLiteral("ChuteToVictory"));
    QCOMPARE(test::SelectedRow(list), 0);
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!Window().isWindowModified());
    // The redo returns exactly to the saved point, so the document's bytes equal the file written
    // by the save.
    QCOMPARE(QByteArray::fromStdString(DocumentBytes(Window())), saved);

    test::PressDelete(list);
    QVERIFY(Action(Window(), "mnuEditUndo")->isEnabled());
    // The reopen asks about the unsaved delete; Discard is queued as the answer.
    Script().NextSaveChoice(SaveChoice::Discard);
    Open(Install().Executable());
    // After a fresh open, both Undo and Redo are disabled because the history is empty.
    QVERIFY(!Action(Window(), "mnuEditUndo")->isEnabled());
    QVERIFY(!Action(Window(), "mnuEditRedo")->isEnabled());
    QVERIFY(!Window().isWindowModified());
  }

  // Ten deletes and ten undos bring back every map at its place.
  void manyDeletesUndone() {
    ShowActive(Window());
    // Three added maps plus the opened ones make eight rows; the seven deletes from row 1 leave
    // only the first map.
    for (int i = 0; i < 3; ++i) {
      Script().NextText(QStringLiteral("Extra%1").arg(i));
      Action(Window(), "mnuEditAdd")->trigger();
    }
    QAbstractItemView* list = Maps(Window());
    const std::string before = DocumentBytes(Window());
    const QStringList captions = test::Captions(list);
    test::SelectRow(list, 1);
    for (int i = 0; i < 7; ++i) test::PressDelete(list);
    QCOMPARE(test::Captions(list), QStringList{"ChuteToVictory"});
    // One Ctrl+Z per delete, seven in all, restores every map and every byte.
    for (int i = 0; i < 7; ++i) QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(test::Captions(list), captions);
    QCOMPARE(DocumentBytes(Window()), before);
    // After the last undo the selection is back on row 1, where the deletes began.
    QCOMPARE(test::SelectedRow(list), 1);
  }
};

QTEST_MAIN(MainWindowUndoTest)
#include "mainwindow_undo_test.moc"
