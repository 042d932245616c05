// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "ui/maplistmodel.h"

using namespace rostrel;

namespace {

std::vector<std::string> Names(const MapListModel& model) {
  std::vector<std::string> names;
  for (int row = 0; row < model.rowCount(); ++row) names.push_back(model.Name(row));
  return names;
}

}  // namespace

// The table model's rows as several maps leave and come back at once.
class MapListModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows taken out and put back in one step, by runs or as a new list when the runs are
  // many, come back to their places.
  void removeAndInsertRows_data() {
    QTest::addColumn<std::vector<int>>("rows");
    QTest::newRow("one") << std::vector<int>{7};
    QTest::newRow("first and last") << std::vector<int>{0, 199};
    QTest::newRow("a few runs") << std::vector<int>{0, 1, 2, 50, 51, 120};
    std::vector<int> everyOther;
    for (int row = 1; row < 200; row += 2) everyOther.push_back(row);
    QTest::newRow("many runs") << everyOther;
    std::vector<int> all;
    for (int row = 0; row < 200; ++row) all.push_back(row);
    QTest::newRow("all") << all;
  }
  void removeAndInsertRows() {
    QFETCH(std::vector<int>, rows);
    MapListModel model;
    std::vector<std::string> names;
    for (int row = 0; row < 200; ++row) names.push_back("Map " + std::to_string(row));
    model.Reset(names);
    std::vector<std::string> removed;
    std::vector<std::string> kept;
    for (int row = 0; row < 200; ++row) {
      const bool goes = std::find(rows.begin(), rows.end(), row) != rows.end();
      (goes ? removed : kept).push_back(names[std::size_t(row)]);
    }
    QSignalSpy removedSignals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.RemoveRows(rows);
    QCOMPARE(Names(model), kept);
    // Each run is one removal, unless the list is shown anew.
    QVERIFY(removedSignals.count() + resets.count() >= 1);
    model.InsertRows(rows, removed);
    QCOMPARE(Names(model), names);
    QCOMPARE(model.RowsOf(removed), rows);
  }

  // A move takes one row to the given place, the others closing up behind it.
  void move_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<std::vector<std::string>>("names");
    QTest::newRow("up") << 2 << 0 << std::vector<std::string>{"c", "a", "b", "d"};
    QTest::newRow("down") << 0 << 2 << std::vector<std::string>{"b", "c", "a", "d"};
    QTest::newRow("to the end") << 1 << 3 << std::vector<std::string>{"a", "c", "d", "b"};
    QTest::newRow("nowhere") << 1 << 1 << std::vector<std::string>{"a", "b", "c", "d"};
  }
  void move() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(std::vector<std::string>, names);
    MapListModel model;
    model.Reset({"a", "b", "c", "d"});
    model.Move(from, to);
    QCOMPARE(Names(model), names);
  }
};

QTEST_GUILESS_MAIN(MapListModelTest)
#include "maplistmodel_test.moc"
