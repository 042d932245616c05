// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/safewriter.h"

#include <QFile>
#include <QFileInfo>

#include "document/install/files.h"
#include "document/install/platformfiles.h"

namespace rostrel {

QString Placement::Make(const QString& from, const QString& to) {
  from_ = from;
  to_ = to;
  put_ = VersionAt(from);
  const bool over = AnythingAt(to);
  // A folder there is never swapped away: replacing it fails, as a rename over it does.
  const QFileInfo there(to);
  const bool folder = there.isDir() && !there.isSymLink();
  const std::optional<QString> swapped = over && !folder ? SwapFiles(from, to) : std::nullopt;
  const QString why = swapped ? *swapped : ReplaceFile(from, to);
  before_ = !why.isEmpty() || (over && !swapped) ? Before::Gone
            : over                               ? Before::Waiting
                                                 : Before::Nothing;
  return why;
}

FileVersion Placement::Replaced() const {
  return before_ == Before::Waiting ? VersionAt(from_) : FileVersion{};
}

namespace {

bool SameFile(const FileVersion& a, const FileVersion& b) {
  return a.device == b.device && a.inode == b.inode;
}

}  // namespace

QString Placement::TakeBack() {
  if (before_ == Before::Nothing) {
    // Only the file put there goes: another that took its place since is its program's.
    if (SameFile(VersionAt(to_), put_)) QFile::remove(to_);
  } else if (before_ == Before::Waiting) {
    if (std::optional<QString> why = SwapFiles(from_, to_); why && !why->isEmpty()) return *why;
    // A file another program put in place between the two swaps comes back instead of the one
    // put there: it is the newest, and goes back in place, as its program meant.
    if (!SameFile(VersionAt(from_), put_)) SwapFiles(from_, to_);
    QFile::remove(from_);
  }
  before_ = Before::Gone;
  return {};
}

void Placement::Settle() {
  if (before_ == Before::Waiting) QFile::remove(from_);
  before_ = Before::Gone;
}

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
  // Only root may give a file to another user: anyone else replacing another's file would
  // leave their own in its place.
  if (identityOf_ == target_ && !HasOwnerOf(target_, file_))
    throw Error(Failure::FileOwnedByAnother, {what_, PathValue(path_)});
  if (QString why = SyncToDisk(file_); !why.isEmpty()) Fail(why);
  prepared_ = VersionOf(file_);
  // Asking for the name gives an unnamed temporary its name beside the target.
  temporary_ = file_.fileName();
  file_.close();
}

void SafeWriter::PutInPlace() {
  if (QString why = placement_.Make(temporary_, target_); !why.isEmpty()) Fail(why);
  file_.setAutoRemove(false);
}

bool SafeWriter::PlaceIfFree() {
  bool taken = false;
  if (QString why = PlaceAtFreeName(temporary_, target_, taken); !why.isEmpty()) {
    if (taken) return false;
    Fail(why);
  }
  file_.setAutoRemove(false);
  Settle();
  return true;
}

void SafeWriter::PutBack() {
  if (QString why = placement_.TakeBack(); !why.isEmpty()) Fail(why);
}

void SafeWriter::Settle() {
  placement_.Settle();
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
