#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace rostrel {

// Path rules of a Windows install: letter case folds for ASCII A to Z only, and both
// slash and backslash separate folders.
QString AsciiLower(const QString& text);
std::string AsciiLowerBytes(std::string_view bytes);
bool IsSeparator(QChar c);
// The text as Windows compares file names: each character by its simple uppercase mapping.
QString WindowsFolded(const QString& text);
// The longest file name the file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;
// The path up to and including its last separator (empty when it has none).
QString CutAfterLastSeparator(const QString& path);
// The part of the path after its last separator.
QString FileNameOf(const QString& path);
// True when path lies inside folder (which ends in a separator), comparing as Windows does.
bool IsInsideFolder(const QString& path, const QString& folder);

// Finds relative (components separated by "/") below base, matching each component against
// the entries on disk with ASCII letter case folded, as Windows would. Components that do
// not exist are kept as given. base must end in a separator.
QString ResolveFolded(const QString& base, const QString& relative);

// True when Windows can hold a file of this name (UTF-8 bytes) in a folder: no separator,
// no "..", no character Windows refuses, no device name such as CON, no trailing dot or blank.
bool IsSafeFileName(std::string_view name);

}  // namespace rostrel
