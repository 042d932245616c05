// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/settingsstore.h"

#include <QSettings>

#include "document/maplist.h"
#include "localisation/programidentity.h"

namespace rostrel {

namespace {

// The user's own store; QSettings reads a value missing there from the machine-wide scope.
QSettings Store() {
  return QSettings(QSettings::UserScope, kOrganisationName, kApplicationName);
}

}  // namespace

QString SettingsStore::NameOf(Value value) {
  switch (value) {
    case Value::LangFile:
      return QStringLiteral("LangFile");
    case Value::SkarrowLastDir:
      return QStringLiteral("SkarrowLastDir");
    case Value::ReviewChangesSize:
      return QStringLiteral("ReviewChangesSize");
  }
  return {};
}

QString SettingsStore::Read(Value value) const {
  const QSettings settings = Store();
  const QVariant stored = settings.value(NameOf(value));
  if (!stored.isValid()) return {};
  if (stored.typeId() != QMetaType::QString && stored.typeId() != QMetaType::QByteArray)
    throw Error(Failure::SettingNotText, {NameOf(value), PathValue(settings.fileName())});
  return stored.toString();
}

void SettingsStore::Write(Value value, const QString& text) {
  QSettings settings = Store();
  settings.setValue(NameOf(value), text);
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw Error(Failure::SettingNotStored, {NameOf(value), PathValue(settings.fileName())});
}

}  // namespace rostrel
