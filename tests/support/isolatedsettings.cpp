// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/isolatedsettings.h"

#include <QTemporaryDir>

#include "localisation/programidentity.h"

namespace rostrel::test {

void IsolateSettings() {
  // The folder is static, so it lives until the process ends and every path set here stays valid
  // for every test.
  static QTemporaryDir store;
  // QSettings::setPath is set per format and per scope, so both formats are pointed at the
  // temporary folder for the user and the system scopes alike.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, store.filePath(QStringLiteral("user")));
    QSettings::setPath(format, QSettings::SystemScope, store.filePath(QStringLiteral("system")));
  }
}

QSettings StoredSettings(QSettings::Scope scope) {
  // The store is opened under the organisation and application names, so a QSettings of the same
  // scope and names reaches the same values.
  return QSettings(scope, kOrganisationName, kApplicationName);
}

void ClearSettings() {
  for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
    QSettings settings = StoredSettings(scope);
    // Each scope is cleared and then synced, so the emptied store is written out before the next
    // store opens it.
    settings.clear();
    settings.sync();
  }
}

}  // namespace rostrel::test
