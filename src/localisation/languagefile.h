// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QString>

namespace rostrel {

class SettingsStore;
class TextTable;

// Loads language file text into the table: the decoding rules of .lng files.
void ApplyLanguageText(TextTable& table, std::string_view bytes);
// Reads a language file's assignments into the table's translations; throws when it cannot
// be read.
void LoadLanguageFile(TextTable& table, const QString& path);
// Loads the remembered language file if it exists, else leaves the table as it is; a relative
// name is looked for in the working folder, then in the program's folders (FindProgramFile).
void InitLanguage(TextTable& table, const SettingsStore& settings);

}  // namespace rostrel
