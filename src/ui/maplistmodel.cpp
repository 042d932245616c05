// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maplistmodel.h"

#include <algorithm>

#include <array>

#include <QAbstractItemView>
#include <QFontMetrics>

#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

int MapListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(names_.size());
}

QVariant MapListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role != Qt::DisplayRole) return {};
  return TextFromBytes(Name(index.row()));
}

void MapListModel::Reset(std::vector<std::string> names) {
  beginResetModel();
  names_ = std::move(names);
  endResetModel();
}

void MapListModel::Insert(int row, std::string_view name) {
  beginInsertRows({}, row, row);
  names_.emplace(names_.begin() + row, name);
  endInsertRows();
}

void MapListModel::Remove(int row) {
  beginRemoveRows({}, row, row);
  names_.erase(names_.begin() + row);
  endRemoveRows();
}

int MapListModel::RowOf(std::string_view name) const {
  const auto found = std::find(names_.begin(), names_.end(), name);
  return found == names_.end() ? -1 : int(found - names_.begin());
}

int MapListModel::WidestRow(const QFontMetrics& metrics) const {
  std::array<int, 128> ascii{};
  for (std::size_t c = 0; c < ascii.size(); ++c)
    ascii[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
  const auto width = [&](const std::string& name) {
    int sum = 0;
    if (IsAsciiBytes(name)) {
      for (const char c : name) sum += ascii[std::size_t(c)];
    } else {
      for (const QChar c : TextFromBytes(name)) sum += metrics.horizontalAdvance(c);
    }
    return sum;
  };
  int widest = -1;
  int widestWidth = -1;
  for (int row = 0; row < rowCount(); ++row) {
    if (const int w = width(Name(row)); w > widestWidth) {
      widest = row;
      widestWidth = w;
    }
  }
  return widest;
}

int MapListModel::FindContaining(const QString& text, int start) const {
  const FoldedSearch search(text);
  const int count = rowCount();
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    if (search.FoundIn(Name(row))) return row;
  }
  return -1;
}

void SelectAndShowRow(QAbstractItemView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  view->scrollTo(index);
}

}  // namespace rostrel
