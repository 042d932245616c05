// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "document/entries/mapcheck.h"
#include "document/entries/problemgroups.h"
#include "document/error.h"
#include "document/gamedocument.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/sampleinstall.h"
#include "support/windowhelpers.h"
#include "ui/checkmapsdialog.h"

using namespace rostrel;

namespace {

const QString kMapList = QStringLiteral("data/tweak/scripts.xml");

CheckedMaps Grouped(MapCheck check) {
  ProblemGroups grouped = GroupProblems(check);
  return {std::move(check), std::move(grouped), {}, {}};
}

// The check of a copy of the sample with the map file of Tin, the image of Wild Tin and the
// map "Café Chaos"'s entry broken.
CheckedMaps FaultySampleCheck() {
  test::SampleInstall install;
  install.Remove(QStringLiteral("data/maps/Tin.xan"));
  install.Remove(QStringLiteral("data/frontend/levels/WildTin.tga"));
  install.Write(kMapList, install.Read(kMapList).replace("<Level_Number>9</Level_Number>", ""));
  return Grouped(OpenGameFolder(install.Executable()).document->CheckMaps());
}

// The sample without the script every map names, and with no image for Wild Tin.
CheckedMaps SharedScriptCheck() {
  test::SampleInstall install;
  install.Remove(QStringLiteral("data/scripts/stdvs.lua"));
  install.Remove(QStringLiteral("data/frontend/levels/WildTin.tga"));
  return Grouped(OpenGameFolder(install.Executable()).document->CheckMaps());
}

QTreeView* Tree(const CheckMapsDialog& dialog) {
  return dialog.findChild<QTreeView*>(QStringLiteral("tblProblems"));
}

QString Summary(const CheckMapsDialog& dialog) {
  return dialog.findChild<QLabel*>(QStringLiteral("lblSummary"))->text();
}

// The rows below parent (the top rows by default), their cells joined by " | ".
QStringList Rows(const QTreeView* tree, const QModelIndex& parent = {}) {
  QStringList rows;
  const QAbstractItemModel* model = tree->model();
  for (int row = 0; row < model->rowCount(parent); ++row) {
    QStringList cells;
    for (int column = 0; column < model->columnCount(parent); ++column)
      cells << model->index(row, column, parent).data().toString();
    rows << cells.join(QStringLiteral(" | "));
  }
  return rows;
}

QModelIndex TopRow(const QTreeView* tree, int row) {
  return tree->model()->index(row, 0);
}

void PressEnterOn(QTreeView* tree, const QModelIndex& index) {
  tree->setCurrentIndex(index);
  QTest::keyClick(tree, Qt::Key_Return);
}

const QString kTinRow =
    QStringLiteral("Tin | error | No map file \"Tin.xan\" below the maps folder");
const QString kWildTinRow =
    QStringLiteral("Wild Tin | warning | No image \"WildTin.tga\" below the levels folder");
const QString kCafeRow =
    QStringLiteral("Café Chaos | warning | The record on line 101 lacks the field Level_Number");
const QString kSharedScriptRow =
    QStringLiteral("5 maps | error | No script \"stdvs.lua\" below the scripts folder");

}  // namespace

// The window of a map check's problems.
class CheckMapsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::IsolateSettings(); }
  void init() { Texts().FillLangKeys(); }
  void cleanup() { test::DropPendingModalActions(); }

  void rowsShowTheProblemsInTheChecksOrder() {
    CheckMapsDialog dialog(FaultySampleCheck(), {});
    dialog.show();
    QCOMPARE(Rows(Tree(dialog)), QStringList({kWildTinRow, kTinRow, kCafeRow}));
    QVERIFY(Tree(dialog)->isVisible());
    QCOMPARE(Summary(dialog),
             QStringLiteral("Maps checked: 5, with problems: 3 (errors: 1, warnings: 2)"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Check maps"));
    QCOMPARE(Tree(dialog)->model()->headerData(2, Qt::Horizontal).toString(),
             QStringLiteral("Problem"));
  }

  // A missing file that several maps name is one row that counts them, with one row of each
  // below it, in the check's order.
  void mapsOfAMissingFileShareItsRow() {
    CheckMapsDialog dialog(SharedScriptCheck(), {});
    dialog.show();
    QTreeView* tree = Tree(dialog);
    QCOMPARE(Rows(tree),
             QStringList({kSharedScriptRow,
                          QStringLiteral("Wild Tin | warning | No image \"WildTin.tga\" below "
                                         "the levels folder")}));
    QStringList maps;
    for (const QString& row : Rows(tree, TopRow(tree, 0))) maps << row.section(u'|', 0, 0);
    QCOMPARE(maps,
             QStringList({"ChuteToVictory ", "CarpetCapers ", "Wild Tin ", "Tin ", "Café Chaos "}));
    QCOMPARE(Rows(tree, TopRow(tree, 0)).at(3),
             QStringLiteral("Tin | error | No script \"stdvs.lua\" below the scripts folder"));
    QCOMPARE(tree->model()->rowCount(TopRow(tree, 1)), 0);
  }

  void headersSortTheRows() {
    CheckMapsDialog dialog(FaultySampleCheck(), {});
    dialog.show();
    QHeaderView* header = Tree(dialog)->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QCOMPARE(Rows(Tree(dialog)), QStringList({kCafeRow, kTinRow, kWildTinRow}));
    Tree(dialog)->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(Rows(Tree(dialog)).first(), kTinRow);
    Tree(dialog)->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(Rows(Tree(dialog)).last(), kTinRow);
  }

  // A sorted column orders the maps below a shared cause too; the check's order comes back
  // with no sort column. The row that was current stays current wherever it goes.
  void sortingReachesTheMapsBelowACause() {
    CheckMapsDialog dialog(SharedScriptCheck(), {});
    dialog.show();
    QTreeView* tree = Tree(dialog);
    const QModelIndex shared = TopRow(tree, 0);
    tree->setCurrentIndex(tree->model()->index(3, 0, shared));
    tree->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(Rows(tree).first().section(u'|', 0, 0), QStringLiteral("Wild Tin "));
    QCOMPARE(Rows(tree, TopRow(tree, 1)).first().section(u'|', 0, 0), QStringLiteral("Wild Tin "));
    QCOMPARE(Rows(tree, TopRow(tree, 1)).last().section(u'|', 0, 0), QStringLiteral("Café Chaos "));
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Tin"));
    QCOMPARE(tree->currentIndex().parent().row(), 1);
    tree->sortByColumn(-1, Qt::AscendingOrder);
    QCOMPARE(Rows(tree).first(), kSharedScriptRow);
    QCOMPARE(Rows(tree, TopRow(tree, 0)).first().section(u'|', 0, 0),
             QStringLiteral("ChuteToVictory "));
  }

  // The map's name goes back as the map list holds it, whatever the order of the rows.
  void doubleClickOpensTheRowsMap() {
    std::vector<std::string> opened;
    CheckMapsDialog dialog(FaultySampleCheck(), [&](const std::string& name) {
      opened.push_back(name);
      return false;
    });
    dialog.show();
    QTreeView* tree = Tree(dialog);
    tree->sortByColumn(0, Qt::AscendingOrder);
    test::DoubleClickRow(tree, 0, 2);
    test::DoubleClickRow(tree, 2, 0);
    QCOMPARE(opened, (std::vector<std::string>{"Caf\xc3\xa9 Chaos", "Wild Tin"}));
  }

  // Enter opens a map's row as a double-click does and leaves the window open; on a shared
  // cause's row, Enter and a double-click open and close it, and open no map.
  void enterOpensTheMapOrTheCause() {
    std::vector<std::string> opened;
    CheckMapsDialog dialog(SharedScriptCheck(), [&](const std::string& name) {
      opened.push_back(name);
      return false;
    });
    dialog.show();
    QTreeView* tree = Tree(dialog);
    const QModelIndex shared = TopRow(tree, 0);
    PressEnterOn(tree, shared);
    QVERIFY(tree->isExpanded(shared));
    PressEnterOn(tree, shared);
    QVERIFY(!tree->isExpanded(shared));
    test::DoubleClickRow(tree, 0, 1);
    QVERIFY(tree->isExpanded(shared));
    PressEnterOn(tree, tree->model()->index(4, 0, shared));
    PressEnterOn(tree, TopRow(tree, 1));
    QCOMPARE(opened, (std::vector<std::string>{"Caf\xc3\xa9 Chaos", "Wild Tin"}));
    QVERIFY(dialog.isVisible());
  }

  void cleanCheckSaysSo() {
    test::SampleInstall install;
    CheckMapsDialog dialog(Grouped(OpenGameFolder(install.Executable()).document->CheckMaps()), {});
    dialog.show();
    QCOMPARE(Tree(dialog)->model()->rowCount(), 0);
    QVERIFY(!Tree(dialog)->isVisible());
    QCOMPARE(Summary(dialog),
             QStringLiteral("Maps checked: 5. Nothing to report: every listed map's entry, "
                            "fields and files are in order."));
  }

  // The texts follow the text table when the window shows, rows sorted as the user chose.
  void textsComeFromTheTextTable() {
    CheckMapsDialog dialog(FaultySampleCheck(), {});
    Tree(dialog)->sortByColumn(0, Qt::DescendingOrder);
    Texts().SetTranslation(u"[CheckMaps error]", QStringLiteral("Fehler"));
    Texts().SetTranslation(u"[CheckMaps noMapFile]", QStringLiteral("%2 fehlt"));
    Texts().SetTranslation(u"[CheckMaps butClose]", QStringLiteral("Schließen"));
    Texts().SetTranslation(u"[CheckMapsTitle]", QStringLiteral("Karten prüfen"));
    dialog.show();
    QCOMPARE(Rows(Tree(dialog)).at(1), QStringLiteral("Tin | Fehler | Tin.xan fehlt"));
    QCOMPARE(Rows(Tree(dialog)).first(), kWildTinRow);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("butClose"))->text(),
             QStringLiteral("Schließen"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Karten prüfen"));
  }

  // A sorted text column is sorted again when the language changes its texts.
  void newTextsSortAgain() {
    CheckMapsDialog dialog(FaultySampleCheck(), {});
    Tree(dialog)->sortByColumn(1, Qt::AscendingOrder);
    dialog.show();
    QCOMPARE(Rows(Tree(dialog)).first(), kTinRow);
    Texts().SetTranslation(u"[CheckMaps error]", QStringLiteral("zz error"));
    dialog.hide();
    dialog.show();
    QCOMPARE(Rows(Tree(dialog)).last(), QStringLiteral("Tin | zz error | No map file \"Tin.xan\" "
                                                       "below the maps folder"));
  }

  // A map changed from the window is checked again; when that check is cancelled, the rows
  // stay as they were and the summary says they are from before the change.
  void cancelledCheckAfterAChangeKeepsTheRows() {
    test::SampleInstall install;
    install.Remove(QStringLiteral("data/scripts/stdvs.lua"));
    const auto document = OpenGameFolder(install.Executable()).document;
    int checks = 0;
    const RunCheck recheck = [&](CheckProgress* progress) {
      ++checks;
      while (!progress->cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return document->CheckMaps(progress);
    };
    CheckMapsDialog dialog(
        SharedScriptCheck(), [](const std::string&) { return true; }, recheck);
    dialog.show();
    QTreeView* tree = Tree(dialog);
    const QStringList before = Rows(tree);
    test::WhenModal<QDialog>([](QDialog* progress) {
      progress->findChild<QPushButton*>(QStringLiteral("butCancel"))->click();
    });
    PressEnterOn(tree, TopRow(tree, 1));
    QCOMPARE(checks, 1);
    QCOMPARE(Rows(tree), before);
    QCOMPARE(Summary(dialog),
             QStringLiteral("Maps checked: 5, with problems: 5 (errors: 5, warnings: 1) The check "
                            "after the last change did not end: the rows are those from before "
                            "it."));
  }

  // The check runs on a second thread while its window shows how far it got; Cancel there
  // stops it, and nothing is left changed: no problems, the document as it was.
  void cancelStopsTheRunningCheck() {
    test::SampleInstall install;
    install.Remove(QStringLiteral("data/maps/Tin.xan"));
    const QByteArray before = install.Read(kMapList);
    const auto document = OpenGameFolder(install.Executable()).document;
    const std::thread::id windows = std::this_thread::get_id();
    std::thread::id ranOn;
    const RunCheck check = [&](CheckProgress* progress) {
      ranOn = std::this_thread::get_id();
      progress->total = 10;
      progress->done = 4;
      // The check goes on until the window's Cancel reaches it, then stops as it checks on.
      while (!progress->cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return document->CheckMaps(progress);
    };
    QString shownProgress;
    bool cancelledInTime = false;
    test::WhenModal<QDialog>([&](QDialog* window) {
      QCOMPARE(window->objectName(), QStringLiteral("frmCheckProgress"));
      auto* bar = window->findChild<QProgressBar*>(QStringLiteral("barProgress"));
      cancelledInTime = QTest::qWaitFor([&] { return bar->value() == 400; });
      shownProgress = bar->text();
      window->findChild<QPushButton*>(QStringLiteral("butCancel"))->click();
    });
    QVERIFY(!CheckWithProgress(nullptr, check));
    QVERIFY(cancelledInTime);
    QCOMPARE(shownProgress, QStringLiteral("4 of 10 maps"));
    QVERIFY(ranOn != windows);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!document->IsModified());
    QCOMPARE(install.Read(kMapList), before);
  }

  // Escape and the window's close button cancel too, and the window waits for the check
  // to end, so that nothing else can reach the document meanwhile.
  void escapeWaitsForTheCheckToStop() {
    test::SampleInstall install;
    const auto document = OpenGameFolder(install.Executable()).document;
    std::atomic<bool> checkEnded = false;
    bool shownWhileRunning = false;
    const RunCheck check = [&](CheckProgress* progress) {
      while (!progress->cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Slow to stop: the window must stay up all this while.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      checkEnded = true;
      return document->CheckMaps(progress);
    };
    test::WhenModal<QDialog>([&](QDialog* window) {
      QTest::keyClick(window, Qt::Key_Escape);
      window->close();
      QTest::qWait(100);
      shownWhileRunning = window->isVisible() && !checkEnded;
    });
    QVERIFY(!CheckWithProgress(nullptr, check));
    QVERIFY(shownWhileRunning);
    QVERIFY(checkEnded);
  }

  // A failure of the check reaches the caller on the windows' thread, as the check's own.
  void failureReachesTheCaller() {
    test::SampleInstall install;
    const auto document = OpenGameFolder(install.Executable()).document;
    install.Remove(QStringLiteral("data/scripts"));
    try {
      CheckWithProgress(nullptr,
                        [&](CheckProgress* progress) { return document->CheckMaps(progress); });
      QFAIL("no failure");
    } catch (const Error& failure) {
      QCOMPARE(failure.Kind(), Failure::CannotListFolder);
    }
  }
};

QTEST_MAIN(CheckMapsDialogTest)
#include "checkmapsdialog_test.moc"
