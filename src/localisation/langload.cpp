#include "localisation/langload.h"

#include <QFileInfo>
#include <QStringDecoder>

#include "document/common.h"
#include "localisation/settingsstore.h"

namespace rostrel {

namespace {

struct DefaultText {
  const char* key;
  const char* text;
};

// Every interface text of the program with its built-in wording, in table order.
constexpr DefaultText kDefaults[] = {
    {"[MainTitle]", "Rostrel, the map list editor for Skarrow, by Quorin"},
    {"[mnuFile]", "File"},
    {"[mnuFileOpen]", "Open..."},
    {"[mnuFileSave]", "Save"},
    {"[mnuFileClose]", "Close"},
    {"[mnuEdit]", "Edit"},
    {"[mnuEditAdd]", "Add"},
    {"[mnuEditDelete]", "Delete"},
    {"[mnuOptions]", "Options"},
    {"[mnuOptionsLanguage]", "Language..."},
    {"[mnuHelp]", "Help"},
    {"[mnuHelpHelp]", "Help..."},
    {"[OpenDialog Language title]", "Select language file"},
    {"[OpenDialog Language filter]", "*.lng|*.lng"},
    {"[OpenDialog Skarrow title]", "Select SKARROW exe"},
    {"[OpenDialog Skarrow filter]", "*.exe|*.exe"},
    {"[OpenDialog Tga title]", "Select Tga image"},
    {"[OpenDialog Tga filter]", "*.tga|*.tga"},
    {"[OpenDialog Scripts title]", "Select lua script file"},
    {"[OpenDialog Scripts filter]", "*.lua|*.lua"},
    {"[OpenDialog Map title]", "Select map for Skarrow (xan)"},
    {"[OpenDialog Map filter]", "*.xan|*.xan"},
    {"[lblName]", "Map name"},
    {"[lblTGA]", "TGA image"},
    {"[Error Bad File]", "This folder is invalid!"},
    {"[lblMaps]", "Map list"},
    {"[EditorTitle]", "Editing map"},
    {"[lblBriefing]", "Briefing(special constant or nothing). Example:FETXT.Wild.Tin.Brief"},
    {"[lblScripts]", "Scripts. Example:stdvs,wormpot"},
    {"[lblFileName]", "FileName. Example:ChuteToVictory"},
    {"[lblObjectives]", "Objectives(special constant). Example:M.Carpet.Obj"},
    {"[lblNumber]", "Level number(any number). Example:42"},
    {"[lblType]", "Type(number. Must be equal to 0, to play online). Example:0"},
    {"[lblLock]", "Lock(special constant, number, or nothing)"},
    {"[lblThemeType]", "Theme type(number). Example: 5"},
    {"[lblPreviewType]", "Preview type(0/1)"},
    {"[lblBonusTime]", "Bonus time. Example: 600"},
    {"[butOk]", "Ok"},
    {"[butCancel]", "Cancel"},
    {"[InputNameBox title]", "Map name"},
    {"[InputNameBox promt]", "Input new map name"},
    {"[InputNameBox error]", "This name already exists!\r\nInput new map name"},
    {"[Help butOk]", "Ok"},
    {"[Help txtHelp]", "EnHelp.txt"},
    {"[HelpTitle]", "Help"},
    {"[InputNameBox unsafe]",
     "A map name cannot hold ' \" < > & / \\ : * ? | or control characters, end in a dot or "
     "blank, or be a device name such as CON or NUL!\r\nInput new map name"},
    {"[SaveChanges title]", "Unsaved changes"},
    {"[SaveChanges text]", "The map list has changes that are not saved. Save them?"},
    {"[butSave]", "Save"},
    {"[butDiscard]", "Don't save"},
    {"[TgaPreview missing]", "Image file not found"},
    {"[TgaPreview unreadable]", "Image file cannot be read"},
};

constexpr char16_t kCtrlZ = 26;

}  // namespace

TextTable::TextTable() {
  FillLangKeys();
}

void TextTable::FillLangKeys() {
  entries_.clear();
  for (const DefaultText& d : kDefaults)
    entries_.push_back({QString::fromLatin1(d.key), QString::fromUtf8(d.text), QString()});
}

const TextTable::Entry* TextTable::Find(QStringView key) const {
  for (const Entry& entry : entries_)
    if (entry.key.compare(key, Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

TextTable::Entry* TextTable::Find(QStringView key) {
  return const_cast<Entry*>(std::as_const(*this).Find(key));
}

QString TextTable::GetLangText(QStringView key) const {
  const Entry* entry = Find(key);
  if (!entry) return QStringLiteral("Error while loading translation of this text!");
  return entry->translation.isEmpty() ? entry->defaultText : entry->translation;
}

bool TextTable::SetTranslation(QStringView key, const QString& text) {
  Entry* entry = Find(key);
  if (entry) entry->translation = text;
  return entry != nullptr;
}

std::vector<QString> TextTable::Keys() const {
  std::vector<QString> keys;
  for (const Entry& entry : entries_) keys.push_back(entry.key);
  return keys;
}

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
#ifdef Q_OS_WIN
  return QStringDecoder(QStringConverter::System).decode(view);
#else
  return QString::fromLatin1(view);
#endif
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

void TextTable::LoadLanguageFile(const QString& path) {
  const QByteArray bytes = ReadWholeFile(path, QStringLiteral("language file"));
  ApplyLanguageText(*this, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void TextTable::InitLanguage(const SettingsStore& settings) {
  const QString remembered = settings.Read(SettingsStore::Value::LangFile);
  if (!remembered.isEmpty() && QFileInfo(remembered).isFile()) {
    LoadLanguageFile(remembered);
  } else if (QFileInfo(QStringLiteral("Rus.lng")).isFile()) {
    LoadLanguageFile(QStringLiteral("Rus.lng"));
  }
}

TextTable& Texts() {
  static TextTable table;
  return table;
}

}  // namespace rostrel
