// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <memory>
#include <set>

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "document/gamedocument.h"
#include "localisation/languagefile.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/maplistmodel.h"

using namespace rostrel;
using namespace rostrel::test;

namespace {

// The sample's maps in file order.
const QStringList kSampleNames{"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tin", "Café Chaos"};

using DocumentCommand = std::function<void(GameDocument&)>;

QTableView* Table(const MainWindow& window) {
  return qobject_cast<QTableView*>(Maps(window));
}

std::string DocumentBytes(const MainWindow& window) {
  return window.Document()->Maps().ToBytes();
}

// The bytes a command of the document makes of the install's map list as it is on disk.
std::string CoreBytes(const SampleInstall& install, const DocumentCommand& command) {
  OpenedInstall opened = OpenGameFolder(install.Executable());
  command(*opened.document);
  return opened.document->Maps().ToBytes();
}

// Clicks the header of the table's column, as a user sorts by it.
void ClickColumn(QTableView* table, int column) {
  QHeaderView* header = table->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks the row's name, with modifiers as a user widens a selection.
void ClickRow(QTableView* table, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QModelIndex index = table->model()->index(row, MapListModel::NameColumn);
  table->scrollTo(index);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                    table->visualRect(index).center());
}

QString Counts(const MainWindow& window) {
  return window.findChild<QLabel*>(QStringLiteral("lblCounts"))->text();
}

QString UndoText(const MainWindow& window) {
  return Action(window, "mnuEditUndo")->text();
}

}  // namespace

Q_DECLARE_METATYPE(DocumentCommand)

// The main window's table of maps and the commands on the maps selected in it.
class MainWindowTableTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowTableTest() : MainWindowTest(MainWindowFixture::Start::Opened) {}

 private slots:
  // The table shows each map's name and a few of its record's fields, with its place first.
  void columnsShowTheRecords() {
    QTableView* table = Table(Window());
    QVERIFY(table);
    QCOMPARE(test::Captions(table), kSampleNames);
    const QAbstractItemModel* model = table->model();
    const auto cell = [&](int row, int column) {
      return model->index(row, column).data().toString();
    };
    QCOMPARE(cell(0, MapListModel::DisplayNameColumn), QStringLiteral("Chute to Victory"));
    QCOMPARE(cell(0, MapListModel::MapFileColumn), QStringLiteral("ChuteToVictory"));
    QCOMPARE(cell(0, MapListModel::LevelNumberColumn), QStringLiteral("1"));
    QCOMPARE(cell(4, MapListModel::PlaceColumn), QStringLiteral("5"));
    // The fields as the game reads them.
    QCOMPARE(cell(1, MapListModel::DisplayNameColumn), QStringLiteral("Bombs & Carpets"));
    QCOMPARE(table->horizontalHeader()->logicalIndex(0), int(MapListModel::PlaceColumn));
    // One height for every row, so that 100,000 rows are placed without measuring any.
    QCOMPARE(table->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  }

  // The place column shows the largest place of a long list whole, not cut short.
  void placeColumnHoldsTheLargestPlace() {
    QTableView* table = Table(Window());
    std::vector<std::string> names;
    for (int i = 0; i < 123456; ++i) names.push_back("M" + std::to_string(i));
    auto* model = qobject_cast<MapListModel*>(
        qobject_cast<QSortFilterProxyModel*>(table->model())->sourceModel());
    model->Reset(std::move(names));
    const QString largest = QStringLiteral("123456");
    QVERIFY(table->horizontalHeader()->sectionSize(MapListModel::PlaceColumn) >=
            table->fontMetrics().horizontalAdvance(largest) +
                2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2);
  }

  // A map's fields shown in the table follow its editor's OK, for one map or several, and the
  // undo of each.
  void fieldsFollowTheEditorAndUndo() {
    QTableView* table = Table(Window());
    const auto displayName = [&](int row) {
      return table->model()->index(row, MapListModel::DisplayNameColumn).data().toString();
    };
    const auto editDisplayNames = [&](int first, int last, const QString& name) {
      table->selectionModel()->select(
          QItemSelection(table->model()->index(first, 0), table->model()->index(last, 0)),
          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      WhenModal<QDialog>([name](QDialog* editor) {
        editor->findChild<QLineEdit*>(QStringLiteral("txtMapName"))->setText(name);
        editor->findChild<QPushButton*>(QStringLiteral("butOk"))->click();
      });
      QTest::keyClick(table, Qt::Key_Return);
    };
    QCOMPARE(displayName(0), QStringLiteral("Chute to Victory"));
    editDisplayNames(0, 0, QStringLiteral("Down the Chute"));
    QCOMPARE(displayName(0), QStringLiteral("Down the Chute"));
    editDisplayNames(1, 2, QStringLiteral("Twins"));
    QCOMPARE(displayName(1), QStringLiteral("Twins"));
    QCOMPARE(displayName(2), QStringLiteral("Twins"));
    Action(Window(), "mnuEditUndo")->trigger();
    QCOMPARE(displayName(1), QStringLiteral("Bombs & Carpets"));
    Action(Window(), "mnuEditUndo")->trigger();
    QCOMPARE(displayName(0), QStringLiteral("Chute to Victory"));
  }

  // While work behind a progress window uses the document on another thread, the table reads
  // no record; it shows the fields once the window is gone.
  void noRecordReadBehindAProgressWindow() {
    const QModelIndex chute = Maps(Window())->model()->index(0, MapListModel::DisplayNameColumn);
    QDialog progress(&Window());
    progress.setObjectName(QStringLiteral("frmProgress"));
    progress.open();
    QTRY_COMPARE(QApplication::activeModalWidget(), &progress);
    QCOMPARE(chute.data().toString(), QString());
    progress.close();
    QCOMPARE(chute.data().toString(), QStringLiteral("Chute to Victory"));
  }

  // A click on a header sorts by its column, a second one the other way; the place column
  // brings the file order back, and with it the drag of maps.
  void sortAndFileOrderAgain() {
    ShowActive(Window());
    QTableView* table = Table(Window());
    QVERIFY(table->dragEnabled());
    QStringList ascending = kSampleNames;
    std::sort(ascending.begin(), ascending.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    ClickColumn(table, MapListModel::NameColumn);
    QCOMPARE(test::Captions(table), ascending);
    QVERIFY(!table->dragEnabled());
    ClickColumn(table, MapListModel::NameColumn);
    QCOMPARE(test::Captions(table), QStringList(ascending.rbegin(), ascending.rend()));

    ClickColumn(table, MapListModel::LevelNumberColumn);
    const QAbstractItemModel* model = table->model();
    for (int row = 1; row < model->rowCount(); ++row) {
      QVERIFY(model->index(row - 1, MapListModel::LevelNumberColumn).data().toString().toInt() <=
              model->index(row, MapListModel::LevelNumberColumn).data().toString().toInt());
    }

    ClickColumn(table, MapListModel::PlaceColumn);
    QCOMPARE(test::Captions(table), kSampleNames);
    QVERIFY(table->dragEnabled());
    ClickColumn(table, MapListModel::PlaceColumn);
    QCOMPARE(test::Captions(table), QStringList(kSampleNames.rbegin(), kSampleNames.rend()));
    QVERIFY(!table->dragEnabled());
  }

  // Sorted for viewing, the commands still act on the maps the user selected.
  void commandsActOnTheSelectionWhateverTheOrder() {
    ShowActive(Window());
    QTableView* table = Table(Window());
    ClickColumn(table, MapListModel::NameColumn);
    ClickColumn(table, MapListModel::NameColumn);
    const int tinRow = test::Captions(table).indexOf(QStringLiteral("Tin"));
    ClickRow(table, tinRow);
    QCOMPARE(Window().SelectedNames(), std::vector<std::string>{"Tin"});
    Script().NextText(QStringLiteral("Tinny"));
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(DocumentNames(Window()).contains(QStringLiteral("Tinny")));
    QCOMPARE(Window().SelectedNames(), std::vector<std::string>{"Tinny"});

    ClickRow(table, test::Captions(table).indexOf(QStringLiteral("CarpetCapers")));
    ClickRow(table, test::Captions(table).indexOf(QStringLiteral("Café Chaos")),
             Qt::ControlModifier);
    QCOMPARE(Window().SelectedNames(), (std::vector<std::string>{"CarpetCapers", "Café Chaos"}));
    test::PressDelete(table);
    QCOMPARE(DocumentNames(Window()), (QStringList{"ChuteToVictory", "Wild Tin", "Tinny"}));
  }

  // Delete takes every selected map in one step; its undo brings them back in their places
  // and selected, byte for byte.
  void deleteOfSeveralAndUndo() {
    ShowActive(Window());
    QTableView* table = Table(Window());
    const std::string before = DocumentBytes(Window());
    QCOMPARE(QByteArray::fromStdString(before), Install().Read(kMapList));
    ClickRow(table, 1);
    ClickRow(table, 3, Qt::ControlModifier);
    ClickRow(table, 4, Qt::ControlModifier);
    test::PressDelete(table);
    QCOMPARE(test::Captions(table), (QStringList{"ChuteToVictory", "Wild Tin"}));
    QCOMPARE(DocumentBytes(Window()), CoreBytes(Install(), [](GameDocument& document) {
               document.DeleteMaps({"CarpetCapers", "Tin", "Café Chaos"});
             }));
    QCOMPARE(UndoText(Window()), QStringLiteral("&Undo Delete 3 maps from 'CarpetCapers'"));

    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(DocumentBytes(Window()), before);
    QCOMPARE(test::Captions(table), kSampleNames);
    QCOMPARE(SelectedListRows(table), (std::vector<int>{1, 3, 4}));
    QVERIFY(!Action(Window(), "mnuEditUndo")->isEnabled());
    QVERIFY(!Window().isWindowModified());
    QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(test::Captions(table), (QStringList{"ChuteToVictory", "Wild Tin"}));
    QCOMPARE(test::Captions(table), DocumentNames(Window()));
  }

  // Duplicate, rename and the moves, each from its key: one step that the table shows with
  // the map selected, the same bytes as the document's own command, undone byte for byte.
  void listCommands_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<DocumentCommand>("command");
    const DocumentCommand duplicate = [](GameDocument& d) { d.DuplicateMap("Tin", "Tin Copy"); };
    QTest::newRow("duplicate") << (Qt::CTRL | Qt::Key_D) << "Tin Copy"
                               << (kSampleNames + QStringList{"Tin Copy"}) << 5
                               << "&Undo Duplicate 'Tin' as 'Tin Copy'" << duplicate;
    const DocumentCommand rename = [](GameDocument& d) { d.RenameMap("Tin", "Tinny"); };
    QTest::newRow("rename") << QKeyCombination(Qt::Key_F2) << "Tinny"
                            << QStringList{"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tinny",
                                           "Café Chaos"}
                            << 3 << "&Undo Rename 'Tin' to 'Tinny'" << rename;
    const DocumentCommand up = [](GameDocument& d) { d.MoveMap("Tin", 3); };
    QTest::newRow("move up") << (Qt::ALT | Qt::Key_Up) << ""
                             << QStringList{"ChuteToVictory", "CarpetCapers", "Tin", "Wild Tin",
                                            "Café Chaos"}
                             << 2 << "&Undo Move 'Tin' to place 3" << up;
    const DocumentCommand down = [](GameDocument& d) { d.MoveMap("Tin", 5); };
    QTest::newRow("move down") << (Qt::ALT | Qt::Key_Down) << ""
                               << QStringList{"ChuteToVictory", "CarpetCapers", "Wild Tin",
                                              "Café Chaos", "Tin"}
                               << 4 << "&Undo Move 'Tin' to place 5" << down;
  }
  void listCommands() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    QFETCH(QString, undoText);
    QFETCH(DocumentCommand, command);
    ShowActive(Window());
    QTableView* table = Table(Window());
    const QByteArray file = Install().Read(kMapList);
    const std::string expected = CoreBytes(Install(), command);
    ClickRow(table, 3);
    if (!typed.isEmpty()) Script().NextText(typed);
    QTest::keyClick(table, key.key(), key.keyboardModifiers());

    QCOMPARE(test::Captions(table), names);
    QCOMPARE(test::Captions(table), DocumentNames(Window()));
    QCOMPARE(SelectedListRows(table), std::vector<int>{selected});
    QCOMPARE(DocumentBytes(Window()), expected);
    QCOMPARE(UndoText(Window()), undoText);
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QByteArray::fromStdString(DocumentBytes(Window())), file);
    QCOMPARE(test::Captions(table), kSampleNames);
    QCOMPARE(SelectedListRows(table), std::vector<int>{3});
    QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(test::Captions(table), names);
    QTest::keyClick(table, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Install().Read(kMapList), QByteArray::fromStdString(expected));
    QVERIFY(Script().Messages().empty());
  }

  // Rename asks with the old name, refuses a taken name as Add does and asks again with it;
  // a change of letter case alone is taken.
  void renameAsksAgainForATakenName() {
    ShowActive(Window());
    QTableView* table = Table(Window());
    ClickRow(table, 3);
    Script().NextText(QStringLiteral("CarpetCapers"));
    Script().NextText(QStringLiteral("TIN"));
    QTest::keyClick(table, Qt::Key_F2);
    const std::vector<InputRequest>& asked = Script().InputRequests();
    QCOMPARE(asked.size(), 2u);
    QCOMPARE(asked[0].text, QStringLiteral("Tin"));
    QCOMPARE(asked[0].prompt, QStringLiteral("New name of Tin:"));
    QCOMPARE(asked[1].text, QStringLiteral("CarpetCapers"));
    QCOMPARE(asked[1].prompt, GetLangText(u"[InputNameBox error]"));
    QCOMPARE(test::Captions(table)[3], QStringLiteral("TIN"));
    QVERIFY(Script().Messages().empty());

    // The same name again changes nothing, and nothing joins the history.
    Script().NextText(QStringLiteral("TIN"));
    QTest::keyClick(table, Qt::Key_F2);
    QCOMPARE(UndoText(Window()), QStringLiteral("&Undo Rename 'Tin' to 'TIN'"));
  }

  // A record whose id does not follow the map's name keeps it, and the user is told so, as
  // the rename returns it: one that another map's container names too keeps its "NAME-0".
  void renameTellsOfAKeptRecordId_data() {
    QTest::addColumn<QString>("map");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("keptId");
    QTest::newRow("id of the name") << "Tin" << false << "";
    QTest::newRow("id of its own") << "Wild Tin" << false << "WildTin.Level";
    QTest::newRow("id of the name, shared") << "Tin" << true << "Tin-0";
  }
  void renameTellsOfAKeptRecordId() {
    QFETCH(QString, map);
    QFETCH(bool, shared);
    QFETCH(QString, keptId);
    if (shared) {
      StartAgain([](SampleInstall& install) {
        install.Write(kMapList, install.Read(kMapList).replace("<Value href='CarpetCapers-0'/>",
                                                               "<Value href='Tin-0'/>"));
      });
    }
    ShowActive(Window());
    QTableView* table = Table(Window());
    ClickRow(table, kSampleNames.indexOf(map));
    Script().NextText(QStringLiteral("Zinc"));
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(DocumentNames(Window()).contains(QStringLiteral("Zinc")));
    if (keptId.isEmpty()) {
      QVERIFY(Script().Messages().empty());
    } else {
      QCOMPARE(Script().Messages().size(), 1u);
      QVERIFY(Script().Messages()[0].text.contains(u'"' + keptId + u'"'));
    }
  }

  // A map dragged to another place in the file order moves there as one undoable step; sorted,
  // the table drags nothing and a drop moves nothing.
  void dragInFileOrder_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ontoRow");
    QTest::addColumn<int>("place");
    QTest::newRow("between rows, up") << 1 << false << 2;
    QTest::newRow("onto the first row") << 0 << true << 1;
    QTest::newRow("below the last row") << 5 << false << 5;
    QTest::newRow("onto itself") << 3 << true << 4;
  }
  void dragInFileOrder() {
    QFETCH(int, row);
    QFETCH(bool, ontoRow);
    QFETCH(int, place);
    ShowActive(Window());
    QTableView* table = Table(Window());
    QAbstractItemModel* model = table->model();
    const std::string before = DocumentBytes(Window());
    const auto dropTin = [&] {
      const int tin = test::Captions(table).indexOf(QStringLiteral("Tin"));
      std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(tin, 0)}));
      QVERIFY(dragged);
      model->dropMimeData(dragged.get(), Qt::MoveAction, ontoRow ? -1 : row, ontoRow ? -1 : 0,
                          ontoRow ? model->index(row, 0) : QModelIndex());
      QCoreApplication::processEvents();
    };
    dropTin();
    QCOMPARE(test::Captions(table).indexOf(QStringLiteral("Tin")), place - 1);
    QCOMPARE(test::Captions(table), DocumentNames(Window()));
    if (place == 4) {
      QCOMPARE(DocumentBytes(Window()), before);
      QVERIFY(!Action(Window(), "mnuEditUndo")->isEnabled());
      return;
    }
    QCOMPARE(UndoText(Window()), QStringLiteral("&Undo Move 'Tin' to place %1").arg(place));
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(DocumentBytes(Window()), before);

    ClickColumn(table, MapListModel::NameColumn);
    QVERIFY(!table->dragEnabled());
    dropTin();
    QCOMPARE(DocumentBytes(Window()), before);
  }

  // The status bar counts the maps and the selected ones, in the language chosen.
  void statusBarCounts() {
    ShowActive(Window());
    QTableView* table = Table(Window());
    QCOMPARE(Counts(Window()), QStringLiteral("5 maps, 0 selected"));
    ClickRow(table, 0);
    ClickRow(table, 2, Qt::ShiftModifier);
    QCOMPARE(Counts(Window()), QStringLiteral("5 maps, 3 selected"));
    test::PressDelete(table);
    QCOMPARE(Counts(Window()), QStringLiteral("2 maps, 1 selected"));
    Script().NextText(QStringLiteral("Another"));
    QTest::keyClick(table, Qt::Key_Insert);
    QCOMPARE(Counts(Window()), QStringLiteral("3 maps, 1 selected"));
    LoadLanguageFile(Texts(), QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng"));
    Window().ApplyLanguage();
    QCOMPARE(Counts(Window()), QStringLiteral("3 Karten, 1 ausgewählt"));
    Texts().FillLangKeys();
  }

  // Every key of the window's commands is its own, and each menu's mnemonics are unique.
  void keysAndMnemonicsClashWithNothing_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "";
    QTest::newRow("German") << QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng");
  }
  void keysAndMnemonicsClashWithNothing() {
    QFETCH(QString, language);
    if (!language.isEmpty()) {
      LoadLanguageFile(Texts(), language);
      Window().ApplyLanguage();
    }
    std::set<QString> keys;
    for (const QAction* action : Window().findChildren<QAction*>()) {
      for (const QKeySequence& key : action->shortcuts())
        QVERIFY2(keys.insert(key.toString()).second, qPrintable(key.toString()));
    }
    QCOMPARE(Action(Window(), "mnuEditDuplicate")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    QCOMPARE(Action(Window(), "mnuEditRename")->shortcut(), QKeySequence(Qt::Key_F2));
    for (const QMenu* menu : Window().findChildren<QMenu*>()) {
      std::set<QChar> mnemonics;
      for (const QAction* action : menu->actions()) {
        const qsizetype at = action->text().indexOf(u'&');
        if (at < 0 || at + 1 >= action->text().size()) continue;
        QVERIFY2(mnemonics.insert(action->text()[at + 1].toLower()).second,
                 qPrintable(action->text()));
      }
    }
    for (const char* name :
         {"mnuEditDuplicate", "mnuEditRename", "mnuEditMoveUp", "mnuEditMoveDown"})
      QVERIFY(Action(Window(), name)->text().contains(u'&'));
    Texts().FillLangKeys();
  }
};

// The window before an install is open, and its size and place.
class MainWindowStartTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowStartTest() : MainWindowTest(MainWindowFixture::Start::Closed) {}

 private slots:
  // An empty window says how to open an install, until one is open.
  void emptyWindowHint() {
    ShowActive(Window());
    auto* hint = Window().findChild<QLabel*>(QStringLiteral("lblEmptyHint"));
    QVERIFY(hint->isVisible());
    QVERIFY(!Maps(Window())->isVisible());
    QVERIFY(hint->text().contains(QStringLiteral("File > Open (Ctrl+O)")));
    QVERIFY(Counts(Window()).isEmpty());
    Open(Install().Executable());
    QVERIFY(!hint->isVisible());
    QVERIFY(Maps(Window())->isVisible());
    QCOMPARE(Counts(Window()), QStringLiteral("5 maps, 0 selected"));
  }

  // The window starts with its client area at the set size, grows with the user, and comes
  // back at the size and place it was closed at.
  void growsAndRemembersItsGeometry() {
    ShowActive(Window());
    QCOMPARE(Window().centralWidget()->size(), QSize(625, 355));
    QVERIFY(Window().maximumWidth() > 625 && Window().maximumHeight() > 355);
    QVERIFY(!(Window().windowFlags() & Qt::CustomizeWindowHint));
    const int tableWidth = Maps(Window())->parentWidget()->width();
    const QRect chosen(40, 50, 720, 480);
    Window().setGeometry(chosen);
    QTRY_COMPARE(Window().geometry(), chosen);
    QVERIFY(Maps(Window())->parentWidget()->width() > tableWidth);
    QVERIFY(Window().close());

    MainWindow again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), chosen);
  }

  // A place on no screen there is now is not taken up again.
  void geometryOffEveryScreenIsNotRestored() {
    ShowActive(Window());
    const QRect started = Window().geometry();
    Window().setGeometry(QRect(30000, 30000, 700, 480));
    const QByteArray away = Window().saveGeometry();
    StoredSettings().setValue(QStringLiteral("MainWindowGeometry"),
                              QString::fromLatin1(away.toBase64()));

    MainWindow again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(
        QGuiApplication::primaryScreen()->availableGeometry().intersects(again.frameGeometry()));
    QCOMPARE(again.size(), started.size());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int failed = 0;
  {
    MainWindowTableTest table;
    failed |= QTest::qExec(&table, argc, argv);
  }
  {
    MainWindowStartTest start;
    failed |= QTest::qExec(&start, argc, argv);
  }
  return failed;
}

#include "mainwindow_table_test.moc"
