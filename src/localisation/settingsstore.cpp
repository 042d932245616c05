// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/settingsstore.h"

#include <QSettings>

#include "document/maplist.h"
#include "localisation/programidentity.h"

namespace rostrel {

namespace {

// The user's own store; QSettings reads a value missing there from the machine-wide scope.
QSettings Store() {
  // Each Read and Write opens its own QSettings under the program's names; none is kept between
  // calls.
  return QSettings(QSettings::UserScope, kOrganisationName, kApplicationName);
}

}  // namespace

// These names are the keys the values are stored under, so renaming one leaves a value stored
// under the old name unread. A value outside the enumeration gets an empty name.
QString SettingsStore::NameOf(Value value) {
  switch (value) {
    case Value::LangFile:
      return QStringLiteral("LangFile");
    case Value::SkarrowLastDir:
      return QStringLiteral("SkarrowLastDir");
    case Value::RecentInstalls:
      return QStringLiteral("RecentInstalls");
    case Value::MainWindowGeometry:
      return QStringLiteral("MainWindowGeometry");
    case Value::EditorGeometry:
      return QStringLiteral("EditorGeometry");
    case Value::HelpGeometry:
      return QStringLiteral("HelpGeometry");
    case Value::ReviewChangesGeometry:
      return QStringLiteral("ReviewChangesGeometry");
  }
  return {};
}

QString SettingsStore::Read(Value value) const {
  const QSettings settings = Store();
  const QVariant stored = settings.value(NameOf(value));
  // A missing value reads as an empty text, not as a failure.
  if (!stored.isValid()) return {};
  // A stored QString or QByteArray converts to text. Any other stored type throws SettingNotText,
  // which names the setting and the store's file.
  if (stored.typeId() != QMetaType::QString && stored.typeId() != QMetaType::QByteArray)
    throw Error(Failure::SettingNotText, {NameOf(value), PathValue(settings.fileName())});
  return stored.toString();
}

void SettingsStore::Write(Value value, const QString& text) {
  WriteValue(value, text);
}

QStringList SettingsStore::ReadList(Value value) const {
  const QSettings settings = Store();
  const QVariant stored = settings.value(NameOf(value));
  if (!stored.isValid()) return {};
  // A list of one is stored, and read back, as its one text.
  if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QString)
    return stored.toStringList();
  // Any other stored type, a number for example, throws as Read does.
  throw Error(Failure::SettingNotText, {NameOf(value), PathValue(settings.fileName())});
}

void SettingsStore::WriteList(Value value, const QStringList& texts) {
  WriteValue(value, texts);
}

void SettingsStore::WriteValue(Value value, const QVariant& stored) {
  QSettings settings = Store();
  settings.setValue(NameOf(value), stored);
  // sync writes the value out at once, so a store that cannot be written shows in status at this
  // call and throws SettingNotStored here, not later.
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw Error(Failure::SettingNotStored, {NameOf(value), PathValue(settings.fileName())});
}

}  // namespace rostrel
