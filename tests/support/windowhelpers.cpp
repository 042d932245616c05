#include "support/windowhelpers.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTest>

namespace rostrel::test {

void DropPendingModalActions() {
  const QList<QTimer*> pending = qApp->findChildren<QTimer*>(QStringLiteral("WhenModal"));
  for (QTimer* timer : pending) delete timer;
}

void DoubleClickRow(QAbstractItemView* list, int row) {
  // A real double-click: the first click selects, the second one opens.
  list->scrollTo(list->model()->index(row, 0));
  const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void SelectRow(QAbstractItemView* list, int row) {
  list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect);
}

int SelectedRow(const QAbstractItemView* list) {
  const QModelIndexList selected = list->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.constFirst().row();
}

QStringList Captions(const QAbstractItemView* list) {
  QStringList captions;
  const QAbstractItemModel* model = list->model();
  for (int i = 0; i < model->rowCount(); ++i) captions << model->index(i, 0).data().toString();
  return captions;
}

}  // namespace rostrel::test
