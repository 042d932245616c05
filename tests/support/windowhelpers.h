// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>

class QAbstractItemView;

namespace rostrel::test {

// Runs action on the next modal window of type T once that window's own event loop runs, so
// that a test can answer a dialog that its command shows and waits for.
template <typename T>
void WhenModal(std::function<void(T*)> action) {
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QStringLiteral("WhenModal"));
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(window);
    }
  });
  timer->start();
}
// Drops actions whose window never came, so that they cannot run into a later test.
void DropPendingModalActions();

// Double-clicks the item of the view in that row and column.
void DoubleClickRow(QAbstractItemView* view, int row, int column = 0);
// Makes the row the list's only selected and current one, as a click does.
void SelectRow(QAbstractItemView* list, int row);
// The selected row, or -1.
int SelectedRow(const QAbstractItemView* list);
// The rows of a list's item captions.
QStringList Captions(const QAbstractItemView* list);

}  // namespace rostrel::test
