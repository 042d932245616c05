// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/languagefile.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include "document/install/files.h"
#include "document/install/platformfiles.h"
#include "localisation/programfiles.h"
#include "localisation/settingsstore.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

constexpr char16_t kCtrlZ = 26;

}  // namespace

namespace {

// The text of a language file: UTF-8 when the whole file is valid UTF-8, else the system's
// 8-bit code page on Windows, as a translator there saved it, and Latin-1 elsewhere. The
// choice is made once for the file, so no file mixes two decodings; a leading BOM is no text.
QString LanguageFileText(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
  // Stateless, so that a sequence cut off at the end of the file counts as invalid.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  return QStringDecoder(EightBitEncoding()).decode(view);
}

// The line starting at i, up to its LF, with every CR dropped and cut at a Ctrl+Z.
QString ReadLanguageLine(QStringView file, qsizetype i, bool& endsFile) {
  qsizetype end = file.indexOf(u'\n', i);
  if (end < 0) end = file.size();
  QString line;
  for (qsizetype j = i; j < end; ++j) {
    if (file[j] == u'\r') continue;
    if (file[j] == kCtrlZ) {
      endsFile = line.isEmpty();
      break;
    }
    line += file[j];
  }
  return line;
}

// The index of the last code unit of the character at j: a surrogate pair is one character.
qsizetype LastUnitOf(QStringView line, qsizetype j) {
  const bool pair =
      j + 1 < line.size() && line[j].isHighSurrogate() && line[j + 1].isLowSurrogate();
  return pair ? j + 1 : j;
}

// A relative name is looked for in the working folder, then among the program's own folders.
QString ResolveLanguageFile(const QString& path) {
  if (QFileInfo(path).isAbsolute() || QFileInfo(path).isFile()) return path;
  return FindProgramFile(path);
}

// The language a file's name gives: a locale name (de.lng, pt_BR.lng, rus.lng) or a
// language's name in English or in itself (German.lng, Deutsch.lng); empty when it gives none.
QString LanguageNamedBy(const QString& path) {
  const QString name = QFileInfo(path).completeBaseName();
  for (const QString& code : {name, name.toLower()}) {
    const QLocale locale(code);
    if (locale.language() != QLocale::C) return locale.bcp47Name();
  }
  for (int language = QLocale::AnyLanguage + 1; language <= QLocale::LastLanguage; ++language) {
    const QLocale named{QLocale::Language(language)};
    if (QLocale::languageToString(named.language()).compare(name, Qt::CaseInsensitive) == 0 ||
        named.nativeLanguageName().compare(name, Qt::CaseInsensitive) == 0)
      return named.bcp47Name();
  }
  return {};
}

}  // namespace

void ApplyLanguageText(TextTable& table, std::string_view bytes) {
  const QString file = LanguageFileText(bytes);
  QString key;
  bool haveKey = false;
  for (qsizetype i = 0; i < file.size();) {
    bool endsFile = false;
    const QString line = ReadLanguageLine(file, i, endsFile);
    if (endsFile) return;
    QString text;
    for (qsizetype j = 0; j < line.size(); ++j) {
      if (line[j] == u'/') {
        // A slash takes the next character: "/=" and "/n" stand for themselves, any other
        // pair is dropped.
        ++j;
        if (j < line.size() && line[j] == u'=') text += u'=';
        if (j < line.size() && line[j] == u'n') text += u"\r\n";
        if (j < line.size()) j = LastUnitOf(line, j);
      } else if (line[j] == u'=') {
        key = std::move(text);
        haveKey = true;
        text.clear();
      } else {
        text += line[j];
      }
    }
    if (haveKey) table.SetTranslation(key, text);
    const qsizetype lf = file.indexOf(u'\n', i);
    i = lf < 0 ? file.size() : lf + 1;
  }
}

void LoadLanguageFile(TextTable& table, const QString& path) {
  const QByteArray bytes = ReadWholeFile(path, FileKind::Language);
  // Every other text a file lacks stays from the file before; its language is its own.
  table.SetTranslation(kLanguageKey, {});
  ApplyLanguageText(table, std::string_view(bytes.constData(), std::size_t(bytes.size())));
  if (table.Translation(kLanguageKey).isEmpty())
    table.SetTranslation(kLanguageKey, LanguageNamedBy(path));
}

void InitLanguage(TextTable& table, const SettingsStore& settings) {
  const QString remembered = settings.Read(SettingsStore::Value::LangFile);
  if (remembered.isEmpty()) return;
  const QString path = ResolveLanguageFile(remembered);
  if (QFileInfo(path).isFile()) LoadLanguageFile(table, path);
}

}  // namespace rostrel
