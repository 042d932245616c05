#pragma once

#include <vector>

#include <QString>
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

// The one table the running program shows its texts from.
TextTable& Texts();
inline QString GetLangText(QStringView key) {
  return Texts().GetLangText(key);
}

}  // namespace rostrel
