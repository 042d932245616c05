// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/safewriter.h"

#include <QFileInfo>

#include "document/install/files.h"
#include "document/install/platformfiles.h"

namespace rostrel {

SafeWriter::SafeWriter(const QString& path, FileKind what, AtLink atLink, const QString& identityOf)
    : path_(path),
      target_(atLink == AtLink::Follow ? LinkedFile(path) : path),
      identityOf_(identityOf.isEmpty() ? target_ : identityOf),
      what_(what),
      file_(target_ + kTemporaryMark + QStringLiteral("XXXXXX")) {
  if (!file_.OpenUnbuffered()) Fail(file_.errorString());
}

void SafeWriter::Write(std::string_view bytes) {
  if (QString why = WriteAll(file_, bytes); !why.isEmpty()) Fail(why);
  written_.Add(bytes);
  // The disk takes the bytes while the rest is written, rather than all at the flush.
  constexpr qint64 kWritebackBytes = 8 << 20;
  const qint64 size = qint64(written_.Size());
  if (size - writebackFrom_ >= kWritebackBytes) {
    StartWritingToDisk(file_, writebackFrom_, size - writebackFrom_);
    writebackFrom_ = size;
  }
}

void SafeWriter::Prepare() {
  if (!file_.flush()) Fail(file_.errorString());
  if (QString why = KeepIdentity(identityOf_, file_); !why.isEmpty()) Fail(why);
  if (QString why = SyncToDisk(file_); !why.isEmpty()) Fail(why);
  prepared_ = VersionOf(file_);
  // Asking for the name gives an unnamed temporary its name beside the target.
  temporary_ = file_.fileName();
  file_.close();
}

void SafeWriter::Replace() {
  if (QString why = ReplaceFile(temporary_, target_); !why.isEmpty()) Fail(why);
  Settle();
}

bool SafeWriter::PlaceIfFree() {
  bool taken = false;
  if (QString why = PlaceAtFreeName(temporary_, target_, taken); !why.isEmpty()) {
    if (taken) return false;
    Fail(why);
  }
  Settle();
  return true;
}

void SafeWriter::Settle() {
  file_.setAutoRemove(false);
  if (QString why = SyncFolder(QFileInfo(target_).absolutePath()); !why.isEmpty()) Fail(why);
  // Only the file written may stand for what was written: another put in its place since has
  // another inode.
  const qint64 before = NowNs();
  const FileVersion placed = VersionAt(target_);
  if (placed.SameBytesAs(prepared_)) placed_ = TrustedSince(placed, before);
}

FileStamp SafeWriter::Written() const {
  return {qint64(written_.Size()), {}, written_.Value(), placed_};
}

void SafeWriter::Fail(const QString& why) {
  // The temporary goes when the writer is dropped.
  throw WriteFailure(what_, path_, why);
}

}  // namespace rostrel
