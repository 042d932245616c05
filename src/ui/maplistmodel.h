// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

class QAbstractItemView;
class QFontMetrics;

namespace rostrel {

class GameDocument;
struct MapRecord;

// The maps of the open document, in file order, for the main window's table: a row a listed
// name, with a few fields of its record beside it. Each row keeps its name as the document's
// bytes and shows them as text; the fields are read from the document only for the rows shown
// (or sorted by), and kept until the map changes. Rows are added, removed and moved as the
// document changes, so the table never lays out more than it must.
class MapListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The name first, so that the first column of a row names its map; the place in the file
  // last, though the table shows it first.
  enum Column { NameColumn, DisplayNameColumn, MapFileColumn, LevelNumberColumn, PlaceColumn };
  static constexpr int kColumnCount = PlaceColumn + 1;
  // The mime type of a dragged row: its place in the file.
  static constexpr const char* kRowMimeType = "application/x-rostrel-map-row";

  using QAbstractTableModel::QAbstractTableModel;

  // The document the fields are read from; null shows none.
  void SetDocument(const GameDocument* document);
  // Asked before the fields are read for a row shown: false while work on another thread uses
  // the document, when a row not read yet shows no fields until it is painted again.
  void SetMayRead(std::function<bool()> mayRead) { mayRead_ = std::move(mayRead); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  // A dropped row is not moved here: the drop asks for the move, which the window makes as a
  // change of the document.
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  void Reset(std::vector<std::string> names);
  void Insert(int row, std::string_view name);
  void Remove(int row);
  // Removes the rows, given in ascending order, and puts them back.
  void RemoveRows(const std::vector<int>& rows);
  void InsertRows(const std::vector<int>& rows, const std::vector<std::string>& names);
  // Every row of name shows newName; returns those rows.
  std::vector<int> Rename(std::string_view name, std::string_view newName);
  // The row from moves to place to (both rows of the list before the move).
  void Move(int from, int to);
  // The map's fields are read again when next shown.
  void ForgetFields(std::string_view name);
  // Every map's fields are read again when next shown, after a change of many.
  void ForgetAllFields();
  // How far a read of every map's fields got, and the flag that stops it.
  struct FieldsProgress {
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> cancelled{false};
  };
  // Reads the fields of every map not read yet, for a sort by them; runRead runs the reading
  // (on another thread, while nothing changes the document) and tells whether it ended. False
  // when it was stopped, keeping what was read before.
  bool ReadAllFields(const std::function<bool(const std::function<void()>& read)>& runRead,
                     FieldsProgress& progress);
  // The header's texts are fetched again from the text table.
  void ApplyLanguage();

  const std::string& Name(int row) const { return names_[std::size_t(row)]; }
  // The row of name, or -1.
  int RowOf(std::string_view name) const;
  // Every row whose name is one of names, in ascending order.
  std::vector<int> RowsOf(const std::vector<std::string>& names) const;
  // The row whose name shows widest with metrics, as near as the widths of its characters
  // tell; -1 when there are none. Quick enough for 100,000 names.
  int WidestRow(const QFontMetrics& metrics) const;
  // The first row from start on, going round past the end, whose shown name contains text
  // with ASCII letter case folded; -1 when none does.
  int FindContaining(const QString& text, int start) const;

 signals:
  // A row dragged to be the one at place to.
  void MoveAsked(int from, int to);

 private:
  struct ShownFields {
    QString displayName;
    QString mapFile;
    QString levelNumber;
  };
  const ShownFields& FieldsOf(int row) const;
  ShownFields ReadFields(const std::string& name) const;
  static ShownFields ShownFieldsOf(const MapRecord& record);

  std::vector<std::string> names_;
  const GameDocument* document_ = nullptr;
  std::function<bool()> mayRead_;
  mutable std::unordered_map<std::string, ShownFields> fields_;
};

// The table's order for viewing: a column's, or the file's. Sorting by the place column in
// ascending order is the file order itself, kept without sorting.
class MapSortModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit MapSortModel(MapListModel* maps, QObject* parent);
  // Asked before a sort by a column; a sort it refuses does not happen.
  void SetBeforeSort(std::function<bool(int column)> beforeSort) {
    beforeSort_ = std::move(beforeSort);
  }

  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // Whether the rows stand in the file's order.
  bool InFileOrder() const { return sortColumn() < 0; }

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  std::function<bool(int column)> beforeSort_;
};

// The index of the list's row (in file order) as the view shows it, in column 0.
QModelIndex ShownIndex(const QAbstractItemView* view, int row);
// The rows (in file order) of the view's selection, ascending.
std::vector<int> SelectedListRows(const QAbstractItemView* view);
// Makes row of the view's list its only selected and current one and scrolls it into view.
void SelectAndShowRow(QAbstractItemView* view, int row);
// Selects the rows (in file order), the first of them current and shown.
void SelectAndShowRows(QAbstractItemView* view, const std::vector<int>& rows);

}  // namespace rostrel
