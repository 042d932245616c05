#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace rostrel {

// A record field as the editor shows it: its raw bytes from the file with references resolved.
QString ShownFieldText(std::string_view raw);
// The raw bytes to write for a field the editor showed: unchanged text keeps the file's bytes
// exactly, changed text is stored as UTF-8 with its markup escaped.
std::string EditedFieldBytes(std::string_view raw, const QString& shown);

}  // namespace rostrel
