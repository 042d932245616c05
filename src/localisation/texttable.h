// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rostrel {

// The interface texts: each key has a built-in default and may have a translation loaded
// from a language file.
class TextTable {
 public:
  TextTable();

  // Refills the keys in table order and clears every translation.
  void FillLangKeys();
  // The translation of key (letter case aside) when it has a non-empty one, else its default.
  QString GetLangText(QStringView key) const;
  // The text a language file loaded for key, empty when none did.
  QString Translation(QStringView key) const;
  // Returns false when the table has no such key.
  bool SetTranslation(QStringView key, const QString& text);

  std::vector<QString> Keys() const;

 private:
  struct Row {
    QString key;
    QString defaultText;
    QString translation;
  };
  Row* Find(QStringView key);
  const Row* Find(QStringView key) const;
  std::vector<Row> rows_;
};

// text with %1 to %9 filled by values in one pass, so that a value holding "%1" (a map name,
// a path) stays as it is; a placeholder without a value is left standing.
QString FilledText(const QString& text, const QStringList& values);

// How a text shows the values it names that come from the map list or from outside the
// program (a map's name, a path, the system's reason): the window shows them as they read, the
// command line escapes them, so that no value can break or forge its lines.
struct ValueForm {
  QString (*bytes)(std::string_view bytes);
  QString (*text)(const QString& text);
};
// The window's form: the bytes as text, the other texts as they stand.
const ValueForm& ValuesAsTheyRead();

// The one table the running program shows its texts from.
TextTable& Texts();
inline QString GetLangText(QStringView key) {
  return Texts().GetLangText(key);
}

}  // namespace rostrel
