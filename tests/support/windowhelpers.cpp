#include "support/windowhelpers.h"

#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace rostrel::test {

void DropPendingModalActions() {
  const QList<QTimer*> pending = qApp->findChildren<QTimer*>(QStringLiteral("WhenModal"));
  for (QTimer* timer : pending) delete timer;
}

void DoubleClickRow(QListWidget* list, int row) {
  // A real double-click: the first click selects, the second one opens.
  const QPoint centre = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

QStringList Captions(const QListWidget* list) {
  QStringList captions;
  for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
  return captions;
}

void DoubleClickCell(QTableWidget* table, int row, int column) {
  const QPoint centre = table->visualItemRect(table->item(row, column)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

}  // namespace rostrel::test
