#include <string>
#include <vector>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "document/entries/mapcheck.h"
#include "document/gamedocument.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/sampleinstall.h"
#include "support/windowhelpers.h"
#include "ui/checkmapsdialog.h"

using namespace rostrel;

namespace {

const QString kMapList = QStringLiteral("data/tweak/scripts.xml");

// The check of a copy of the sample with the map file of Tin, the image of Wild Tin and the
// map "Café Chaos"'s entry broken.
MapCheck FaultySampleCheck() {
  test::SampleInstall install;
  install.Remove(QStringLiteral("data/maps/Tin.xan"));
  install.Remove(QStringLiteral("data/frontend/levels/WildTin.tga"));
  install.Write(kMapList, install.Read(kMapList).replace("<Level_Number>9</Level_Number>", ""));
  return OpenGameFolder(install.Executable()).document->CheckMaps();
}

QTableWidget* Table(const CheckMapsDialog& dialog) {
  return dialog.findChild<QTableWidget*>(QStringLiteral("tblProblems"));
}

QString Summary(const CheckMapsDialog& dialog) {
  return dialog.findChild<QLabel*>(QStringLiteral("lblSummary"))->text();
}

// Each row's cells joined by " | ", top to bottom.
QStringList Rows(const QTableWidget* table) {
  QStringList rows;
  for (int row = 0; row < table->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
      cells << table->item(row, column)->text();
    rows << cells.join(QStringLiteral(" | "));
  }
  return rows;
}

const QString kTinRow =
    QStringLiteral("Tin | error | No map file \"Tin.xan\" below the maps folder");
const QString kWildTinRow =
    QStringLiteral("Wild Tin | warning | No image \"WildTin.tga\" below the levels folder");
const QString kCafeRow =
    QStringLiteral("Café Chaos | warning | The record on line 101 lacks the field Level_Number");

}  // namespace

// The window of a map check's problems.
class CheckMapsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::IsolateSettings(); }
  void init() { Texts().FillLangKeys(); }

  void rowsShowTheProblemsInTheChecksOrder() {
    CheckMapsDialog dialog(FaultySampleCheck(), {});
    dialog.show();
    QCOMPARE(Rows(Table(dialog)), QStringList({kWildTinRow, kTinRow, kCafeRow}));
    QVERIFY(Table(dialog)->isVisible());
    QCOMPARE(Summary(dialog),
             QStringLiteral("Maps checked: 5, with problems: 3 (errors: 1, warnings: 2)"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Check maps"));
    QCOMPARE(Table(dialog)->horizontalHeaderItem(2)->text(), QStringLiteral("Problem"));
  }

  void headersSortTheRows() {
    CheckMapsDialog dialog(FaultySampleCheck(), {});
    dialog.show();
    QHeaderView* header = Table(dialog)->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QCOMPARE(Rows(Table(dialog)), QStringList({kCafeRow, kTinRow, kWildTinRow}));
    Table(dialog)->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(Rows(Table(dialog)).first(), kTinRow);
    Table(dialog)->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(Rows(Table(dialog)).last(), kTinRow);
  }

  // The map's name goes back as the map list holds it, whatever the order of the rows.
  void doubleClickOpensTheRowsMap() {
    std::vector<std::string> opened;
    CheckMapsDialog dialog(FaultySampleCheck(),
                           [&](const std::string& name) { opened.push_back(name); });
    dialog.show();
    QTableWidget* table = Table(dialog);
    table->sortByColumn(0, Qt::AscendingOrder);
    test::DoubleClickRow(table, 0, 2);
    test::DoubleClickRow(table, 2, 0);
    QCOMPARE(opened, (std::vector<std::string>{"Caf\xc3\xa9 Chaos", "Wild Tin"}));
  }

  void cleanCheckSaysSo() {
    test::SampleInstall install;
    CheckMapsDialog dialog(OpenGameFolder(install.Executable()).document->CheckMaps(), {});
    dialog.show();
    QCOMPARE(Table(dialog)->rowCount(), 0);
    QVERIFY(!Table(dialog)->isVisible());
    QCOMPARE(Summary(dialog),
             QStringLiteral("Maps checked: 5. Nothing to report: every listed map's entry, "
                            "fields and files are in order."));
  }

  // The texts follow the text table when the window shows, rows sorted as the user chose.
  void textsComeFromTheTextTable() {
    CheckMapsDialog dialog(FaultySampleCheck(), {});
    Table(dialog)->sortByColumn(0, Qt::DescendingOrder);
    Texts().SetTranslation(u"[CheckMaps error]", QStringLiteral("Fehler"));
    Texts().SetTranslation(u"[CheckMaps noMapFile]", QStringLiteral("%2 fehlt"));
    Texts().SetTranslation(u"[CheckMaps butClose]", QStringLiteral("Schließen"));
    Texts().SetTranslation(u"[CheckMapsTitle]", QStringLiteral("Karten prüfen"));
    dialog.show();
    QCOMPARE(Rows(Table(dialog)).at(1), QStringLiteral("Tin | Fehler | Tin.xan fehlt"));
    QCOMPARE(Rows(Table(dialog)).first(), kWildTinRow);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("butClose"))->text(),
             QStringLiteral("Schließen"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Karten prüfen"));
  }
};

QTEST_MAIN(CheckMapsDialogTest)
#include "checkmapsdialog_test.moc"
