// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QAction>
#include <QKeySequence>
#include <QTest>

#include "localisation/texttable.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/helpdialog.h"

using namespace rostrel;
using namespace rostrel::test;

namespace {

// A row counts as shown only when the whole rectangle of its first-column cell lies inside the
// viewport, so a row that is partly scrolled off counts as hidden.
bool RowShown(QAbstractItemView* list, int row) {
  return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
}

}  // namespace

// Finding maps, and the keys that reach every command of the main window.
class MainWindowFindTest : public MainWindowTest {
  Q_OBJECT

 public:
  // Every test in this class starts in the fixture's Opened state, so the map list already holds
  // the sample maps before the first key is pressed.
  MainWindowFindTest() : MainWindowTest(MainWindowFixture::Start::Opened) {}

 private slots:
  void keysReachEveryCommand() {
    ShowActive(Window());
    QAbstractItemView* list = Maps(Window());
    test::SelectRow(list, 1);
    // Return and keypad Enter both open the editor on the selected row, but with no row selected
    // Return must open nothing.
    QVERIFY(EditorOpensOn([&] { QTest::keyClick(list, Qt::Key_Return); }));
    QVERIFY(EditorOpensOn([&] { QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier); }));
    list->clearSelection();
    QVERIFY(!EditorOpensOn([&] { QTest::keyClick(list, Qt::Key_Return); }));
    // The window is activated again after the editor closes, and the test waits for it, so the
    // next key click reaches the list and not a closing dialog.
    Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Window()));

    bool helpShown = false;
    // The handler is registered before F1 is pressed because the help dialog runs modally while
    // the key click is still being delivered; it accepts the dialog from inside that loop.
    test::WhenModal<HelpDialog>([&](HelpDialog* help) {
      helpShown = true;
      help->accept();
    });
    QTest::keyClick(list, Qt::Key_F1);
    QVERIFY(helpShown);
    Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    // Every platform binding of the standard Close sequence must be among the close command's
    // shortcuts, not just the first one.
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Close))
      QVERIFY(Action(Window(), "mnuFileClose")->shortcuts().contains(keys));

    // A new map is selected and scrolled into view, even at the end of a long list.
    for (int i = 0; i < 200; ++i) {
      // The name is queued as the reply to the next input request, which Insert makes when it adds
      // a map.
      Script().NextText(QStringLiteral("Extra%1").arg(i));
      QTest::keyClick(list, Qt::Key_Insert);
    }
    QCoreApplication::processEvents();
    // With the five sample maps plus 200 inserted ones there are 205 rows, so the newest sits at
    // index 204.
    QCOMPARE(test::SelectedRow(list), 204);
    QVERIFY(RowShown(list, 204));
    // Row 0 being hidden proves the list really scrolled, rather than all rows fitting in the
    // viewport.
    QVERIFY(!RowShown(list, 0));
  }

  void findMap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("found");  // after Ctrl+F, then after each F3
    // With nothing selected (-1), "TIN" finds row 2, F3 moves on to row 3, and the next F3 wraps
    // back to row 2.
    QTest::newRow("letter case folded, wraps") << "TIN" << -1 << QList<int>{2, 3, 2};
    // The search begins after the selected row 1, so "c" first finds row 4, then wraps to 0 and
    // then to 1.
    QTest::newRow("from the selected map") << "c" << 1 << QList<int>{4, 0, 1};
    QTest::newRow("not ASCII") << "Café" << 0 << QList<int>{4, 4};
    QTest::newRow("letters beyond ASCII folded") << "CAFÉ" << 0 << QList<int>{4, 4};
    QTest::newRow("long s folded onto S") << "chaoſ" << 0 << QList<int>{4, 4};
    // A failed search leaves the selection where it was, so every entry equals the selected row 3.
    QTest::newRow("no match") << "Zebra" << 3 << QList<int>{3, 3};
  }
  void findMap() {
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QList<int>, found);
    ShowActive(Window());
    QAbstractItemView* list = Maps(Window());
    if (selected >= 0) test::SelectRow(list, selected);
    Script().NextText(text);
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(Script().InputRequests().size(), 1u);
    QCOMPARE(Script().InputRequests()[0].caption, GetLangText(u"[FindBox title]"));
    QList<int> rows{test::SelectedRow(list)};
    for (qsizetype i = 1; i < found.size(); ++i) {
      QTest::keyClick(list, Qt::Key_F3);
      rows << test::SelectedRow(list);
    }
    QCOMPARE(rows, found);
    // A first found row equal to the starting selection marks a search that found nothing; each
    // such search, by Ctrl+F or by F3, shows one message, so the count equals found.size().
    // Example: "Zebra" from row 3 gives two messages, while "Café" gives none because row 4 stays
    // its only match.
    const bool none = found.constFirst() == selected;
    QCOMPARE(Script().Messages().size(), none ? std::size_t(found.size()) : 0u);
    if (none) QCOMPARE(Script().Messages()[0].text, GetLangText(u"[Find none]").arg(text));

    // The box opens again with the text looked for last.
    Script().NextText(std::nullopt);
    // Only the text that the reopened box offers is checked here, not what it returns.
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(Script().InputRequests().back().text, text);
  }
};

QTEST_MAIN(MainWindowFindTest)
#include "mainwindow_find_test.moc"
