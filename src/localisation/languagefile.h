// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QString>
#include <QStringView>

namespace rostrel {

class SettingsStore;
class TextTable;

// Loads language file text into the table: the decoding rules of .lng files.
void ApplyLanguageText(TextTable& table, std::string_view bytes);
// The key that says which language a file's texts are in, as a locale name ("de", "pt_BR"),
// which Qt's own texts (its dialogs' buttons, the names of keys) follow. A file that lacks it
// is in the language its name gives (de.lng, pt_BR.lng, German.lng), else in English, the
// language of the built-in texts; unlike the other texts, it never stays from the file before.
inline constexpr QStringView kLanguageKey = u"[Language]";

// Reads a language file's assignments into the table's translations; throws when it cannot
// be read.
void LoadLanguageFile(TextTable& table, const QString& path);
// Loads the remembered language file if it exists, else leaves the table as it is; a relative
// name is looked for in the working folder, then in the program's folders (FindProgramFile).
void InitLanguage(TextTable& table, const SettingsStore& settings);

}  // namespace rostrel
