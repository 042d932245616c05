// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rostrel {

// The longest file name the file systems take, in bytes of UTF-8: Linux file systems count
// bytes, and a name within this many bytes is within NTFS's 255 UTF-16 units too.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// What differs between the systems is in the platform files (platformfiles_linux.cpp,
// platformfiles_posix.cpp, platformfiles_win.cpp), the rest of paths.cpp holds on all.

// Qt hands the system every path in UTF-8, so it cannot name a folder whose name is not (a
// byte such as 0xE9, written by a Latin-1 system). The path of what the system's bytes name:
// the bytes decoded where they are UTF-8; on Linux, a folder part that is not is opened once and
// reached through the system's link to the open folder (/proc/self/fd/N/), which Qt spells.
QString PathFromSystemBytes(const QByteArray& bytes);
// Qt's spelling of a path on the system, so that a folder Qt reaches is the one walked.
std::filesystem::path SystemPath(const QString& path);
// Qt's spelling of a path the system gave, the reverse of SystemPath.
QString QtPath(const std::filesystem::path& path);
// Whether a file's name reads as text. One that is not UTF-8 (which only a system that names
// files in bytes has) would read with U+FFFD in place of its odd bytes, like names of other
// bytes and one that holds U+FFFD itself.
bool NameReadsAsText(const std::filesystem::path& name);
// The path as the user reads it: one reached through such a link shows its folder's bytes as
// text, as the document shows bytes that are not UTF-8.
QString ShownPath(const QString& path);
// The program's arguments after QCoreApplication took its own, each read as
// PathFromSystemBytes reads it.
QStringList ProgramArguments(int argc, char** argv);

// Path rules of a Windows install: both slash and backslash separate folders.
bool IsSeparator(QChar c);
// The path up to and including its last separator (empty when it has none).
QString CutAfterLastSeparator(const QString& path);
// The part of the path after its last separator.
QString FileNameOf(const QString& path);

// Finds relative (components separated by "/") below base, matching each component against
// the names on disk with letter case folded, as Windows would (SameFileName). Components
// that do not exist are kept as given. base must end in a separator.
QString ResolveFolded(const QString& base, const QString& relative);

// True when Windows can hold a file of this name (UTF-8 bytes) in a folder: no separator,
// no "..", no character Windows refuses, no device name such as CON, no trailing dot or blank.
bool IsSafeFileName(std::string_view name);

}  // namespace rostrel
