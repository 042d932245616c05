// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "document/gamedocument.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/checkmapsdialog.h"
#include "ui/mapeditordialog.h"

using namespace rostrel;
using namespace rostrel::test;

namespace {

QTreeView* Tree(const CheckMapsDialog& dialog) {
  return dialog.findChild<QTreeView*>(QStringLiteral("tblProblems"));
}

// The map column of the rows below parent, the top rows by default.
QStringList MapColumn(const QTreeView* tree, const QModelIndex& parent = {}) {
  QStringList maps;
  for (int row = 0; row < tree->model()->rowCount(parent); ++row)
    maps << tree->model()->index(row, 0, parent).data().toString();
  return maps;
}

}  // namespace

// The map check as the main window opens it.
class MainWindowCheckMapsTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowCheckMapsTest() : MainWindowTest(MainWindowFixture::Start::Closed) {}

 private slots:
  // F7 checks the maps; a double-click on a problem opens the editor on its map, and one of an
  // entry that is no listed map says why it cannot.
  void checkMapsOpensTheEditor() {
    QFile::remove(Install().Path("data/maps/Tin.xan"));
    Install().Write(kMapList,
                    Install().Read(kMapList).replace("</xomObjects>",
                                                     "<XContainerResourceDetails id='Gone'>\r\n"
                                                     "</XContainerResourceDetails>\r\n"
                                                     "</xomObjects>"));
    Open(Install().Executable());
    ShowActive(Window());
    QStringList rows;
    QString edited;
    test::WhenModal<CheckMapsDialog>([&](CheckMapsDialog* check) {
      QTreeView* tree = Tree(*check);
      rows = MapColumn(tree);
      test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
        edited = TextFromBytes(editor->CurrentMapName());
        editor->reject();
      });
      test::DoubleClickRow(tree, int(rows.indexOf(QStringLiteral("Tin"))));
      test::DoubleClickRow(tree, int(rows.indexOf(QStringLiteral("Gone"))));
      check->accept();
    });
    QTest::keyClick(Maps(Window()), Qt::Key_F7);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(edited, QStringLiteral("Tin"));
    QCOMPARE(test::SelectedRow(Maps(Window())), 3);
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].text, GetLangText(u"[CheckMaps not listed]").arg("Gone"));
  }

  // A map mended in the editor opened from the check window leaves its rows: the window checks
  // again, keeps its open causes open and the current row at the place it was.
  void rowsFollowAFix() {
    QFile::remove(Install().Path("data/scripts/stdvs.lua"));
    Open(Install().Executable());
    ShowActive(Window());
    QStringList before;
    QStringList after;
    QStringList mapsAfter;
    bool stillOpen = false;
    QString current;
    test::WhenModal<CheckMapsDialog>([&](CheckMapsDialog* check) {
      QTreeView* tree = Tree(*check);
      before = MapColumn(tree);
      QModelIndex shared = tree->model()->index(0, 0);
      tree->expand(shared);
      tree->setCurrentIndex(tree->model()->index(2, 0, shared));
      test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
        editor->findChild<QLineEdit*>(QStringLiteral("txtScripts"))
            ->setText(QStringLiteral("wormpot,tinmines"));
        editor->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
      });
      QTest::keyClick(tree, Qt::Key_Return);
      after = MapColumn(tree);
      shared = tree->model()->index(0, 0);
      mapsAfter = MapColumn(tree, shared);
      stillOpen = tree->isExpanded(shared);
      current = tree->currentIndex().data().toString();
      check->accept();
    });
    QTest::keyClick(Maps(Window()), Qt::Key_F7);
    QCOMPARE(before, QStringList({"5 maps"}));
    QCOMPARE(after, QStringList({"4 maps"}));
    QCOMPARE(mapsAfter, QStringList({"ChuteToVictory", "CarpetCapers", "Tin", "Café Chaos"}));
    QVERIFY(stillOpen);
    QCOMPARE(current, QStringLiteral("Tin"));
    QVERIFY(Window().isWindowModified());
    QVERIFY(Script().Messages().empty());
  }

  // A check that fails says why in a message, from the windows' thread, and opens no window.
  void failureOfTheCheckIsShown() {
    Open(Install().Executable());
    ShowActive(Window());
    Install().Remove(QStringLiteral("data/scripts"));
    bool opened = false;
    test::WhenModal<CheckMapsDialog>([&](CheckMapsDialog* check) {
      opened = true;
      check->accept();
    });
    QTest::keyClick(Maps(Window()), Qt::Key_F7);
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(Script().Messages().size(), 1u);
    QVERIFY2(Script().Messages()[0].text.contains(QStringLiteral("data/scripts/")),
             qPrintable(Script().Messages()[0].text));
    QVERIFY(!Window().isWindowModified());
  }
};

QTEST_MAIN(MainWindowCheckMapsTest)
#include "mainwindow_checkmaps_test.moc"
