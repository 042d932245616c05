// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace rostrel {

class MapListModel;

// Underlines the map name under the mouse, so a double-click target is plain to see, and
// gives every name the size of the widest, so that the list lays out 100,000 names of one
// size, found once, without cutting any short.
class MapNameDelegate : public QStyledItemDelegate {
 public:
  explicit MapNameDelegate(MapListModel* model, QObject* parent);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  MapListModel* model_;
  mutable QSize widest_;  // the widest name's, once asked for
};

}  // namespace rostrel
