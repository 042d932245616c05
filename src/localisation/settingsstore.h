// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace rostrel {

// The program's remembered values: QSettings under the program's organisation and
// application names, in the user's scope; a value missing there is read from the machine-wide
// scope.
class SettingsStore {
 public:
  enum class Value {
    LangFile,
    SkarrowLastDir,
    ReviewChangesSize,  // the review of changes' size, "WIDTHxHEIGHT"
  };

  // Empty when the value is missing; throws when it is not a text.
  QString Read(Value value) const;
  // Throws when the store cannot be written.
  void Write(Value value, const QString& text);

  static QString NameOf(Value value);
};

}  // namespace rostrel
