// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/windowhelpers.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTest>

namespace rostrel::test {

// Deletes each QTimer under the application object named "WhenModal", the name WhenModal gives its
// timers; a deleted timer takes its timeout connection with it, so an action whose window never
// came cannot fire during a later test.
void DropPendingModalActions() {
  const QList<QTimer*> pending = qApp->findChildren<QTimer*>(QStringLiteral("WhenModal"));
  for (QTimer* timer : pending) delete timer;
}

void DoubleClickRow(QAbstractItemView* view, int row, int column) {
  // A real double-click: the first click selects, the second one opens.
  const QModelIndex index = view->model()->index(row, column);
  // Scrolling first keeps the row's rectangle inside the viewport; a row out of view would give a
  // centre point the clicks miss.
  view->scrollTo(index);
  const QPoint centre = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void SelectRow(QAbstractItemView* list, int row) {
  // Only the index in column 0 is selected; SelectedRow reads its row from the first selected
  // index, so the two agree.
  list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect);
}

int SelectedRow(const QAbstractItemView* list) {
  const QModelIndexList selected = list->selectionModel()->selectedIndexes();
  // With several indexes selected, only the first the selection model lists counts.
  return selected.isEmpty() ? -1 : selected.constFirst().row();
}

QStringList Captions(const QAbstractItemView* list) {
  QStringList captions;
  const QAbstractItemModel* model = list->model();
  // Only top-level rows count, read from column 0 with the default display role.
  for (int i = 0; i < model->rowCount(); ++i) captions << model->index(i, 0).data().toString();
  return captions;
}

}  // namespace rostrel::test
