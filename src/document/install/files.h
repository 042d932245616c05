// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QByteArray>
#include <QString>

#include "document/error.h"

class QFile;

namespace rostrel {

// The whole content of the file at path, which holds what (a language file); throws when it
// cannot be read.
QByteArray ReadWholeFile(const QString& path, FileKind what);
// The same for one of Rostrel's own files read back, which only a regular file may be: a link
// or a FIFO planted in its place is refused at once, never followed or waited on.
QByteArray ReadWholeEntry(const QString& path, FileKind what);
// The failure to read file, which holds what.
Error ReadFailure(FileKind what, const QFile& file);
// The failure to write the file at path, which holds what, for the reason why.
Error WriteFailure(FileKind what, const QString& path, const QString& why);

// True when anything stands under path, a dangling symbolic link included.
bool AnythingAt(const QString& path);
// The end of path's chain of symbolic links: the file a save of path replaces, so that the
// link itself stays as it is.
QString LinkedFile(const QString& path);

// Makes the folder at path and every folder missing above it, each with the owner and group of
// the folder it is made in where the process may set them; throws naming the folder, as one of
// the files of what, when one cannot be made.
void MakeFolders(const QString& path, FileKind what);

// Writes bytes to file; returns why it could not, empty when done.
QString WriteAll(QFile& file, std::string_view bytes);

// Creates the file at path holding bytes, with exclusive creation: when anything stands under
// that name, a dangling symbolic link included, it writes nothing and returns false. The file
// takes the owner and group of the file at ownerOf where the process may set them, and the
// permission bits of a new file. Throws when the file cannot be written, removing what it wrote.
bool CreateNewFile(const QString& path, FileKind what, std::string_view bytes,
                   const QString& ownerOf);

}  // namespace rostrel
