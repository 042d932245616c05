// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>

namespace rostrel::test {

// Points every settings store of the process at a temporary folder, so that no test reads or
// writes the user's real settings. Called before any store is opened: by the GoogleTest main
// and by each window test's initTestCase.
void IsolateSettings();
// The program's settings in one scope of the isolated store, as QSettings reaches them.
QSettings StoredSettings(QSettings::Scope scope = QSettings::UserScope);
// Empties both scopes of the isolated store.
void ClearSettings();

}  // namespace rostrel::test
