// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace rostrel {

// A text (a map's name, a path) shown as it stands in a menu, where "&" would mark the next
// letter as the item's key.
inline QString AsMenuText(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace rostrel
