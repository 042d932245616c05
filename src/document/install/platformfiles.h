// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>
#include <QStringConverter>

class QFile;

namespace rostrel {

// What the system does differently, one file a platform (platformfiles_win.cpp, or
// platformfiles_posix.cpp and platformfiles_linux.cpp), so that the rest of the program is the
// same on all of them.

// Whether the system finds a file by its name in any letter case, as Windows does.
bool SystemFoldsLetterCase();
// The encoding of a text file saved in 8-bit characters by a program of this system: its code
// page on Windows, Latin-1 where the system's own characters are UTF-8.
QStringConverter::Encoding EightBitEncoding();

// While it lives, the thread reads and spells characters as UTF-8, for a library that spells
// names in the locale's characters (libarchive), which under the C locale cannot spell "Café"
// at all. A system that spells names in UTF-16, whatever the locale (Windows), is left as it is.
class Utf8Characters {
 public:
  Utf8Characters();
  ~Utf8Characters();
  Utf8Characters(const Utf8Characters&) = delete;
  Utf8Characters& operator=(const Utf8Characters&) = delete;

 private:
  void* before_ = nullptr;  // the thread's locale before, to put back
};

// The safe writer's parts. Each returns why it failed, empty when done.

// The system's own text for one of its error codes.
QString SystemMessage(int code);
// Flushes what the system holds of the open file to the disk. A file system that cannot flush
// at all is no failure.
QString SyncToDisk(QFile& file);
// Asks the system to start writing the open file's bytes from offset on to the disk, without
// waiting for it, so that the flush that follows has less left to wait for. Only advice.
void StartWritingToDisk(QFile& file, qint64 offset, qint64 length);
// Puts from in place of to in one step, replacing to.
QString ReplaceFile(const QString& from, const QString& to);
// Puts from at to in one step only where nothing stands at to, a dangling link included: when
// something does, it moves nothing and sets taken.
QString PlaceAtFreeName(const QString& from, const QString& to, bool& taken);
// Swaps the files at a and b in one step, each taking the other's name. Returns why it failed,
// empty when done, or nothing when the file system cannot swap files (as FAT and Windows).
std::optional<QString> SwapFiles(const QString& a, const QString& b);
// Why the process may not write the file at path, empty when it may: the folder letting it
// replace the file is not enough, since the file's owner made it read-only.
QString WhyNotWritable(const QString& path);
// Whether the file at path is read-only: its owner took every write permission away (which
// an administrator's process would write through), or this process may not write it. A file
// system mounted read-only makes no file read-only by this test: nothing replaces a file there.
bool IsReadOnlyFile(const QString& path);
// Makes the folder at path, in a folder that is there, with the owner and group of the folder
// it is made in where the process may set them, so that root working in a user's install
// leaves it the user's. A folder already there is no failure and stays as it is.
QString MakeFolderLikeItsParent(const QString& path);
// Flushes the folder's entries, so that a file just renamed into it stays after a power cut.
QString SyncFolder(const QString& folder);
// Gives the file at from a second name in the folder of stem: stem followed by six characters
// no entry there has, put into made. Fails where the file system has no hard links.
QString LinkUnderNewName(const QString& from, const QString& stem, QString& made);
// Whether path names a regular file itself, not a link to one or anything else.
bool IsRegularEntry(const QString& path);
// Opens the regular file path names for reading, never through a link.
QString OpenEntryForReading(QFile& file, const QString& path);

// What tells one version of a file from another without reading it: which file it is, its size,
// the time its bytes last changed and the time anything of it last changed (which no program
// can set back, so a modification time put back by hand still shows).
struct FileVersion {
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = -1;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  bool Known() const { return size >= 0; }
  // Whether the bytes are the same as those of other, going by the file and its modification
  // time: a new name or owner given to the file does not count.
  bool SameBytesAs(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs;
  }
  bool operator==(const FileVersion&) const = default;
};
// The version of the open file, or of the file path names (through links); size -1 when the
// system cannot tell.
FileVersion VersionOf(QFile& file);
FileVersion VersionAt(const QString& path);

// Gives the open file the owner and group of the file at from where the process may set them;
// a file that is not there gives nothing.
QString KeepOwnerOf(const QString& from, QFile& to);
// Whether the open file has the owner of the file at from, or there is no such file.
bool HasOwnerOf(const QString& from, QFile& to);
// Gives the open file the identity of the file at from (owner and group where the process may
// set them, permission bits, extended attributes), or that of a new file when there is none.
QString KeepIdentity(const QString& from, QFile& to);

}  // namespace rostrel
