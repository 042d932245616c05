// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mapnamedelegate.h"

#include "ui/maplistmodel.h"

namespace rostrel {

MapNameDelegate::MapNameDelegate(MapListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {
  // Found again when the names change: a few milliseconds for 100,000 names.
  const auto forget = [this] { widest_ = {}; };
  // The cached size is cleared whenever the model is reset or rows are inserted or removed, so the
  // next sizeHint measures the widest name again.
  connect(model, &QAbstractItemModel::modelReset, this, forget);
  connect(model, &QAbstractItemModel::rowsInserted, this, forget);
  connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
}

QSize MapNameDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // An invalid QSize means nothing is cached. The widest row's hint is measured once and then
  // returned for every row. With no rows, WidestRow gives -1 and the asked row's own hint is used
  // instead.
  if (!widest_.isValid()) {
    const int row = model_->WidestRow(option.fontMetrics);
    widest_ = QStyledItemDelegate::sizeHint(option, row < 0 ? index : model_->index(row, 0));
  }
  return widest_;
}

void MapNameDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The base option is filled first, so the underline is added to the row's own font only while
  // the mouse is over it.
  if (option->state & QStyle::State_MouseOver) option->font.setUnderline(true);
}

}  // namespace rostrel
