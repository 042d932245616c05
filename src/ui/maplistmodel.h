// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QAbstractListModel>

class QAbstractItemView;
class QFontMetrics;

namespace rostrel {

// The map names of the open document, in file order, for the main window's list. Each row
// keeps its name as the document's bytes and shows them as text; rows are added and removed
// one at a time as the document changes, so the list never lays out more than it must.
class MapListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void Reset(std::vector<std::string> names);
  void Insert(int row, std::string_view name);
  void Remove(int row);
  const std::string& Name(int row) const { return names_[std::size_t(row)]; }
  // The row of name, or -1.
  int RowOf(std::string_view name) const;
  // The row whose name shows widest with metrics, as near as the widths of its characters
  // tell; -1 when there are none. Quick enough for 100,000 names, since the list gives every
  // name the size of the widest.
  int WidestRow(const QFontMetrics& metrics) const;
  // The first row from start on, going round past the end, whose shown name contains text
  // with ASCII letter case folded; -1 when none does.
  int FindContaining(const QString& text, int start) const;

 private:
  std::vector<std::string> names_;
};

// Makes row of the view's list its only selected and current one and scrolls it into view.
void SelectAndShowRow(QAbstractItemView* view, int row);

}  // namespace rostrel
