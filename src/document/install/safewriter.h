// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QLatin1String>
#include <QString>
#include <QTemporaryFile>

#include "document/failure.h"
#include "document/install/filestamp.h"

namespace rostrel {

// Every temporary of a save carries this after the saved file's name, then six characters of
// the temporary's own, so a leftover is known for Rostrel's and nothing else is.
inline constexpr QLatin1String kTemporaryMark(".rostrel-save-");

// A file put in the place of another in one step, which can be taken back until it is settled:
// where the file system can, the two swap names, so that the file replaced waits under the
// name the new one had and can be looked at first.
class Placement {
 public:
  // Puts the file at from in place of whatever stands at to; returns why it could not, empty
  // when done.
  QString Make(const QString& from, const QString& to);
  // The version of the file that came out of place and waits under from's name; none when
  // nothing came out, or it was replaced outright.
  FileVersion Replaced() const;
  // Puts back what stood in place before, the file that came out or nothing, and drops the
  // file put there; a file replaced outright stays replaced. Returns why it could not.
  QString TakeBack();
  // Drops the file that came out.
  void Settle();

 private:
  // What stood in place before: nothing, a file waiting under from's name, or one gone (or
  // nothing taken back, when no file was put in place).
  enum class Before { Nothing, Waiting, Gone };
  QString from_;
  QString to_;
  Before before_ = Before::Gone;
  FileVersion put_;  // the file put in place, as it was then
};

// Writes a file through a temporary beside it, named like path.rostrel-save-XXXXXX where the
// file system refuses an unnamed one, that replaces the file only once every byte has been written
// and flushed to the disk; dropped before it replaces the file, it leaves the old file as it was.
// The new file keeps the identity of the file it replaces: its owner, or the writer refuses,
// its group where the process may set it, permission bits and, on Linux, extended attributes
// (POSIX ACLs among them).
class SafeWriter {
 public:
  // What the writer does with a symbolic link at path: follow it, so that the link stays a link
  // and the file it points at is the one replaced, or replace the link itself as an entry of its
  // folder, writing nothing through it.
  enum class AtLink { Follow, Replace };

  // what is the kind of file that failures name, e.g. the map list file. identityOf, when given,
  // is the file whose identity the new file takes instead of the one it replaces.
  SafeWriter(const QString& path, FileKind what, AtLink atLink, const QString& identityOf = {});
  void Write(std::string_view bytes);
  // Flushes every byte to the disk under the new file's identity, replacing nothing yet.
  void Prepare();
  // Puts the prepared file in place in one step (see Placement), the file it replaces waiting
  // under the temporary's name until the writer settles or puts it back.
  void PutInPlace();
  // The version of the file that came out of place, when the file system lets it wait.
  FileVersion Replaced() const { return placement_.Replaced(); }
  // Puts the file that came out back in its place; the written one goes.
  void PutBack();
  // Drops the file that came out and flushes the folder, so the new name survives a power cut.
  void Settle();
  void Replace() {
    PutInPlace();
    Settle();
  }
  void Commit() {
    Prepare();
    Replace();
  }
  // Puts the prepared file in place as Replace does, but only where nothing stands at the path
  // (a link included) as it is put there: false, placing nothing, when something does.
  bool PlaceIfFree();
  // What was written: its size and hash, taken as it was written, and once it is in place the
  // version that stands for it, when one can.
  FileStamp Written() const;

 private:
  [[noreturn]] void Fail(const QString& why);

  QString path_;
  QString target_;
  QString identityOf_;
  FileKind what_;
  QString temporary_;  // the temporary's name, once prepared
  ContentHasher written_;
  qint64 writebackFrom_ = 0;  // where the bytes not yet handed to the disk start
  FileVersion prepared_;
  FileVersion placed_;
  Placement placement_;
  // Unbuffered, so that a write that fails says the system's reason at once.
  class Temporary : public QTemporaryFile {
   public:
    using QTemporaryFile::QTemporaryFile;
    bool OpenUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
  };
  Temporary file_;
};

}  // namespace rostrel
