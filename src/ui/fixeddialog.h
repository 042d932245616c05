// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QKeyEvent;
class QPushButton;

namespace rostrel {

// Places a window in the middle of the screen it is on.
void CenterOnScreen(QWidget* window);
// A push button at a fixed place that never becomes its window's default button.
QPushButton* PlaceButton(QWidget* parent, const QString& name, const QRect& geometry);

// A modal window of fixed size whose buttons are never default: Enter presses a button only
// while it has the focus, and Esc does nothing. The close box still closes it.
class FixedDialog : public QDialog {
  Q_OBJECT

 public:
  FixedDialog(QWidget* parent, QSize clientSize, bool minimizeBox);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace rostrel
