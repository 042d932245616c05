// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace rostrel {

// The program's remembered values: QSettings under the program's organisation and
// application names, in the user's scope; a value missing there is read from the machine-wide
// scope.
class SettingsStore {
 public:
  // The windows' remembered sizes and places are texts made by WindowPlacement.
  enum class Value {
    LangFile,
    SkarrowLastDir,
    RecentInstalls,
    MainWindowGeometry,
    EditorGeometry,
    HelpGeometry,
    ReviewChangesGeometry,
  };

  // Empty when the value is missing; throws when it is not a text.
  QString Read(Value value) const;
  // Throws when the store cannot be written.
  void Write(Value value, const QString& text);
  // A list of texts: empty when missing; throws when it is not texts.
  QStringList ReadList(Value value) const;
  void WriteList(Value value, const QStringList& texts);

  static QString NameOf(Value value);

 private:
  void WriteValue(Value value, const QVariant& stored);
};

}  // namespace rostrel
