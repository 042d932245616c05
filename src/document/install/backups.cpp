// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/backups.h"

#include <future>

#include <QFile>
#include <QFileInfo>

#include "document/install/files.h"
#include "document/install/platformfiles.h"

namespace rostrel {

namespace {

// Only the map list file has backups.
FileKind BackupWhat(FileKind) {
  return FileKind::MapListBackup;
}

[[noreturn]] void FailChanged(const QString& path) {
  throw FileChangedElsewhere(Failure::MapListChangedElsewhere, {PathValue(path)});
}

// The file a save replaces, held open from its first check to the last, so that every check
// and every copy reads the one file; expected is what it must still be, and known its bytes
// when they are at hand.
class CurrentFile {
 public:
  CurrentFile(const QString& path, const QString& target, FileKind what,
              const std::optional<FileStamp>& expected, std::optional<std::string_view> known)
      : path_(path),
        target_(target),
        what_(what),
        file_(target),
        expected_(expected),
        known_(expected ? known : std::nullopt) {
    if (!file_.open(QIODevice::ReadOnly)) throw ReadFailure(what_, file_);
    version_ = VersionOf(file_);
  }

  const QString& Target() const { return target_; }
  // The bytes the file must hold, when they are at hand.
  std::optional<std::string_view> Known() const { return known_; }

  // Hands every byte, from the first, to each piece; returns their stamp.
  FileStamp Read(const std::function<void(std::string_view)>& piece) {
    constexpr qint64 kChunk = 1 << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    ContentHasher hasher;
    if (!file_.seek(0)) throw ReadFailure(what_, file_);
    for (qint64 got; (got = file_.read(chunk.data(), kChunk)) != 0;) {
      if (got < 0) throw ReadFailure(what_, file_);
      const std::string_view bytes(chunk.constData(), std::size_t(got));
      hasher.Add(bytes);
      piece(bytes);
    }
    return {qint64(hasher.Size()), {}, hasher.Value(), {}};
  }

  // Every read must find the bytes the first one found, and those the save expects.
  void RequireSame(const FileStamp& read) {
    if (!firstRead_) firstRead_ = read;
    if (!read.SameBytesAs(*firstRead_)) FailChanged(path_);
    if (expected_ && !read.SameBytesAs(ExpectedStamp())) FailChanged(path_);
  }
  // A file whose version is the one expected holds the expected bytes without a read.
  void Check() {
    if (!expected_ || checked_) return;
    checked_ = true;
    if (!expected_->version.Known() || version_ != expected_->version)
      RequireSame(Read([](std::string_view) {}));
  }

  // A second name given to the file changes its change time, not its bytes: the version from
  // then on is the one to hold to.
  void Relinked() {
    const FileVersion now = VersionOf(file_);
    if (!now.SameBytesAs(version_)) FailChanged(path_);
    version_ = now;
  }

  // Whether the path still names the file as first opened, unchanged since: checked last,
  // just before anything is put in place.
  void RequireUnchanged() {
    if (VersionOf(file_) != version_ || VersionAt(path_) != version_) FailChanged(path_);
  }
  // Whether the version is the file as first opened, its bytes unchanged since it was checked:
  // the file taken out of place by a save, whose change time the move itself has changed.
  bool IsUnchanged(const FileVersion& version) const { return version.SameBytesAs(version_); }

 private:
  QString path_;
  QString target_;
  FileKind what_;
  // The stamp expected, its hash taken from the bytes at hand only once a read is compared
  // with it.
  const FileStamp& ExpectedStamp() {
    if (known_ && !knownHashed_) {
      ContentHasher hasher;
      hasher.Add(*known_);
      expected_->hash = hasher.Value();
      knownHashed_ = true;
    }
    return *expected_;
  }

  QFile file_;
  FileVersion version_;
  std::optional<FileStamp> expected_;
  std::optional<std::string_view> known_;
  bool knownHashed_ = false;
  std::optional<FileStamp> firstRead_;
  bool checked_ = false;
};

// A backup made under a temporary name of the backup's folder, put in place only once the save
// may go on; dropped before, it leaves nothing.
class PendingBackup {
 public:
  PendingBackup(const QString& path, FileKind what, Backup which)
      : path_(BackupPath(path, which)), what_(BackupWhat(what)), which_(which) {}
  // A backup put in place stays: the one it replaced goes, as it would have at the end.
  ~PendingBackup() {
    if (!linked_.isEmpty()) QFile::remove(linked_);
    placement_.Settle();
  }
  PendingBackup(const PendingBackup&) = delete;
  PendingBackup& operator=(const PendingBackup&) = delete;

  // The file itself under a second name costs no copy and keeps every byte and its identity;
  // where the file system cannot give one, the backup is a copy. The original is always a copy
  // of its own, so that a change made in place to one backup can never change the other.
  void Make(CurrentFile& current) {
    if (which_ == Backup::Previous) {
      // Checked while its version is still the one first seen.
      current.Check();
      if (LinkUnderNewName(current.Target(), path_ + kTemporaryMark, linked_).isEmpty())
        return current.Relinked();
    }
    copy_.emplace(path_, what_, SafeWriter::AtLink::Replace, current.Target());
    if (const auto known = current.Known()) {
      // The file is checked to hold the expected bytes, which are at hand.
      current.Check();
      copy_->Write(*known);
    } else {
      current.RequireSame(current.Read([&](std::string_view bytes) { copy_->Write(bytes); }));
    }
    copy_->Prepare();
  }

  // Puts the backup in place, the one it replaces waiting until the save settles or takes it
  // back (see Placement).
  void PutInPlace() {
    if (copy_) return copy_->PutInPlace();
    if (QString why = placement_.Make(linked_, path_); !why.isEmpty())
      throw WriteFailure(what_, path_, why);
    linked_.clear();
  }
  void PutBack() {
    if (copy_) return copy_->PutBack();
    if (QString why = placement_.TakeBack(); !why.isEmpty()) throw WriteFailure(what_, path_, why);
  }
  void Settle() {
    if (copy_) return copy_->Settle();
    placement_.Settle();
  }

 private:
  QString path_;
  FileKind what_;
  Backup which_;
  QString linked_;
  Placement placement_;
  std::optional<SafeWriter> copy_;
};

// A read-only file says its owner wants it left as it is, which only the user can overrule.
void RequireWritable(const QString& path, const QString& target, FileKind what,
                     AtReadOnly atReadOnly) {
  if (IsReadOnlyFile(target)) {
    if (atReadOnly == AtReadOnly::Replace) return;
    throw Error(Failure::FileReadOnly, {what, PathValue(path)});
  }
  if (QString why = WhyNotWritable(target); !why.isEmpty()) throw WriteFailure(what, path, why);
}

}  // namespace

QString BackupPath(const QString& path, Backup which) {
  return path + (which == Backup::Original ? QStringLiteral(".orig") : QStringLiteral(".bak"));
}

FileStamp SaveWithBackups(const QString& path, FileKind what,
                          const std::function<void(SafeWriter&)>& write,
                          const std::optional<FileStamp>& expected,
                          std::optional<std::string_view> known, AtReadOnly atReadOnly) {
  const QString target = LinkedFile(path);
  const bool replaces = QFileInfo::exists(target);
  if (replaces) RequireWritable(path, target, what, atReadOnly);
  SafeWriter writer(path, what, SafeWriter::AtLink::Follow);
  write(writer);
  if (!replaces) {
    // A file that was loaded and is gone now was removed by someone else.
    if (expected) FailChanged(path);
    writer.Commit();
    return writer.Written();
  }
  // The new file goes to the disk while the backups are made (on this thread when no other can
  // be had). Its failure is rethrown before anything is put in place; a failure here waits for
  // it, the writer outliving it.
  std::future<void> prepared =
      std::async(std::launch::async | std::launch::deferred, [&writer] { writer.Prepare(); });
  CurrentFile current(path, target, what, expected, known);
  std::optional<PendingBackup> original;
  if (!AnythingAt(BackupPath(path, Backup::Original))) {
    original.emplace(path, what, Backup::Original);
    original->Make(current);
  }
  PendingBackup previous(path, what, Backup::Previous);
  previous.Make(current);
  current.Check();
  prepared.get();
  current.RequireUnchanged();
  if (original) original->PutInPlace();
  previous.PutInPlace();
  writer.PutInPlace();
  // Another program may have put its own file in place, or written to the file, in the moment
  // between the last check and the swap: the file that came out must be the one checked, or
  // everything goes back as it was.
  if (const FileVersion out = writer.Replaced(); out.Known() && !current.IsUnchanged(out)) {
    writer.PutBack();
    previous.PutBack();
    if (original) original->PutBack();
    FailChanged(path);
  }
  previous.Settle();
  if (original) original->Settle();
  writer.Settle();
  return writer.Written();
}

}  // namespace rostrel
