#pragma once

#include <QString>

class QFile;

namespace rostrel {

// What the system does differently for the safe writer, one file a platform. Each returns
// why it failed, empty when done.

// The system's own text for one of its error codes.
QString SystemMessage(int code);
// Flushes what the system holds of the open file to the disk. A file system that cannot flush
// at all is no failure.
QString SyncToDisk(QFile& file);
// Puts from in place of to in one step, replacing to.
QString ReplaceFile(const QString& from, const QString& to);
// Gives the open file the owner and group of the file at from where the process may set them;
// a file that is not there gives nothing.
QString KeepOwnerOf(const QString& from, QFile& to);
// Gives the open file the identity of the file at from (owner and group where the process may
// set them, permission bits, extended attributes), or that of a new file when there is none.
QString KeepIdentity(const QString& from, QFile& to);

}  // namespace rostrel
