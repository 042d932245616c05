// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace rostrel {

// Places a window in the middle of the screen it is on.
void CenterOnScreen(QWidget* window);

}  // namespace rostrel
