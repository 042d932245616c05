// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

#include "localisation/settingsstore.h"

class QWidget;

namespace rostrel {

// The room a window of that client size needs on its screen, less what it lacks: a window
// larger than the screen's free area is made to fit, so that its buttons stay in reach.
QSize FitToScreen(const QWidget* window, QSize clientSize);

// Gives a resizable window the size and place remembered under value, or else clientSize in the
// middle of its screen; either way it fits the screen's free area.
void PlaceWindow(QWidget* window, SettingsStore::Value value, QSize clientSize);
// Remembers the window's size and place under value, for PlaceWindow the next time.
void RememberPlacement(const QWidget* window, SettingsStore::Value value);

}  // namespace rostrel
