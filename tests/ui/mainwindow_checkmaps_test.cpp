#include <QFile>
#include <QListView>
#include <QTableWidget>
#include <QTest>

#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/checkmapsdialog.h"
#include "ui/mapeditordialog.h"

using namespace rostrel;
using namespace rostrel::test;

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
      auto* table = check->findChild<QTableWidget*>(QStringLiteral("tblProblems"));
      for (int row = 0; row < table->rowCount(); ++row) rows << table->item(row, 0)->text();
      test::WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
        edited = TextFromBytes(editor->CurrentMapName());
        editor->reject();
      });
      test::DoubleClickRow(table, int(rows.indexOf(QStringLiteral("Tin"))));
      test::DoubleClickRow(table, int(rows.indexOf(QStringLiteral("Gone"))));
      check->accept();
    });
    QTest::keyClick(Maps(Window()), Qt::Key_F7);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(edited, QStringLiteral("Tin"));
    QCOMPARE(test::SelectedRow(Maps(Window())), 3);
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].text, GetLangText(u"[CheckMaps not listed]").arg("Gone"));
  }
};

QTEST_MAIN(MainWindowCheckMapsTest)
#include "mainwindow_checkmaps_test.moc"
