// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fixeddialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace rostrel {

void CenterOnScreen(QWidget* window) {
  // When the window reports no screen, the primary screen is used; with neither, the window stays
  // where it is.
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame, title bar included, is centred, not just the client area.
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace rostrel
