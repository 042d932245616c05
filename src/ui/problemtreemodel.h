// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractItemModel>

#include "document/entries/mapcheck.h"
#include "document/entries/problemgroups.h"

namespace rostrel {

// A map check's problems for the check window's tree: a row for each cause, and below the row
// of a missing file that several maps name, a row for each of those maps. A row's texts are
// made from the text table when it is shown, so that half a million problems cost no text
// until they are seen. Sorting by a column sorts the causes, and the maps below each.
class ProblemTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Column { kMapColumn, kSeverityColumn, kProblemColumn, kColumnCount };

  // What a row stands for, to find it again in a later check: a shared cause by its cause,
  // any other row by its problem's map, kind and detail.
  struct RowKey {
    std::optional<std::string> cause;
    std::string map;
    ProblemKind kind = ProblemKind::NoContainer;
    std::string detail;
  };

  using QAbstractItemModel::QAbstractItemModel;

  // Runs work, which only reads the rows, and returns once it has ended; false when it
  // failed, which the runner has reported. By default it runs at once on the calling thread;
  // the window runs it behind its progress window, as ordering half a million rows by a text
  // takes seconds.
  using RunLong = std::function<bool(const std::function<void()>& work)>;
  void SetRunLong(RunLong run);

  // Shows another check, its rows sorted as the last ones were.
  void Reset(MapCheck check, ProblemGroups grouped);
  const MapCheck& Check() const { return check_; }
  // The problem of a map's row; null for the row of a shared cause.
  const MapProblem* Problem(const QModelIndex& index) const;
  bool IsSharedCause(const QModelIndex& index) const;
  RowKey KeyOf(const QModelIndex& index) const;
  // The row the key stands for, or an invalid index when the check has none.
  QModelIndex Find(const RowKey& key) const;
  // The rows of the shared causes; few, however many maps they have.
  std::vector<QModelIndex> SharedCauseRows() const;
  // Shows the text table's texts, sorting again by a sorted column when they changed; true
  // when they did.
  bool ApplyLanguage();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  // In every column of a shared cause's row, so that a double-click anywhere on it opens it.
  bool hasChildren(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Column -1 gives back the check's order.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  using Group = ProblemGroups::Group;

  // Where a row is: its cause, and its problem's index into the check when it is a row below
  // a shared cause.
  struct Place {
    std::size_t group;
    std::optional<std::size_t> problem;
  };

  static bool Shared(const Group& group) { return group.count > 1; }
  const Group& GroupAt(std::size_t group) const { return grouped_.groups[group]; }
  const MapProblem& FirstProblem(const Group& group) const;
  QModelIndex IndexOf(const Place& place, int column = 0) const;
  Place PlaceOf(const QModelIndex& index) const;
  QString Text(const QModelIndex& index) const;
  // The text of a cause's top row in the column; one that sorts takes the severities' texts
  // from sortTexts, as looking each up would take long for many rows.
  QString TopCell(const Group& group, int column, const QString* sortTexts = nullptr) const;
  QString ProblemCell(const MapProblem& problem, int column,
                      const QString* sortTexts = nullptr) const;
  // The texts the rows are made of: the headers' and those of each severity, kind and group
  // of maps.
  QString ShownTexts() const;
  // The order of the top rows (their groups) and of each group's problems.
  struct Order {
    std::vector<std::size_t> rows;
    std::vector<std::size_t> problems;
  };
  // Orders sorted, which starts as the problems in their groups, by the column.
  void OrderRows(int column, Qt::SortOrder order, Order& sorted) const;
  void OrderMaps(const Group& group, int column, Qt::SortOrder order, const QString* sortTexts,
                 std::vector<std::size_t>& problems) const;
  void TakeOrder(Order sorted);

  MapCheck check_;
  ProblemGroups grouped_;
  // The group shown in each top row, and the top row of each group.
  std::vector<std::size_t> rows_;
  std::vector<std::size_t> rowOfGroup_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QString textsShown_;
  RunLong runLong_ = [](const std::function<void()>& work) {
    work();
    return true;
  };
};

}  // namespace rostrel
